// Taps as keys: the direction of a tap from the program's tap origin.
#include "common/tap_keys.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace playkit {

namespace {

// A tap far off the picture keeps its direction; the limit keeps the sums below exact.
std::int64_t offset(int from, int to)
{
    return std::clamp<std::int64_t>(std::int64_t(to) - from, -(1 << 20), 1 << 20);
}

}  // namespace

Key key_for_tap(std::optional<Pixel> origin, Pixel tap, int width, int height)
{
    if (!origin || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return Key::ordinary(TAP_CHARACTER);
    // Distances as the screen shows them: the picture fills a 4:3 frame, so a
    // pixel is 4/width wide and 3/height high (scaled by width × height).
    const std::int64_t across = offset(origin->x, tap.x) * 4 * height;
    const std::int64_t down = offset(origin->y, tap.y) * 3 * width;
    if (across == 0 && down == 0)
        return Key::extended(scan::CENTRE);
    // Eight sectors of 45 degrees: a tap within 22.5 degrees of an axis moves
    // along it only (tan 22.5° = 0.41421…, never met exactly by whole numbers).
    const std::int64_t a = std::llabs(across);
    const std::int64_t d = std::llabs(down);
    const int horizontal = a * 100'000 < d * 41'421 ? 0 : (across < 0 ? -1 : 1);
    const int vertical = d * 100'000 < a * 41'421 ? 0 : (down < 0 ? -1 : 1);
    constexpr std::uint8_t KEYPAD[3][3] = {
        {scan::HOME, scan::UP, scan::PAGE_UP},
        {scan::LEFT, scan::CENTRE, scan::RIGHT},
        {scan::END, scan::DOWN, scan::PAGE_DOWN},
    };
    return Key::extended(KEYPAD[vertical + 1][horizontal + 1]);
}

}  // namespace playkit
