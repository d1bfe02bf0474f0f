// Lines and boxes. The line is Bresenham's (J. E. Bresenham, "Algorithm for
// computer control of a digital plotter", IBM Systems Journal 4(1), 1965),
// with its error term started in closed form at the first pixel on the
// picture, so a line from far off the picture costs only the pixels that can
// be seen, yet lands on exactly the pixels of the unclipped walk.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "playkit/raster.hpp"

namespace playkit {

namespace {

bool mask_draws(std::uint16_t mask, std::int64_t k)
{
    return ((mask >> (15 - (k & 15))) & 1u) != 0;
}

// The steps k in [0, n] for which start + step * k lies in [0, limit).
std::pair<std::int64_t, std::int64_t> visible_steps(std::int64_t start, int step, std::int64_t n, int limit)
{
    std::int64_t low = 0;
    std::int64_t high = n;
    if (step > 0) {
        low = std::max(low, -start);
        high = std::min(high, limit - 1 - start);
    } else {
        low = std::max(low, start - (limit - 1));
        high = std::min(high, start);
    }
    return {low, high};
}

}  // namespace

void raster_line(Framebuffer& fb, Pixel from, Pixel to, std::uint8_t colour, std::uint16_t mask)
{
    // Walk from the end with the smaller x; a vertical line keeps `from` first.
    if (to.x < from.x)
        std::swap(from, to);
    const std::int64_t dx = std::int64_t(to.x) - from.x;  // >= 0
    const std::int64_t dy = std::int64_t(to.y) - from.y;
    const int y_step = dy < 0 ? -1 : 1;
    const std::int64_t abs_dy = dy < 0 ? -dy : dy;

    // The major axis advances every step, the minor one when the error says.
    const bool x_major = dx >= abs_dy;
    const std::int64_t n = x_major ? dx : abs_dy;  // steps; n + 1 pixels
    const std::int64_t minor_delta = x_major ? abs_dy : dx;
    const std::int64_t major_start = x_major ? from.x : from.y;
    const std::int64_t minor_start = x_major ? from.y : from.x;
    const int major_step = x_major ? 1 : y_step;
    const int minor_step = x_major ? y_step : 1;
    const int major_limit = x_major ? fb.width() : fb.height();

    const auto [first, last] = visible_steps(major_start, major_step, n, major_limit);
    if (first > last)
        return;

    // At step k the minor offset is floor((2 k minor_delta + n) / 2n): the
    // ideal offset rounded, halves away from the starting end. `remainder`
    // is the numerator of that quotient modulo 2n, Bresenham's error term.
    std::int64_t minor_offset = 0;
    std::int64_t remainder = 0;
    const std::int64_t two_n = 2 * n;
    if (n > 0) {
        const std::int64_t numerator = 2 * first * minor_delta + n;
        minor_offset = numerator / two_n;
        remainder = numerator % two_n;
    }
    for (std::int64_t k = first; k <= last; ++k) {
        if (mask_draws(mask, k)) {
            const std::int64_t major = major_start + major_step * k;
            const std::int64_t minor = minor_start + minor_step * minor_offset;
            if (x_major)
                fb.plot(int(major), int(minor), colour);
            else
                fb.plot(int(minor), int(major), colour);
        }
        remainder += 2 * minor_delta;
        if (remainder >= two_n) {
            remainder -= two_n;
            ++minor_offset;
        }
    }
}

void raster_box(Framebuffer& fb, Pixel a, Pixel b, std::uint8_t colour, std::uint16_t mask)
{
    // A box one pixel wide or high draws the same line twice; the result is
    // the union of the edges' masked pixels either way.
    raster_line(fb, {a.x, a.y}, {b.x, a.y}, colour, mask);
    raster_line(fb, {a.x, b.y}, {b.x, b.y}, colour, mask);
    raster_line(fb, {a.x, a.y}, {a.x, b.y}, colour, mask);
    raster_line(fb, {b.x, a.y}, {b.x, b.y}, colour, mask);
}

void raster_filled_box(Framebuffer& fb, Pixel a, Pixel b, std::uint8_t colour)
{
    const int left = std::max(std::min(a.x, b.x), 0);
    const int right = std::min(std::max(a.x, b.x), fb.width() - 1);
    const int top = std::max(std::min(a.y, b.y), 0);
    const int bottom = std::min(std::max(a.y, b.y), fb.height() - 1);
    if (left > right)
        return;
    for (int y = top; y <= bottom; ++y)
        std::fill_n(fb.pixels().begin() + std::ptrdiff_t(y) * fb.width() + left, right - left + 1, colour);
}

}  // namespace playkit
