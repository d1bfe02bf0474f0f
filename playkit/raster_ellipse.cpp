// Ellipses and arcs. The outline is the midpoint ellipse (J. R. Van Aken,
// "An Efficient Ellipse-Drawing Algorithm", IEEE CG&A 4(9), 1984): one
// connected walk through a quadrant from the top of the ellipse to its right
// end, deciding each step by the sign of the ellipse function at the midpoint
// between the two candidate pixels. Once the walk reaches the horizontal
// axis it runs straight along it to the end, and once it reaches x = rx
// straight down, so very thin ellipses still reach their tips. One quadrant
// is computed and mirrored, which makes the outline 4-way symmetric.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>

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

double angle_between(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), TWO_PI);
    return std::min(d, TWO_PI - d);
}

// Where a radius line at `angle` ends. Its end is the point rounded from
// (rx cos a, ry sin a), as long as that touches the arc (is on or next to
// one of its pixels): then the wedge is closed. At flat aspects the arc's
// pixels, chosen by their angle, can end a pixel or two away from it; the
// line then ends on the arc's end pixel, the one whose angle is nearest.
class RadiusEnd {
public:
    RadiusEnd(int radius_x, int radius_y, double angle)
        : m_angle(angle),
          m_rounded{int(round_half_even(radius_x * std::cos(angle))), -int(round_half_even(radius_y * std::sin(angle)))}
    {
    }

    void see_arc_point(std::int64_t dx, std::int64_t dy, double t)
    {
        if (std::abs(dx - m_rounded.x) <= 1 && std::abs(dy - m_rounded.y) <= 1)
            m_touches = true;
        const double off = angle_between(t, m_angle);
        if (off < m_nearest_off) {
            m_nearest_off = off;
            m_nearest = {int(dx), int(dy)};
        }
    }

    Pixel end() const { return m_touches || m_nearest_off > TWO_PI ? m_rounded : m_nearest; }

private:
    double m_angle;
    Pixel m_rounded;
    bool m_touches = false;
    Pixel m_nearest{0, 0};
    double m_nearest_off = 2 * TWO_PI;  // no arc point seen yet
};

void radius_line(Framebuffer& fb, Pixel centre, const RadiusEnd& radius, std::uint8_t colour)
{
    const Pixel end = radius.end();
    raster_line(fb, centre, {centre.x + end.x, centre.y + end.y}, colour);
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
    // The radius lines' ends are found among all the arc's points, on the
    // screen or not (the lines are clipped as they are drawn).
    std::optional<RadiusEnd> start_line, end_line;
    if (start_angle < 0)
        start_line.emplace(radius_x, radius_y, range.start);
    if (end_angle < 0)
        end_line.emplace(radius_x, radius_y, range.end);
    const bool lines = start_line || end_line;

    for_each_outline_point(radius_x, radius_y, [&](std::int64_t dx, std::int64_t dy) {
        const std::int64_t x = centre.x + dx;
        const std::int64_t y = centre.y + dy;
        const bool on_screen = x >= 0 && y >= 0 && x < fb.width() && y < fb.height();
        if (!on_screen && !lines)
            return;
        double t = std::atan2(double(-dy) * y_scale, double(dx) * x_scale);
        if (t < 0)
            t += TWO_PI;
        if (!centre_only && !range.contains(t))
            return;
        if (on_screen)
            fb.set(int(x), int(y), colour);
        if (start_line)
            start_line->see_arc_point(dx, dy, t);
        if (end_line)
            end_line->see_arc_point(dx, dy, t);
    });

    if (start_line)
        radius_line(fb, centre, *start_line, colour);
    if (end_line)
        radius_line(fb, centre, *end_line, colour);
}

}  // namespace playkit
