// The one rounding rule of the library and the toys: to the nearest integer,
// halves to even, whatever the floating-point rounding mode.
#pragma once
#include <cmath>

namespace playkit {

inline double round_half_even(double value)
{
    double lower = std::floor(value);
    const double fraction = value - lower;  // exact for every finite value
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        lower += 1.0;
    return lower;
}

}  // namespace playkit
