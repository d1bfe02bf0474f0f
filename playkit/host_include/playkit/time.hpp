// Units of time. Elapsed time is counted in ticks of the 1193180 Hz timer clock;
// the time of day is a separate type, read from the host.
#pragma once
#include <compare>
#include <cstdint>

namespace playkit {

inline constexpr std::int64_t TICKS_PER_SECOND = 1193180;
// One period of the tune player's clock.
inline constexpr std::int64_t TICKS_PER_PERIOD = 2048;
// What one empty poll of the keyboard costs, on every host (0.5 ms).
inline constexpr std::int64_t TICKS_PER_POLL = 597;

struct Ticks {
    std::int64_t count = 0;
    friend constexpr auto operator<=>(Ticks, Ticks) = default;
    friend constexpr Ticks operator+(Ticks a, Ticks b) { return Ticks{a.count + b.count}; }
    friend constexpr Ticks operator-(Ticks a, Ticks b) { return Ticks{a.count - b.count}; }
};

struct TimeOfDay {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

}  // namespace playkit
