// See milliseconds_until.hpp.
#include "common/milliseconds_until.hpp"

#include <algorithm>
#include <cstdint>

namespace playkit {

int milliseconds_until(Ticks now, Ticks when)
{
    if (when <= now)
        return 0;
    // Multiplying before dividing keeps fractions of a second; the cap comes before the cast, so
    // the result fits an int.
    return int(std::min<std::int64_t>((when - now).count * 1000 / TICKS_PER_SECOND, 1'000'000));
}

}  // namespace playkit
