// The speaker and the tune player's clock for the SDL host.
//
// With an audio device, the device's callback (SDL's audio thread) pulls
// samples from the band-limited square wave and steps the player once per
// 2048 ticks of audio, counted in exact integers from the samples pulled: the
// period with index k begins at sample k * 2048 * 48000 / 1193180, so every
// note starts and ends on its sample and nothing drifts. The program's hold
// on the player is SDL's lock of the device, under which the callback runs.
//
// Without a device (none, or one that fails), the program's thread steps the
// player from the monotonic clock whenever the host runs (catch_up), and the
// toys keep the same timing in silence.
#pragma once
#include <SDL_audio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "playkit/sound_queue.hpp"
#include "playkit/square_wave.hpp"
#include "playkit/time.hpp"

namespace playkit::sdl {

class SdlAudio final : private Speaker {
public:
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int BUFFER_FRAMES = 512;

    // Opens the default output device; the audio subsystem must be initialised
    // (or have failed to, which leaves the player on the clock).
    explicit SdlAudio(bool audio_available);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool has_device() const { return m_device != 0; }
    SDL_AudioDeviceID device() const { return m_device; }

    // The program thread's side; all but wait_for_step may be called with or
    // without the hold, except that attach/detach/stop take it themselves.
    void attach(SoundQueue& queue, Ticks now);
    void detach();
    void hold();
    void release();
    void stop(Ticks now);

    // Without a device: steps the player through every period that has begun
    // by `now`. With one: nothing (the callback steps it).
    void catch_up(Ticks now);
    // When the next period begins on the clock (without a device).
    Ticks next_step_time() const;

    // How many times the callback has stepped the player; read it before
    // checking a wait's condition, then wait_for_step(that count, ...) blocks
    // until the callback steps the player again (or `until`).
    std::uint64_t steps() const { return m_steps.load(); }
    void wait_for_step(std::uint64_t seen, std::chrono::steady_clock::time_point until);

    // The device has gone: close it and go on from the clock at `now`.
    void lose_device(Ticks now);

private:
    static void callback(void* self, Uint8* stream, int bytes);
    void fill(std::int16_t* out, int frames);
    void begin_entry(const SoundEntry& entry, std::int64_t period) override;
    void fall_silent(std::int64_t period) override;

    SDL_AudioDeviceID m_device = 0;
    SoundQueue* m_queue = nullptr;
    SquareWave m_wave{SAMPLE_RATE};
    // Counted by the callback under the device lock, or by catch_up.
    std::int64_t m_next_period = 1;     // the next period to step
    std::int64_t m_samples_pulled = 0;  // samples since the device started
    // Without a device: the clock time at which period 0 began.
    Ticks m_clock_origin{0};

    // Waking the program's wait when the callback steps the player.
    std::atomic<std::uint64_t> m_steps{0};
    std::atomic<bool> m_waiting{false};
    std::mutex m_wake_mutex;
    std::condition_variable m_wake;
};

}  // namespace playkit::sdl
