// The headless host's virtual clock, key delivery and records.
#include "headless/headless_host.hpp"

#include <chrono>
#include <cstdio>

namespace playkit::headless {

// Runs a program on virtual time: poll, wait_until and pause show the screen, move the clock on
// through advance_to, and then let stop_if_due end the run by throwing RunStopped. Moving the
// clock steps the player, which reports back through begin_entry and fall_silent; these note a
// recorder's failure in m_recording_failed, so the check has to come after the move. Script keys
// enter only in poll, once that check has passed.
HeadlessHost::HeadlessHost(KeyScript script, HeadlessOptions options) : m_script(std::move(script)), m_options(options)
{
    m_player.follow_clock(Ticks{TICKS_PER_PERIOD});
}

void HeadlessHost::show(const Screen& screen)
{
    if (on_show)
        on_show(screen);
    // The copy is made only when the generation or mode differs from the last one kept, so polling
    // an unchanged screen copies nothing.
    if (screen.generation != m_last_generation || m_last_frame.mode != screen.mode) {
        m_last_frame = screen;
        m_last_generation = screen.generation;
    }
}

void HeadlessHost::stop_if_due() const
{
    if (m_recording_failed)
        throw RunStopped{RunStopped::Reason::output_failed};
    if (m_now >= m_options.limit)
        throw RunStopped{RunStopped::Reason::limit};
}

// Moves virtual time on, stepping the player at every period boundary passed.
void HeadlessHost::advance_to(Ticks when)
{
    // The player goes first, so its callbacks still see the old m_now and must use the period
    // passed to them.
    m_player.catch_up(when);
    m_now = when;
}

void HeadlessHost::stop_sound()
{
    m_player.stop();
}

// A script step enters the buffer at a poll that PollGate lets deliver and
// that finds the buffer empty: a toy waiting for keys gets the next one at
// once, while a single draining poll after a key never receives one.
void HeadlessHost::deliver_keys(KeyboardBuffer& keys)
{
    if (!keys.empty())
        return;
    // A step stays in m_step until it is done, so a wait not yet due is tried again at a later
    // poll without reading on.
    while (m_step || (m_step = m_script.read(m_script_position))) {
        if (const auto* wait = std::get_if<IdleWait>(&*m_step)) {
            // Counted from the last delivery, not from this poll: wait:500 ends 596590 ticks after
            // it.
            const Ticks until = m_last_delivery + Ticks{wait->milliseconds * TICKS_PER_SECOND / 1000};
            if (m_now < until)
                return;
            // Taking the wait's end rather than m_now makes consecutive waits add up.
            m_last_delivery = until;
            m_step.reset();
            continue;
        }
        if (std::holds_alternative<StopRun>(*m_step))
            throw RunStopped{RunStopped::Reason::stop};
        for (const Key key : std::get<KeyGroup>(*m_step).keys)
            keys.push(key);
        m_last_delivery = m_now;
        m_step.reset();
        return;
    }
}

void HeadlessHost::poll(const Screen& screen, KeyboardBuffer& keys)
{
    // A negative limit never equals the count, which rises from 0; a limit of 3 lets three polls
    // through and stops the fourth before it shows anything.
    if (m_polls == m_options.poll_limit)
        throw RunStopped{RunStopped::Reason::limit};
    show(screen);
    advance_to(m_now + Ticks{TICKS_PER_POLL});
    stop_if_due();
    ++m_polls;
    m_gate.at_poll(keys, [&] { deliver_keys(keys); });
    if (on_poll)
        on_poll(screen, keys);
}

void HeadlessHost::wait_until(const Screen& screen, KeyboardBuffer&, const std::function<bool()>& done)
{
    show(screen);
    while (!done()) {
        // Jumps to the next period boundary: from tick 5000, in period 2, to 3 * 2048 = 6144.
        advance_to(Ticks{(period() + 1) * TICKS_PER_PERIOD});
        stop_if_due();
    }
}

void HeadlessHost::pause(const Screen& screen, KeyboardBuffer&, Ticks duration)
{
    show(screen);
    advance_to(m_now + duration);
    stop_if_due();
}

TimeOfDay HeadlessHost::time_of_day()
{
    using namespace std::chrono;
    const TimeOfDay& start = m_options.start_time;
    const long long start_hundredths =
        ((start.hour * 60LL + start.minute) * 60 + start.second) * 100 + start.hundredths;
    const long long hundredths = start_hundredths + m_now.count * 100 / TICKS_PER_SECOND;
    const long long day_hundredths = 24LL * 60 * 60 * 100;
    const sys_days start_day{year{start.year} / month{unsigned(start.month)} / day{unsigned(start.day)}};
    const year_month_day date{start_day + days{hundredths / day_hundredths}};
    const long long of_day = hundredths % day_hundredths;
    TimeOfDay now;
    now.year = int(date.year());
    now.month = int(unsigned(date.month()));
    now.day = int(unsigned(date.day()));
    // For example, 3270725 hundredths give 9 hours, 5 minutes, 7 seconds and 25 hundredths.
    now.hour = int(of_day / 360000);
    now.minute = int(of_day / 6000 % 60);
    now.second = int(of_day / 100 % 60);
    now.hundredths = int(of_day % 100);
    return now;
}

void HeadlessHost::report_fatal(std::string_view text)
{
    m_fatal_reports.emplace_back(text);
    if (m_options.fatal_reports_to_stderr)
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
}

void HeadlessHost::begin_entry(const SoundEntry& entry, std::int64_t at_period)
{
    const std::uint16_t hz = entry.sounds() ? entry.hz : 0;
    if (m_options.recorder) {
        m_options.recorder->entry_began(SoundLogEntry{at_period, entry});
        m_options.recorder->speaker_changed(SpeakerEvent{at_period, hz});
        // Only noted here, inside the player's callback; stop_if_due throws later, once the player
        // has returned.
        m_recording_failed = m_options.recorder->failed();
    }
    if (!m_options.record_sound)
        return;
    m_sound_log.push_back(SoundLogEntry{at_period, entry});
    m_speaker_changes.push_back(SpeakerEvent{at_period, hz});
}

void HeadlessHost::fall_silent(std::int64_t at_period)
{
    if (m_options.recorder) {
        m_options.recorder->speaker_changed(SpeakerEvent{at_period, 0});
        m_recording_failed = m_options.recorder->failed();
    }
    if (!m_options.record_sound)
        return;
    m_speaker_changes.push_back(SpeakerEvent{at_period, 0});
}

}  // namespace playkit::headless
