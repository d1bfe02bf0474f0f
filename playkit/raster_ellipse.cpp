// Ellipses and arcs. The outline is the midpoint ellipse (J. R. Van Aken,
// "An Efficient Ellipse-Drawing Algorithm", IEEE CG&A 4(9), 1984): one
// connected walk through a quadrant from the top of the ellipse to its right
// end, deciding each step by the sign of the ellipse function at the midpoint
// between the two candidate pixels. Once the walk reaches the horizontal
// axis it runs straight along it to the end, and once it reaches x = rx
// straight down, so very thin ellipses still reach their tips. One quadrant
// is computed and mirrored, which makes the outline 4-way symmetric.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "playkit/raster.hpp"
#include "playkit/rounding.hpp"

namespace playkit {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

// Calls visit(x, y) for the outline's points with x, y >= 0, relative to the
// centre (y downwards, so these are mirrored into every quadrant by the
// caller), in order from (0, ry) to (rx, 0), each a king's move from the last.
//
// The decision values are 4 F(midpoint) with F(x, y) = ry^2 x^2 + rx^2 y^2 -
// rx^2 ry^2, grouped so that with radii up to 32767 every term stays within
// 64 bits: while x < rx and 0 < y <= ry each of the two terms is below
// 4 rx^2 ry^2 < 2^62 in magnitude, and the two have opposite signs.
template <typename Visit>
void for_each_quadrant_point(int radius_x, int radius_y, Visit&& visit)
{
    const std::int64_t rx = radius_x;
    const std::int64_t ry = radius_y;
    const std::int64_t rx2 = rx * rx;
    const std::int64_t ry2 = ry * ry;
    std::int64_t x = 0;
    std::int64_t y = ry;
    bool steep = false;  // past the point where the curve's slope is 1
    visit(x, y);
    while (x < rx || y > 0) {
        if (y == 0) {
            ++x;  // along the horizontal axis to the tip (also a zero radius_y)
        } else if (x == rx) {
            --y;  // down the line x = rx (also a zero radius_x)
        } else {
            steep = steep || ry2 * x >= rx2 * y;
            if (!steep) {
                // Choose (x+1, y) or (x+1, y-1) by the midpoint (x+1, y-1/2).
                const std::int64_t decision = 4 * ry2 * ((x + 1) * (x + 1) - rx2) + rx2 * (2 * y - 1) * (2 * y - 1);
                ++x;
                if (decision > 0)
                    --y;
            } else {
                // Choose (x, y-1) or (x+1, y-1) by the midpoint (x+1/2, y-1).
                const std::int64_t decision = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * ((y - 1) * (y - 1) - ry2);
                --y;
                if (decision < 0)
                    ++x;
            }
        }
        visit(x, y);
    }
}

// Calls plot(dx, dy) for the four mirror images of every quadrant point.
template <typename Plot>
void for_each_outline_point(int radius_x, int radius_y, Plot&& plot)
{
    for_each_quadrant_point(radius_x, radius_y, [&](std::int64_t x, std::int64_t y) {
        plot(x, y);
        plot(-x, y);
        plot(x, -y);
        plot(-x, -y);
    });
}

struct ArcRange {
    double start;  // in [0, 2 pi]
    double end;

    bool contains(double t) const  // t in [0, 2 pi)
    {
        if (start <= end)
            return (t >= start && t <= end) || (t == 0.0 && end >= TWO_PI);
        return t >= start || t <= end;  // wraps through 0
    }
};

void radius_line(Framebuffer& fb, Pixel centre, int radius_x, int radius_y, double angle, std::uint8_t colour)
{
    const double x = round_half_even(radius_x * std::cos(angle));
    const double y = round_half_even(radius_y * std::sin(angle));
    raster_line(fb, centre, {centre.x + int(x), centre.y - int(y)}, colour);
}

}  // namespace

void raster_ellipse(Framebuffer& fb, Pixel centre, int radius_x, int radius_y, std::uint8_t colour)
{
    for_each_outline_point(radius_x, radius_y, [&](std::int64_t dx, std::int64_t dy) {
        const std::int64_t x = centre.x + dx;
        const std::int64_t y = centre.y + dy;
        if (x >= 0 && y >= 0 && x < fb.width() && y < fb.height())
            fb.set(int(x), int(y), colour);
    });
}

void raster_arc(Framebuffer& fb, Pixel centre, int radius_x, int radius_y, std::uint8_t colour, double start_angle,
                double end_angle)
{
    const ArcRange range{std::fabs(start_angle), std::fabs(end_angle)};
    // Scale factors that turn an offset into the parameter angle's direction.
    const double x_scale = radius_y > 0 ? radius_y : 1;
    const double y_scale = radius_x > 0 ? radius_x : 1;
    const bool centre_only = radius_x == 0 && radius_y == 0;

    for_each_outline_point(radius_x, radius_y, [&](std::int64_t dx, std::int64_t dy) {
        const std::int64_t x = centre.x + dx;
        const std::int64_t y = centre.y + dy;
        if (x < 0 || y < 0 || x >= fb.width() || y >= fb.height())
            return;
        double t = std::atan2(double(-dy) * y_scale, double(dx) * x_scale);
        if (t < 0)
            t += TWO_PI;
        if (centre_only || range.contains(t))
            fb.set(int(x), int(y), colour);
    });

    if (start_angle < 0)
        radius_line(fb, centre, radius_x, radius_y, range.start, colour);
    if (end_angle < 0)
        radius_line(fb, centre, radius_x, radius_y, range.end, colour);
}

}  // namespace playkit
