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
    m_anchor_period = period();
    m_anchor_time = next_begins;
}

void PlayerClock::follow_samples(std::int64_t first)
{
    m_source = Source::samples;
    m_anchor_period = period();
    m_anchor_sample = first;
}

std::optional<Ticks> PlayerClock::next_step_time() const
{
    if (m_source != Source::clock)
        return std::nullopt;
    return m_anchor_time + Ticks{(period() - m_anchor_period) * TICKS_PER_PERIOD};
}

void PlayerClock::catch_up(Ticks now)
{
    while (const std::optional<Ticks> next = next_step_time()) {
        if (*next > now)
            return;
        step();
    }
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
            const std::int64_t boundary =
                m_anchor_sample + period_start_sample(period() - m_anchor_period, m_sample_rate);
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
