// The tune player's clock, one for every host. It steps the program's sound
// queue once per period of 2048 ticks and counts the periods either from the
// host's clock or from the samples an audio output pulls; in samples, period
// k after the anchor begins at sample k * 2048 * rate / 1193180 (exact
// integers), so every entry keeps its exact sample count and nothing drifts.
// When the count changes hands (an output starts or stops) the host re-anchors
// it, and the next period begins where it says: no period is stepped twice or
// skipped. Steps that fall due while the program holds the player are made
// when it lets go. The clock also keeps the frequency the speaker sounds.
//
// A device can stop pulling (its server stopped or gone) or pull in bursts far
// apart. Counted from such a device alone, the program's time would stop with
// it. So on guarded samples each period must also have been reached by a
// deadline on the host's clock: when the device has not pulled the period's
// first sample by then, the clock takes over from the time the period was due,
// and the device's next pull is anchored back to where the clock has got to.
// Late samples are never played as the entry they were meant for: they belong
// to whatever the clock has reached, so no entry lasts longer than its length.
//
// Pure arithmetic: no device, clock or thread of its own. The host calls it
// under its hold (the SDL host also from its audio callback, under that lock).
#pragma once
#include <cstdint>
#include <optional>

#include "common/sound_sample_rate.hpp"
#include "common/square_wave.hpp"
#include "playkit/sound_queue.hpp"
#include "playkit/time.hpp"

namespace playkit {

// The first sample of a period at the given sample rate, counted from the
// first sample of period 0.
std::int64_t period_start_sample(std::int64_t period, int sample_rate = SOUND_SAMPLE_RATE);

// The frequency the speaker sounds for an entry (0 for silence).
double sounding_frequency(const SoundEntry& entry);

class PlayerClock final : private Speaker {
public:
    // waiting: no period passes; clock: from the host's clock; samples: from
    // the samples rendered.
    enum class Source { waiting, clock, samples };

    // `listener` (if any) hears every change the player makes, after the clock.
    explicit PlayerClock(int sample_rate = SOUND_SAMPLE_RATE, Speaker* listener = nullptr);

    void attach(SoundQueue& queue) { m_queue = &queue; }
    // The speaker falls silent and the queue is no longer stepped.
    void detach();
    SoundQueue* queue() const { return m_queue; }

    // The last period stepped (0 before the first), those held off included.
    std::int64_t period() const { return m_period + m_held_off; }
    Source source() const { return m_source; }

    // From now on the next period begins at `next_begins` on the host's clock
    // and each further one 2048 ticks later.
    void follow_clock(Ticks next_begins);
    // From now on the next period begins at the sample `first` of those
    // rendered (render counts them from 0), the further ones on the exact sum.
    void follow_samples(std::int64_t first);

    // How late a guarded device may be: its first pull may come `first_pull`
    // after follow_samples, and after that a sample may be pulled `late` after
    // the time the device's pulls so far say it is due.
    struct Lateness {
        Ticks first_pull;
        Ticks late;
    };
    // follow_samples(first) for a device opened at `now` that renders with
    // the times of its pulls, guarded by `bounds`.
    void follow_samples(std::int64_t first, Ticks now, Lateness bounds);
    // The device fell behind and has not pulled since.
    bool device_behind() const { return m_guarded && m_source == Source::clock; }
    // When the device last pulled (or was opened, before its first pull).
    Ticks last_pull() const { return m_last_pull; }
    // The guarded device has pulled since it was opened.
    bool pulled() const { return m_pulled; }
    // On guarded samples: the device will not pull (it could not be opened);
    // the clock goes on from when the next period is due.
    void give_up_device();

    // On the clock: steps every period that has begun by `now`. On guarded
    // samples: hands the count to the clock first when the device is late.
    void catch_up(Ticks now);
    // On the clock: when the next period begins. On guarded samples: by when
    // the device must have reached it.
    std::optional<Ticks> next_step_time() const;

    // On samples: renders `frames` samples of `wave`, stepping the player at
    // the first sample of every period they reach and changing the wave's
    // frequency there. Real-time safe. Returns how many periods were stepped.
    int render(SquareWave& wave, std::int16_t* out, int frames);
    // The same for a guarded device pulling at `now`: the pull tells the guard
    // how late the device runs, and a device the clock took over from is
    // anchored back to the clock's count here.
    int render(SquareWave& wave, std::int16_t* out, int frames, Ticks now);
    std::int64_t samples_rendered() const { return m_samples; }

    // Steps that fall due while held are made at the last release.
    void hold() { ++m_holds; }
    void release();
    // Silences the speaker now and empties the queue.
    void stop();

    // What the speaker sounds now (0 for silence).
    double frequency() const { return m_frequency; }
    // An entry is sounding or waiting to begin (from the queue's counts).
    bool busy() const { return m_queue && (m_queue->periods_left() > 0 || m_queue->notes_waiting() > 0); }

private:
    void step();
    // The next period's first sample, on samples.
    std::int64_t next_boundary() const;
    // The host's time at which the device is due to pull `sample`.
    Ticks due_time(std::int64_t sample) const;
    void take_pull(Ticks now);
    void begin_entry(const SoundEntry& entry, std::int64_t period) override;
    void fall_silent(std::int64_t period) override;

    int m_sample_rate;
    Speaker* m_listener;
    SoundQueue* m_queue = nullptr;
    Source m_source = Source::waiting;
    std::int64_t m_period = 0;  // the last period stepped
    int m_holds = 0;
    std::int64_t m_held_off = 0;  // periods due while held, not yet stepped
    // The anchor: period m_anchor_period + 1 begins at m_anchor_time on the
    // clock, or at sample m_anchor_sample.
    std::int64_t m_anchor_period = 0;
    Ticks m_anchor_time{0};
    std::int64_t m_anchor_sample = 0;
    std::int64_t m_samples = 0;  // rendered so far
    // The guard: sample s is due at m_origin + s at the nominal rate, plus
    // m_allowed. m_origin is the earliest the pulls have shown, let slowly
    // later (see take_pull) so that a device clock a little slower than the
    // host's never counts as late.
    bool m_guarded = false;
    Lateness m_bounds{};
    Ticks m_allowed{0};
    bool m_pulled = false;
    Ticks m_origin{0};
    Ticks m_last_pull{0};
    double m_frequency = 0.0;
    bool m_frequency_changed = false;
};

}  // namespace playkit
