// The speaker and the tune player's clock for the SDL host.
//
// With an audio device, the device's callback (SDL's audio thread) pulls
// samples from the band-limited square wave, and the player's clock counts
// its periods from the samples pulled, so every note starts and ends on its
// sample and nothing drifts. The program's hold on the player is SDL's lock
// of the device, under which the callback runs.
//
// Without a device (none, or one that fails), the program's thread steps the
// player from the monotonic clock whenever the host runs (catch_up), and the
// toys keep the same timing in silence.
//
// Until start(), the player waits: no period passes, so that sound the
// program queues before its first picture is up is not lost.
//
// A device whose player has been idle (nothing queued, nothing sounding) for
// a while (audio_driver.hpp says how long on each driver) is closed, because SDL's audio thread would otherwise wake
// for every buffer of silence; the clock steps the idle player meanwhile. The next entry queued opens it again and
// begins right after the device's short opening silence (a sound server does not play a new stream's first samples):
// the clock is not caught up first, so no part of the entry is stepped away while the device opens.
#pragma once
#include <SDL_audio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "common/player_clock.hpp"
#include "common/square_wave.hpp"
#include "playkit/sound_queue.hpp"
#include "playkit/time.hpp"
#include "sdl/audio_driver.hpp"

namespace playkit::sdl {

class SdlAudio final {
public:
    static constexpr int SAMPLE_RATE = 48000;
    // A sound server does not play the first samples of a new stream (on
    // PulseAudio 16 the first 30-60 went missing): the device begins with
    // this much silence, 2.7 ms, and the entry that opened it after that.
    static constexpr int OPENING_SILENCE_FRAMES = 128;

    // Until start(), the player waits.
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default output device, once the audio subsystem has been
    // initialised (`available`) or has failed to, which leaves the player on
    // the clock for good.
    void start(bool available, Ticks now);

    bool has_device() const { return m_device != 0; }
    SDL_AudioDeviceID device() const { return m_device; }

    // The program thread's side; all but wait_for_step may be called with or
    // without the hold, except that attach/detach/stop take it themselves.
    // Releasing the hold with entries queued opens a closed device again.
    void attach(SoundQueue& queue, Ticks now);
    void detach();
    void hold();
    void release(Ticks now);
    void stop(Ticks now);

    // Whether the player has an entry sounding or waiting to begin (from the
    // counts, without the hold).
    bool busy() const { return m_player.busy(); }

    // Closes the device once the player has been idle for the driver's spell.
    void close_if_idle(Ticks now);
    // When close_if_idle will close the open device, if the player stays idle
    // (nothing once it is closed, or before the idle spell has been seen).
    std::optional<Ticks> closing_time() const;

    // Without a device: steps the player through every period that has begun
    // by `now`. With one: nothing (the callback steps it).
    void catch_up(Ticks now);
    // When the next period begins on the clock (without a device); nothing
    // while the player waits for start().
    std::optional<Ticks> next_step_time() const;

    // How many times the callback has stepped the player; read it before
    // checking a wait's condition, then wait_for_step(that count, ...) blocks
    // until the callback steps the player again (or `until`).
    std::uint64_t steps() const { return m_steps.load(); }
    void wait_for_step(std::uint64_t seen, std::chrono::steady_clock::time_point until);

    // The device has gone: close it and go on from the clock at `now`.
    void lose_device(Ticks now);

private:
    // waiting: before start(); device: a device is open or may be opened.
    enum class Output { waiting, clock, device };

    bool open_device();
    // Lets the callback run again; never opens the device.
    void unlock();
    // Closes the device and steps the player from the clock at `now` on.
    void close_device(Ticks now);
    static void callback(void* self, Uint8* stream, int bytes);
    void fill(std::int16_t* out, int frames);

    Output m_output = Output::waiting;
    // The buffer and the idle spell before closing, for the driver SDL runs.
    AudioDeviceLife m_life{};
    SDL_AudioDeviceID m_device = 0;
    std::optional<Ticks> m_idle_since;  // program thread: since when the player is idle
    // Made in start(): its tables take milliseconds to build. Only a device
    // renders it.
    std::unique_ptr<SquareWave> m_wave;
    // Stepped by the callback under the device lock, or by catch_up.
    PlayerClock m_player{SAMPLE_RATE};

    // Waking the program's wait when the callback steps the player.
    std::atomic<std::uint64_t> m_steps{0};
    std::atomic<bool> m_waiting{false};
    std::mutex m_wake_mutex;
    std::condition_variable m_wake;
};

}  // namespace playkit::sdl
