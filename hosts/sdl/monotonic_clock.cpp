// The monotonic clock in ticks and the local time of day.
// Program thread only.
#include "sdl/monotonic_clock.hpp"

#include <algorithm>
#include <ctime>

namespace playkit::sdl {

Ticks MonotonicClock::now() const
{
    using namespace std::chrono;
    const std::int64_t elapsed = duration_cast<nanoseconds>(Clock::now() - m_start).count();
    // Whole seconds and the rest apart, so that nothing overflows.
    const std::int64_t seconds = elapsed / 1'000'000'000;
    const std::int64_t rest = elapsed % 1'000'000'000;
    // At 1193180 ticks a second, 1.5 s gives 1193180 + 596590 = 1789770. Multiplying the whole
    // nanosecond count at once would overflow 64 bits after about two hours.
    return Ticks{seconds * TICKS_PER_SECOND + rest * TICKS_PER_SECOND / 1'000'000'000};
}

// The inverse of now(), split the same way. Both round down, so a time taken through ticks and
// back can come out up to about a tick early.
MonotonicClock::Clock::time_point MonotonicClock::time_point(Ticks when) const
{
    using namespace std::chrono;
    const std::int64_t seconds = when.count / TICKS_PER_SECOND;
    const std::int64_t rest = when.count % TICKS_PER_SECOND;
    return m_start + nanoseconds(seconds * 1'000'000'000 + rest * 1'000'000'000 / TICKS_PER_SECOND);
}

TimeOfDay local_time_of_day()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto since_second = now - system_clock::from_time_t(seconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    TimeOfDay time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = std::min(local.tm_sec, 59);  // a leap second shows as :59
    // 987 ms gives 98. to_time_t may round up, which would make since_second negative; the clamp
    // then gives 0.
    time.hundredths = int(std::clamp<std::int64_t>(duration_cast<milliseconds>(since_second).count() / 10, 0, 99));
    return time;
}

}  // namespace playkit::sdl
