// The host's clock: elapsed time from the monotonic clock in ticks of the
// 1193180 Hz clock, and the local time of day.
// Program thread only.
#pragma once
#include <chrono>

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

// The local date and time of day, to the hundredth of a second.
TimeOfDay local_time_of_day();

}  // namespace playkit::sdl
