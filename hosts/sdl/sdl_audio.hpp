// The speaker and the tune player's clock for the SDL host.
//
// With an audio device, the device's callback (SDL's audio thread) pulls
// samples from the band-limited square wave, and the player's clock counts
// its periods from the samples pulled, so every note starts and ends on its
// sample and nothing drifts. The program's hold on the player is a lock the
// callback takes to render. The clock guards the device (player_clock.hpp):
// a device that falls behind the host's clock by more than LATE (a stopped
// or vanished sound server, a sink that pulls in long bursts) no longer holds
// the program's time, which goes on from the monotonic clock until the
// device pulls again.
//
// Without a device (none yet, none to be had, or one that is closed), the
// program's thread steps the player from the monotonic clock whenever the
// host runs (catch_up), and the toys keep the same timing in silence.
//
// The device is opened at the first sound, so a toy that makes none never
// opens one, and again after the player has been idle for a while (see
// audio_driver.hpp for how long on each driver), because SDL's audio thread
// would otherwise wake for every buffer of silence. An entry queued while the
// device is closed begins right after the device's short opening silence (a
// sound server does not play a new stream's first samples): the clock is not
// caught up first, so no part of the entry is stepped away while it opens.
//
// A device that is lost (removed, or behind for a second) or cannot be opened
// is opened again at the next sound, at most once a second; the program says
// one line when sound is lost and one when it is back. Every call into SDL's
// audio is made in the toy's sound process (sound_process.hpp), so none of
// this ever waits on a sound server; a device lost, or a sound process that
// does not answer, is opened next time by a sound process started anew.
//
// Until start(), the player waits: no period passes, so that sound the
// program queues before its first picture is up is not lost.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/player_clock.hpp"
#include "playkit/sound_queue.hpp"
#include "playkit/time.hpp"
#include "sdl/audio_driver.hpp"
#include "sdl/monotonic_clock.hpp"
#include "sdl/sound_process.hpp"
#include "sdl/warnings.hpp"

namespace playkit::sdl {

class SdlAudio final {
public:
    static constexpr int SAMPLE_RATE = SoundProcess::SAMPLE_RATE;
    // A sound server does not play the first samples of a new stream (on
    // PulseAudio 16 the first 30-60 went missing): the device begins with
    // this much silence, 2.7 ms, and the entry that opened it after that.
    // (A paused stream that goes on again plays from its first sample.)
    static constexpr int OPENING_SILENCE_FRAMES = 128;
    // How long a device may take to pull its first samples after it is asked
    // for (starting the driver and opening a stream included), and how far it
    // may fall behind its own pace after that, before the clock takes over.
    // Measured on null sinks with keys 0.3-0.5 s apart: the first pull came
    // 2-17 ms after asking on PulseAudio 16, 24 ms on PipeWire 0.3 (50 ms with
    // every core busy); later pulls were at most 1.7 ms behind on PulseAudio
    // (3.5 ms loaded), 4.6 ms through pipewire-pulse and 7.1 ms on PipeWire's
    // own driver. Loaded that far, PipeWire itself fell 40-50 ms behind now
    // and then, and its sink played silence meanwhile.
    static constexpr PlayerClock::Lateness LATENESS{Ticks{TICKS_PER_SECOND / 4}, Ticks{TICKS_PER_SECOND * 3 / 100}};

    // Until start(), the player waits. `clock` is the host's; sound lost
    // and back is said through `warnings`.
    SdlAudio(const MonotonicClock& clock, Warnings warnings);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The player starts on the clock; the device is opened at the first sound.
    void start(Ticks now);

    // The program thread's side; attach/detach/stop take the hold themselves.
    // Releasing the hold with entries queued opens a closed device.
    void attach(SoundQueue& queue);
    void detach();
    void hold();
    void release(Ticks now);
    void stop(Ticks now);

    // Whether the player has an entry sounding or waiting to begin (from the
    // counts, without the hold).
    bool busy() const;

    // Takes what the device's thread has done, closes the device once the
    // player has been idle for the driver's spell, and says when sound is
    // lost or back.
    void look_after(Ticks now);
    // When look_after will next have something to do, if the player stays idle.
    std::optional<Ticks> closing_time() const;

    // Steps the player through every period that has begun by `now` on the
    // clock (without a device, or with one that fell behind).
    void catch_up(Ticks now);
    // When the next period begins on the clock, or by when the device must
    // have reached it; nothing while the player waits for start().
    std::optional<Ticks> next_step_time() const;

    // How many times the callback has stepped the player; read it before
    // checking a wait's condition, then wait_for_step(that count, ...) blocks
    // until the callback steps the player again (or `until`).
    std::uint64_t steps() const;
    void wait_for_step(std::uint64_t seen, std::chrono::steady_clock::time_point until);

    // Ends the sound process, waiting a moment at most for the kernel to
    // have ended it; false when it has not.
    bool finish();

private:
    struct Output;
    enum class Sound { unknown, heard, lost };

    void open_device(Ticks now);
    void close_device(Ticks now);
    // The sound process says the device has gone: close it and go on from
    // the clock at `now`.
    void lose_device(Ticks now);
    void sound_lost(const char* line);
    // May the device be asked for now (started, not open or opening, a
    // second after the last failure)?
    bool may_open(Ticks now) const;

    MonotonicClock m_clock;
    Warnings m_warnings;
    // Shared with the thread that serves the sound process's pulls.
    std::shared_ptr<Output> m_output;
    std::unique_ptr<SoundProcess> m_process;
    bool m_started = false;
    bool m_opening = false;
    SDL_AudioDeviceID m_device = 0;
    AudioDeviceLife m_life{};
    bool m_paused = false;  // the device is a paused stream of the same sound process
    Sound m_sound = Sound::unknown;
    std::optional<Ticks> m_next_try;    // after a failure
    std::optional<Ticks> m_idle_since;  // since when the player is idle, with a device
};

}  // namespace playkit::sdl
