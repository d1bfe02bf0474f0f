// Time for the SDL host: elapsed time from the monotonic clock in ticks of the
// 1193180 Hz clock, the cost of a keyboard poll, and the local time of day.
// Program thread only.
#pragma once
#include <chrono>
#include <optional>

#include "playkit/time.hpp"

namespace playkit::sdl {

// Elapsed time since the clock was made.
class MonotonicClock {
public:
    using Clock = std::chrono::steady_clock;

    MonotonicClock() : m_start(Clock::now()) {}
    Ticks now() const;
    Clock::time_point time_point(Ticks when) const;

private:
    Clock::time_point m_start;
};

// Whole milliseconds from `now` to `when`, rounded down; 0 when it has passed.
int milliseconds_until(Ticks now, Ticks when);

// Makes every poll cost TICKS_PER_POLL on average without waking for each
// one: polls are charged against a deadline that runs ahead of the clock,
// and once it is a whole chunk ahead the caller rests until the clock
// catches up (waiting on events, so that a key ends the rest at once).
// Time the program spends between polls counts towards their cost, but a
// stretch of work longer than a chunk is not paid back by free polls after it.
// A poll-counted wait may end up to a chunk early, so the chunk is short
// while something happens and longer once the program has been quiet.
class PollPacer {
public:
    enum class Pace { active, quiet };
    // 32 ms: a toy that is drawing or sounding wakes about 31 times a second.
    static constexpr Ticks REST_CHUNK{64 * TICKS_PER_POLL};
    // 128 ms: a quiet toy wakes about 8 times a second.
    static constexpr Ticks QUIET_CHUNK{256 * TICKS_PER_POLL};

    // Charges one poll made at `now`; gives the moment to rest until when a
    // rest is due.
    std::optional<Ticks> charge_poll(Ticks now, Pace pace = Pace::active);
    Ticks deadline() const { return m_deadline; }

private:
    Ticks m_deadline{0};
};

// The local date and time of day, to the hundredth of a second.
TimeOfDay local_time_of_day();

}  // namespace playkit::sdl
