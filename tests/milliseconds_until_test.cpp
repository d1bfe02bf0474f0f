// The hosts' waits in whole milliseconds.
#include <gtest/gtest.h>

#include "common/milliseconds_until.hpp"

namespace playkit {
namespace {

TEST(MillisecondsUntil, RoundsDownAndNeverGoesBelowZero)
{
    EXPECT_EQ(milliseconds_until(Ticks{0}, Ticks{TICKS_PER_SECOND}), 1000);
    EXPECT_EQ(milliseconds_until(Ticks{0}, Ticks{TICKS_PER_SECOND / 1000 - 1}), 0);
    EXPECT_EQ(milliseconds_until(Ticks{500}, Ticks{100}), 0);
    EXPECT_EQ(milliseconds_until(Ticks{0}, Ticks{3600 * TICKS_PER_SECOND}), 1'000'000);  // at most 1000 s
}

}  // namespace
}  // namespace playkit
