// The player's clock: anchors, steps, held-off steps and the speaker's
// frequency. Runs on whichever thread the host steps the player from.
#include "common/player_clock.hpp"

#include <algorithm>

namespace playkit {

std::int64_t period_start_sample(std::int64_t period, int sample_rate)
{
    // Exact for periods up to about 9e10 (over 4000 years) at 48000 Hz.
    return period * TICKS_PER_PERIOD * sample_rate / TICKS_PER_SECOND;
}

double sounding_frequency(const SoundEntry& entry)
{
    return entry.sounds() ? speaker_frequency(entry.hz) : 0.0;
}

namespace {

// Rounded down, for times before the anchor too.
std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The guard's origin may move later by 1/512 of the time between pulls
// (about 2000 parts per million), far more than a sound card's clock differs
// from the host's and far less than a late device falls behind.
constexpr std::int64_t ORIGIN_CREEP = 512;

}  // namespace

PlayerClock::PlayerClock(int sample_rate, Speaker* listener) : m_sample_rate(sample_rate), m_listener(listener) {}

void PlayerClock::detach()
{
    m_queue = nullptr;
    m_frequency = 0.0;
    m_frequency_changed = true;
}

void PlayerClock::follow_clock(Ticks next_begins)
{
    m_source = Source::clock;
    m_guarded = false;
    m_anchor_period = period();
    m_anchor_time = next_begins;
}

void PlayerClock::follow_samples(std::int64_t first)
{
    m_source = Source::samples;
    m_guarded = false;
    m_anchor_period = period();
    m_anchor_sample = first;
}

void PlayerClock::follow_samples(std::int64_t first, Ticks now, Lateness bounds)
{
    follow_samples(first);
    m_guarded = true;
    m_bounds = bounds;
    m_allowed = bounds.first_pull;
    m_pulled = false;
    m_origin = now - Ticks{floor_div(m_samples * TICKS_PER_SECOND, m_sample_rate)};
    m_last_pull = now;
}

std::int64_t PlayerClock::next_boundary() const
{
    return m_anchor_sample + period_start_sample(period() - m_anchor_period, m_sample_rate);
}

Ticks PlayerClock::due_time(std::int64_t sample) const
{
    return m_origin + Ticks{floor_div(sample * TICKS_PER_SECOND, m_sample_rate)};
}

std::optional<Ticks> PlayerClock::next_step_time() const
{
    if (m_source == Source::samples && m_guarded)
        return due_time(next_boundary()) + m_allowed;
    if (m_source != Source::clock)
        return std::nullopt;
    return m_anchor_time + Ticks{(period() - m_anchor_period) * TICKS_PER_PERIOD};
}

void PlayerClock::give_up_device()
{
    if (m_source == Source::samples && m_guarded)
        follow_clock(due_time(next_boundary()));
}

void PlayerClock::catch_up(Ticks now)
{
    if (m_source == Source::samples && m_guarded) {
        const Ticks due = due_time(next_boundary());
        if (due + m_allowed > now)
            return;
        // The device is late: the clock goes on from when the period was due,
        // and the device stays guarded, to be anchored back at its next pull.
        m_source = Source::clock;
        m_anchor_period = period();
        m_anchor_time = due;
    }
    while (const std::optional<Ticks> next = next_step_time()) {
        if (*next > now)
            return;
        step();
    }
}

void PlayerClock::take_pull(Ticks now)
{
    const Ticks seen = now - Ticks{floor_div(m_samples * TICKS_PER_SECOND, m_sample_rate)};
    if (!m_pulled) {
        // The first pull: from here on the device keeps its own pace.
        m_origin = seen;
        m_allowed = m_bounds.late;
        m_pulled = true;
    } else {
        m_origin = std::min(seen, m_origin + Ticks{(now - m_last_pull).count / ORIGIN_CREEP});
    }
    m_last_pull = now;
}

int PlayerClock::render(SquareWave& wave, std::int16_t* out, int frames, Ticks now)
{
    if (m_guarded && m_source == Source::clock) {
        // Back after falling behind: these samples are heard from now on, so
        // the clock's next period begins as far into them as it is from now
        // (at their first, for periods already overdue).
        const Ticks next = m_anchor_time + Ticks{(period() - m_anchor_period) * TICKS_PER_PERIOD};
        m_source = Source::samples;
        m_anchor_period = period();
        m_anchor_sample = m_samples + floor_div((next - now).count * m_sample_rate, TICKS_PER_SECOND);
        m_origin = now - Ticks{floor_div(m_samples * TICKS_PER_SECOND, m_sample_rate)};
        m_allowed = m_bounds.late;
        m_pulled = true;
        m_last_pull = now;
    } else if (m_guarded) {
        take_pull(now);
    }
    return render(wave, out, frames);
}

int PlayerClock::render(SquareWave& wave, std::int16_t* out, int frames)
{
    int stepped = 0;
    while (true) {
        if (m_frequency_changed) {
            wave.set_frequency(m_frequency);
            m_frequency_changed = false;
        }
        if (frames <= 0)
            return stepped;
        int run = frames;
        if (m_source == Source::samples) {
            const std::int64_t boundary = next_boundary();
            if (boundary <= m_samples) {
                step();
                ++stepped;
                continue;
            }
            run = int(std::min<std::int64_t>(frames, boundary - m_samples));
        }
        wave.render(out, std::size_t(run));
        out += run;
        frames -= run;
        m_samples += run;
    }
}

void PlayerClock::release()
{
    if (m_holds > 0 && --m_holds > 0)
        return;
    for (; m_held_off > 0; --m_held_off) {
        ++m_period;
        if (m_queue)
            m_queue->step_period(m_period, *this);
    }
}

void PlayerClock::stop()
{
    if (m_queue)
        m_queue->stop_and_clear(period(), *this);
}

void PlayerClock::step()
{
    if (m_holds > 0) {
        ++m_held_off;
        return;
    }
    ++m_period;
    if (m_queue)
        m_queue->step_period(m_period, *this);
}

void PlayerClock::begin_entry(const SoundEntry& entry, std::int64_t at_period)
{
    m_frequency = sounding_frequency(entry);
    m_frequency_changed = true;
    if (m_listener)
        m_listener->begin_entry(entry, at_period);
}

void PlayerClock::fall_silent(std::int64_t at_period)
{
    m_frequency = 0.0;
    m_frequency_changed = true;
    if (m_listener)
        m_listener->fall_silent(at_period);
}

}  // namespace playkit
