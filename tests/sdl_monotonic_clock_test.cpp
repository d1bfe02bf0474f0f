// The monotonic clock's arithmetic.
#include <gtest/gtest.h>

#include "sdl/monotonic_clock.hpp"

namespace playkit::sdl {
namespace {

TEST(SdlMonotonicClock, TicksAndTimePointsRoundTrip)
{
    const MonotonicClock clock;
    for (const Ticks when : {Ticks{0}, Ticks{1}, Ticks{TICKS_PER_SECOND - 1}, Ticks{3600 * TICKS_PER_SECOND + 7}}) {
        // A time point is whole nanoseconds: it lands within a tick of `when`.
        const auto point = clock.time_point(when);
        const auto back = std::chrono::duration_cast<std::chrono::nanoseconds>(point - clock.time_point(Ticks{0}));
        EXPECT_NEAR(double(back.count()), double(when.count) * 1e9 / double(TICKS_PER_SECOND), 1.0);
    }
}

}  // namespace
}  // namespace playkit::sdl
