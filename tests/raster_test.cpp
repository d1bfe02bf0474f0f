// Pixel tests of the raster primitives on small framebuffers.
#include "playkit/raster.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace playkit {
namespace {

constexpr double PI = std::numbers::pi;

// Pictures as text: '.' is colour 0, a digit is that colour.
using Rows = std::vector<std::string>;

// The first row sets the width, so the list must not be empty and no row may be shorter than the
// first. Cells hold '.' or a digit: '3' minus '0' stores colour 3.
Framebuffer picture(const Rows& rows)
{
    Framebuffer fb(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x)
            fb.set(x, y, rows[y][x] == '.' ? 0 : std::uint8_t(rows[y][x] - '0'));
    return fb;
}

// The inverse of picture() for colours 0 to 9, so a whole framebuffer can be compared with a
// drawing and a failure prints readable rows. Colour 0 comes out as '.', never as '0', and
// expected pictures must be written that way.
Rows rows_of(const Framebuffer& fb)
{
    Rows rows(fb.height(), std::string(fb.width(), '.'));
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x)
            if (fb.at(x, y) != 0)
                rows[y][x] = char('0' + fb.at(x, y));
    return rows;
}

// The lit pixels as offsets from a centre.
std::set<std::pair<int, int>> lit_offsets(const Framebuffer& fb, Pixel centre)
{
    // Offsets keep the screen's direction, so a negative second number is above the centre. With
    // centre {0, 0} they are plain coordinates. Being a set, it gives the count of distinct pixels
    // and quick lookups of mirrored ones.
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x)
            if (fb.at(x, y) != 0)
                lit.insert({x - centre.x, y - centre.y});
    return lit;
}

std::string row_of(const Framebuffer& fb, int y)
{
    return rows_of(fb)[y];
}

// --- Lines -------------------------------------------------------------------

TEST(RasterLine, MaskCountsFromTheEndWithSmallerX)
{
    struct Case {
        Pixel from, to;
        std::uint16_t mask;
        const char* expected;
    };
    // Pixel k of the line is drawn when bit 15 - k % 16 of the mask is set. 0x2222 has bits 13, 9,
    // 5 and 1 set, which gives k = 2, 6, 10 and 14. For a mostly horizontal line k = 0 lies at the
    // smaller x, whichever end is named first.
    const Case cases[] = {
        {{0, 0}, {15, 0}, 0x2222, "..1...1...1...1."},
        {{15, 0}, {0, 0}, 0x2222, "..1...1...1...1."},  // reversed: still counted from x = 0
        {{0, 0}, {15, 0}, 0x4444, ".1...1...1...1.."},
        {{3, 0}, {12, 0}, 0x8000, "...1............"},
        // clang-format off
        {{12, 0}, {3, 0}, 0x0001, "................"},  // k runs 0..9 from x = 3: bit 0 never reached
        // clang-format on
        {{-1, 0}, {15, 0}, 0xAAAA, ".1.1.1.1.1.1.1.1"},  // the off-picture pixel is k = 0
    };
    for (const Case& c : cases) {
        Framebuffer fb(16, 1);
        raster_line(fb, c.from, c.to, 1, c.mask);
        EXPECT_EQ(row_of(fb, 0), c.expected) << c.from.x << " -> " << c.to.x << " mask " << c.mask;
    }
}

TEST(RasterLine, VerticalMaskCountsFromTheFirstPoint)
{
    // Both masks light only k = 0. Drawing upwards is the telling half: a count that started at
    // the smaller y would light (0, 1) instead of (0, 6).
    Framebuffer down(1, 8);
    raster_line(down, {0, 1}, {0, 6}, 1, 0x8000);
    EXPECT_EQ(down.at(0, 1), 1);
    Framebuffer up(1, 8);
    raster_line(up, {0, 6}, {0, 1}, 1, 0x8000);
    EXPECT_EQ(up.at(0, 6), 1);
    EXPECT_EQ(up.at(0, 1), 0);
}

TEST(RasterLine, ShallowAndSteepLinesHitTheirPixels)
{
    // Each line covers seven pixels, one per step of its longer axis. They cross at (5, 2), where
    // the second line's colour 2 replaces the 1 already there, so row 2 reads 2 and then 1.
    Framebuffer fb(8, 8);
    raster_line(fb, {0, 0}, {6, 2}, 1);
    raster_line(fb, {7, 7}, {5, 1}, 2);
    EXPECT_EQ(rows_of(fb), (Rows{
                               "11......",
                               "..1112..",
                               ".....21.",
                               "......2.",
                               "......2.",
                               "......2.",
                               ".......2",
                               ".......2",
                           }));
}

// Properties that hold for every line: both ends drawn, max(|dx|, |dy|) + 1
// pixels, each a king's move from the last, and the same pixels both ways.
TEST(RasterLine, EndsCountAndDirectionAreConsistent)
{
    // A fixed seed makes mt19937 give the same sequence on every run, so a failing line can be
    // reproduced.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        const Pixel a{int(random() % 40), int(random() % 30)};
        const Pixel b{int(random() % 40), int(random() % 30)};
        Framebuffer forward(40, 30);
        Framebuffer backward(40, 30);
        raster_line(forward, a, b, 1);
        raster_line(backward, b, a, 1);
        ASSERT_EQ(forward, backward);
        EXPECT_EQ(forward.at(a.x, a.y), 1);
        EXPECT_EQ(forward.at(b.x, b.y), 1);
        const auto pixels = lit_offsets(forward, {0, 0});
        // A line from (0, 0) to (6, 2), for example, has max(6, 2) + 1 = 7 pixels. Because the set
        // holds distinct pixels, a gap or a doubled step on the longer axis changes the count.
        EXPECT_EQ(int(pixels.size()), std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) + 1);
        for (const auto& [x, y] : pixels) {
            // The distance is the larger of the two coordinate differences, and comparing it with
            // exactly 1 keeps a pixel from counting itself at distance 0. When both ends coincide
            // the line is a single pixel, which has no neighbour to find.
            int neighbours = 0;
            for (const auto& [u, v] : pixels)
                neighbours += std::max(std::abs(u - x), std::abs(v - y)) == 1;
            EXPECT_GE(neighbours, pixels.size() > 1 ? 1 : 0);
        }
    }
}

// A line clipped to the picture lands on the same pixels (and mask phase) as
// the same line drawn whole on a larger picture.
TEST(RasterLine, ClippingKeepsTheUnclippedPixels)
{
    struct Case {
        Pixel from, to;
        std::uint16_t mask;
    };
    // The first three cases run about 60000 pixels across the picture, the fourth crosses it from
    // top to bottom. The uneven masks make a wrong phase at the clipped edge visible, which a
    // solid line would hide.
    std::vector<Case> cases = {
        {{-30000, 2}, {30000, 27}, SOLID_LINE},
        {{-29999, 27}, {30001, 3}, 0x9F31},
        {{30000, 0}, {-30000, 29}, 0x7001},
        {{3, -40}, {20, 70}, 0xF0F0},
    };
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i)
        cases.push_back({{int(random() % 140) - 50, int(random() % 130) - 50},
                         {int(random() % 140) - 50, int(random() % 130) - 50},
                         std::uint16_t(random())});
    for (const Case& c : cases) {
        const bool far = std::abs(c.from.x) > 1000;
        // The offset moves the whole line onto the larger picture, so nothing is clipped there.
        // For the far lines x = -30000 becomes 5 and 30001 becomes 60006, inside a width of 60050,
        // and their y already lies in 0 to 29. The other lines span -50 to 89 by -50 to 79, which
        // becomes 0 to 139 by 0 to 129.
        const int offset_x = far ? 30005 : 50;
        const int offset_y = far ? 0 : 50;
        Framebuffer clipped(40, 30);
        Framebuffer whole(far ? 60050 : 140, far ? 30 : 130);
        raster_line(clipped, c.from, c.to, 1, c.mask);
        raster_line(whole, {c.from.x + offset_x, c.from.y + offset_y}, {c.to.x + offset_x, c.to.y + offset_y}, 1,
                    c.mask);
        // Unlit pixels are compared as well as lit ones, so a stray pixel fails just as a missing
        // one does. ASSERT ends the test at the first difference instead of reporting up to 1200
        // per line.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(clipped.at(x, y), whole.at(x + offset_x, y + offset_y))
                    // clang-format off
                    << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ") at " << x
                    << "," << y;
        // clang-format on
    }
}

TEST(RasterLine, FarOffScreenHorizontalLine)
{
    Framebuffer fb(40, 30);
    raster_line(fb, {-30000, 5}, {30000, 5}, 1);
    EXPECT_EQ(row_of(fb, 5), std::string(40, '1'));
    EXPECT_EQ(lit_offsets(fb, {0, 0}).size(), 40u);

    // k = x + 29999 from the left end: every 16th pixel starting at x = 1.
    Framebuffer masked(40, 30);
    raster_line(masked, {30000, 5}, {-29999, 5}, 1, 0x8000);
    // At x = 1, k is 30000 = 16 * 1875, so the mask's top bit comes round there and again at 17
    // and 33. The count covers the part left of the picture although none of it is drawn.
    EXPECT_EQ(row_of(masked, 5), ".1...............1...............1......");

    Framebuffer missed(40, 30);
    // The ends sit at the limits of 16-bit coordinates, so differences reach 65535 and need a
    // wider type. The first line stays above row 0. The second passes through the picture's rows
    // but never gets right of x = -1.
    raster_line(missed, {-32768, -5}, {32767, -1}, 1);
    raster_line(missed, {-32768, 32767}, {-1, -32768}, 1);
    EXPECT_EQ(missed, Framebuffer(40, 30));
}

// --- Boxes -------------------------------------------------------------------

TEST(RasterBox, OutlineAndFillWithCornersInAnyOrder)
{
    // The four pairs name the same box, columns 1 to 5 and rows 1 to 3, starting from each of its
    // corners.
    const Pixel corners[][2] = {{{1, 1}, {5, 3}}, {{5, 3}, {1, 1}}, {{1, 3}, {5, 1}}, {{5, 1}, {1, 3}}};
    for (const auto& c : corners) {
        Framebuffer outline(7, 5);
        raster_box(outline, c[0], c[1], 1);
        EXPECT_EQ(rows_of(outline), (Rows{".......", ".11111.", ".1...1.", ".11111.", "......."}));
        Framebuffer filled(7, 5);
        raster_filled_box(filled, c[0], c[1], 2);
        EXPECT_EQ(rows_of(filled), (Rows{".......", ".22222.", ".22222.", ".22222.", "......."}));
    }
}

TEST(RasterBox, MaskRestartsOnEveryEdge)
{
    // Horizontal edges count from the left; vertical ones from a's row.
    Framebuffer fb(8, 6);
    raster_box(fb, {1, 5}, {6, 0}, 1, 0xA000);
    // 0xA000 lights k = 0 and k = 2: x = 1 and 3 on the horizontal edges, and rows 5 and 3 on the
    // vertical ones, which count upwards from row 5 here. The corner (6, 5) is k = 5 of the bottom
    // edge but k = 0 of the right edge, so it is lit: a clear mask bit leaves a pixel as it is.
    EXPECT_EQ(rows_of(fb), (Rows{
                               ".1.1....",
                               "........",
                               "........",
                               ".1....1.",
                               "........",
                               ".1.1..1.",
                           }));
}

TEST(RasterBox, ClippedFarOffScreen)
{
    Framebuffer filled(6, 4);
    raster_filled_box(filled, {-30000, 30000}, {30000, -30000}, 3);
    EXPECT_EQ(rows_of(filled), Rows(4, "333333"));

    Framebuffer outline(6, 4);
    raster_box(outline, {-30000, 1}, {3, 30000}, 1);
    // Only the top edge, up to x = 3, and the right edge, from row 1 down, cross the picture. The
    // left and bottom edges lie outside and must not be pulled in to the picture's border.
    EXPECT_EQ(rows_of(outline), (Rows{"......", "1111..", "...1..", "...1.."}));

    Framebuffer nothing(6, 4);
    // The fill starts at x = 6, one past the last column. The outline surrounds the picture
    // without touching it, so nothing may appear although the picture lies wholly inside the box.
    raster_filled_box(nothing, {6, 0}, {9, 3}, 1);
    raster_box(nothing, {-30000, -30000}, {30000, 30000}, 1);
    EXPECT_EQ(nothing, Framebuffer(6, 4));
}

// --- Ellipses ----------------------------------------------------------------

bool is_eight_connected(const std::set<std::pair<int, int>>& pixels)
{
    // Spreads from one pixel to its eight neighbours and checks that every pixel was reached. An
    // empty set counts as connected, which also keeps begin() from being dereferenced below.
    if (pixels.empty())
        return true;
    std::set<std::pair<int, int>> seen{*pixels.begin()};
    std::vector<std::pair<int, int>> todo{*pixels.begin()};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        // The insert reports whether the pixel is new, so each one is queued once and the search
        // ends. The centre of the nine is already in the set and drops out the same way.
        for (int v = -1; v <= 1; ++v)
            for (int u = -1; u <= 1; ++u)
                if (pixels.count({x + u, y + v}) && seen.insert({x + u, y + v}).second)
                    todo.push_back({x + u, y + v});
    }
    return seen.size() == pixels.size();
}

TEST(RasterEllipse, SymmetricClosedAndOnTheCurve)
{
    // clang-format off
    const std::pair<int, int> radii[] = {{1, 1}, {2, 2}, {5, 5}, {12, 7}, {7, 12}, {15, 1}, {1, 15}, {2, 9},
                                         {20, 13}, {3, 4}, {17, 16}, {9, 2}};
    // clang-format on
    for (const auto& [rx, ry] : radii) {
        // With the centre at (22, 17) the largest radii, 20 across and 16 down, stay inside 45 by
        // 35. No curve is clipped, so a missing mirror pixel is a real asymmetry.
        Framebuffer fb(45, 35);
        const Pixel centre{22, 17};
        raster_ellipse(fb, centre, rx, ry, 1);
        const auto pixels = lit_offsets(fb, centre);
        SCOPED_TRACE(testing::Message() << "radii " << rx << ", " << ry);
        for (const auto& [x, y] : pixels) {
            // Checking one mirror in each axis is enough: the mirrored pixel is itself in the set
            // and gets the same check, which covers the fourth corner. The bounds below move the
            // pixel one step in, then one step out: for radii 5, 5 the pixel (3, 4) gives 0.16 +
            // 0.36 = 0.52 inside and 0.64 + 1 = 1.64 outside.
            EXPECT_TRUE(pixels.count({-x, y}) && pixels.count({x, -y})) << x << "," << y;
            // Within a pixel of the ideal curve in both directions.
            const double inner = std::pow(std::max(std::abs(x) - 1, 0) / double(rx), 2) +
                                 std::pow(std::max(std::abs(y) - 1, 0) / double(ry), 2);
            // clang-format off
            const double outer = std::pow((std::abs(x) + 1) / double(rx), 2) + std::pow((std::abs(y) + 1) / double(ry), 2);
            // clang-format on
            EXPECT_TRUE(inner < 1 && outer > 1) << x << "," << y;
        }
        for (const auto& end : {std::pair{rx, 0}, std::pair{-rx, 0}, std::pair{0, ry}, std::pair{0, -ry}})
            EXPECT_TRUE(pixels.count(end)) << end.first << "," << end.second;
        EXPECT_TRUE(is_eight_connected(pixels));
    }
}

TEST(RasterEllipse, CirclesAreSymmetricAboutTheDiagonals)
{
    // The walk turns steep where the slope passes 1: a turn one step early or
    // late leaves a circle lopsided about the diagonal.
    for (int r = 1; r <= 30; ++r) {
        // Radius 30 around (32, 32) reaches from 2 to 62, so no circle is clipped.
        Framebuffer fb(65, 65);
        const Pixel centre{32, 32};
        raster_ellipse(fb, centre, r, r, 1);
        const auto pixels = lit_offsets(fb, centre);
        for (const auto& [x, y] : pixels)
            EXPECT_TRUE(pixels.count({y, x})) << "radius " << r << ": " << x << "," << y;
    }
}

TEST(RasterEllipse, SmallCircleAndDegenerateRadii)
{
    Framebuffer circle(7, 7);
    raster_ellipse(circle, {3, 3}, 2, 2, 1);
    EXPECT_EQ(rows_of(circle), (Rows{".......", "..111..", ".1...1.", ".1...1.", ".1...1.", "..111..", "......."}));

    Framebuffer dot(5, 5);
    raster_ellipse(dot, {2, 2}, 0, 0, 1);
    EXPECT_EQ(rows_of(dot), (Rows{".....", ".....", "..1..", ".....", "....."}));

    // A zero radius collapses the ellipse to a line: five pixels across for radii 2, 0 and three
    // down for radii 0, 1. The second is drawn later, so the shared centre shows colour 2.
    Framebuffer flat(5, 5);
    raster_ellipse(flat, {2, 2}, 2, 0, 1);
    raster_ellipse(flat, {2, 2}, 0, 1, 2);
    EXPECT_EQ(rows_of(flat), (Rows{".....", "..2..", "11211", "..2..", "....."}));
}

TEST(RasterEllipse, HugeRadiiAreClipped)
{
    Framebuffer fb(40, 30);
    // The lowest point is at -32000 + 32000 = 0, so the curve just touches the top row at x = 20
    // and the row below stays empty.
    raster_ellipse(fb, {20, -32000}, 32000, 32000, 1);  // only the bottom of the curve reaches the picture
    EXPECT_EQ(fb.at(20, 0), 1);
    EXPECT_EQ(fb.at(20, 1), 0);
    Framebuffer untouched(40, 30);
    // The first curve passes far outside on every side. The arc's rightmost point is at x =
    // -29900, left of the picture although its height spans it.
    raster_ellipse(untouched, {20, 15}, 32767, 32767, 1);
    raster_arc(untouched, {-30000, 15}, 100, 32767, 1, 0, 2 * PI);
    EXPECT_EQ(untouched, Framebuffer(40, 30));
}

// --- Arcs --------------------------------------------------------------------

TEST(RasterArc, RangesRunCounterclockwiseAndWrap)
{
    // Which open quarters of the curve are drawn: right-top, left-top,
    // left-bottom, right-bottom (y grows downwards on the screen).
    struct Case {
        double start, end;
        std::array<bool, 4> quarters;
    };
    // Angle 0 points right and angles grow towards the top of the screen. When the start is larger
    // than the end, the arc runs on through 2 pi: from 3 pi / 2 to pi / 2 it takes the
    // right-bottom quarter and then the right-top one.
    const Case cases[] = {
        // clang-format off
        {0, PI / 2, {true, false, false, false}},
        {PI / 2, PI, {false, true, false, false}},
        {PI, 3 * PI / 2, {false, false, true, false}},
        {3 * PI / 2, 2 * PI, {false, false, false, true}},
        // clang-format on
        {3 * PI / 2, PI / 2, {true, false, false, true}},  // wraps through 0
        {PI / 2, 3 * PI / 2, {false, true, true, false}},
    };
    const Pixel centre{20, 15};
    Framebuffer ellipse(40, 30);
    raster_ellipse(ellipse, centre, 12, 9, 1);
    const auto quarter_of = [](int x, int y) { return x > 0 ? (y < 0 ? 0 : 3) : (y < 0 ? 1 : 2); };
    for (const Case& c : cases) {
        Framebuffer fb(40, 30);
        raster_arc(fb, centre, 12, 9, 1, c.start, c.end);
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end);
        for (const auto& [x, y] : lit_offsets(ellipse, centre)) {
            // Pixels on an axis lie between two quarters, so the table cannot say whether they are
            // drawn. They are checked separately after the loop.
            if (x == 0 || y == 0)
                continue;
            EXPECT_EQ(fb.at(centre.x + x, centre.y + y) != 0, c.quarters[quarter_of(x, y)]) << x << "," << y;
        }
        // The loop above looks only at the ellipse's own pixels. This one catches anything the arc
        // draws elsewhere.
        for (const auto& [x, y] : lit_offsets(fb, centre))
            EXPECT_NE(ellipse.at(centre.x + x, centre.y + y), 0) << "off the ellipse: " << x << "," << y;
    }
    // Points on the axes belong to the arcs that end on them.
    Framebuffer wrap(40, 30);
    raster_arc(wrap, centre, 12, 9, 1, 3 * PI / 2, PI / 2);
    EXPECT_EQ(wrap.at(centre.x + 12, centre.y), 1);
    EXPECT_EQ(wrap.at(centre.x, centre.y - 9), 1);
    EXPECT_EQ(wrap.at(centre.x, centre.y + 9), 1);
    EXPECT_EQ(wrap.at(centre.x - 12, centre.y), 0);
}

TEST(RasterArc, FullTurnIsTheEllipseAndPiecesAddUp)
{
    const Pixel centre{20, 15};
    Framebuffer ellipse(40, 30);
    raster_ellipse(ellipse, centre, 14, 11, 1);
    Framebuffer full(40, 30);
    raster_arc(full, centre, 14, 11, 1, 0, 2 * PI);
    EXPECT_EQ(full, ellipse);
    Framebuffer wrapped(40, 30);
    // The start is just above the end, so this wraps round almost the whole turn instead of
    // drawing a tiny piece. The part left out is far smaller than a pixel.
    raster_arc(wrapped, centre, 14, 11, 1, 2 * PI, 2 * PI - 1e-9);  // all but a sliver before 2 pi
    EXPECT_EQ(wrapped, ellipse);

    Framebuffer pieces(40, 30);
    // The three ranges meet at 1.0, 3.0 and 5.0, away from the axes, and the first wraps through
    // 0. Equality shows that the joins leave no gap and that no piece strays off the ellipse.
    raster_arc(pieces, centre, 14, 11, 1, 5.0, 1.0);
    raster_arc(pieces, centre, 14, 11, 1, 1.0, 3.0);
    raster_arc(pieces, centre, 14, 11, 1, 3.0, 5.0);
    EXPECT_EQ(pieces, ellipse);
}

TEST(RasterArc, UsesTheParameterAngleOfTheEllipse)
{
    // On a wide ellipse, 45 degrees of parameter ends near (rx cos 45, -ry sin 45)
    // = (14.1, -3.5), far to the right of where a 45-degree ray would cut it.
    Framebuffer fb(45, 15);
    const Pixel centre{22, 7};
    raster_arc(fb, centre, 20, 5, 1, 0, PI / 4);
    int leftmost = 100;
    for (const auto& [x, y] : lit_offsets(fb, centre)) {
        EXPECT_LE(y, 0);
        leftmost = std::min(leftmost, x);
    }
    // A 45-degree ray would cut this ellipse where x = y, at x = 20 / sqrt(17), about 4.9, so
    // these bounds tell the two readings apart. An arc that drew nothing would leave the starting
    // value 100 and fail the upper bound.
    EXPECT_GE(leftmost, 13);
    EXPECT_LE(leftmost, 15);
}

TEST(RasterArc, NegativeAnglesAddRadiusLines)
{
    const Pixel centre{10, 10};
    // Draws the arc with the given signs and again with both angles made positive. The difference
    // is what the signs added: a line from the centre to that end of the arc. The line's last
    // pixel is already on the arc, so it does not show up here.
    const auto radius_pixels = [&](double start, double end) {
        Framebuffer fb(21, 21);
        raster_arc(fb, centre, 8, 6, 1, start, end);
        Framebuffer arc_only(21, 21);
        raster_arc(arc_only, centre, 8, 6, 1, std::fabs(start), std::fabs(end));
        std::set<std::pair<int, int>> extra;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x)
                if (fb.at(x, y) != arc_only.at(x, y))
                    extra.insert({x - centre.x, y - centre.y});
        return extra;
    };
    const std::set<std::pair<int, int>> none;
    const std::set<std::pair<int, int>> up = {{0, 0}, {0, -1}, {0, -2}, {0, -3}, {0, -4}, {0, -5}};
    const std::set<std::pair<int, int>> left = {{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}, {-5, 0}, {-6, 0}, {-7, 0}};
    const std::set<std::pair<int, int>> right = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}};
    EXPECT_EQ(radius_pixels(-PI / 2, PI), up);  // the arc itself supplies the end pixel
    EXPECT_EQ(radius_pixels(PI / 2, -PI), left);
    // Both radius lines start at the centre, which the set keeps once: 6 + 8 - 1 = 13 pixels.
    std::set<std::pair<int, int>> both = up;
    both.insert(left.begin(), left.end());
    EXPECT_EQ(radius_pixels(-PI / 2, -PI), both);
    // Negative zero does not compare below zero, and it asks for no radius line, just as positive
    // zero does.
    EXPECT_EQ(radius_pixels(-0.0, PI), none);
    EXPECT_EQ(radius_pixels(0.0, PI), none);
    EXPECT_EQ(radius_pixels(PI, -2 * PI), right);  // 2 pi ends at the right
}

// --- Flood fill --------------------------------------------------------------

// Reference: breadth-first search over the 4-connected region.
Framebuffer reference_fill(Framebuffer fb, Pixel seed, std::uint8_t fill, std::uint8_t border)
{
    // The picture is taken by value, so the caller's copy stays as it was. The bounds check must
    // come first, since a seed may lie off the picture and has no colour to read there.
    if (!fb.contains(seed.x, seed.y) || fb.at(seed.x, seed.y) == border)
        return fb;
    // Visits are tracked apart from the colours because the fill colour may equal the border or be
    // in the region already. A pixel is marked when it is queued, so it enters once, and only
    // marked pixels are ever painted. The border test therefore sees original colours.
    std::vector<bool> seen(fb.pixels().size());
    std::deque<Pixel> todo{seed};
    seen[seed.y * fb.width() + seed.x] = true;
    while (!todo.empty()) {
        const Pixel p = todo.front();
        todo.pop_front();
        fb.set(p.x, p.y, fill);
        for (const Pixel q : {Pixel{p.x + 1, p.y}, Pixel{p.x - 1, p.y}, Pixel{p.x, p.y + 1}, Pixel{p.x, p.y - 1}}) {
            if (fb.contains(q.x, q.y) && !seen[q.y * fb.width() + q.x] && fb.at(q.x, q.y) != border) {
                seen[q.y * fb.width() + q.x] = true;
                todo.push_back(q);
            }
        }
    }
    return fb;
}

TEST(RasterFill, StopsAtDiagonalBordersAndPassesThroughFillColour)
{
    // The border is only 8-connected at its corners; the inside holds pixels
    // of the fill colour (2) that split it, and of another colour (3).
    Framebuffer fb = picture({
        "....1.....",
        "...1.1....",
        "..1.2.1...",
        ".1..2.31..",
        "..1.2.1...",
        "...1.1....",
        "....1.....",
    });
    FillScratch scratch(10, 7);
    // The seed is left of the column of 2s at x = 4. A fill that stopped at its own colour would
    // never reach the right half, nor (4, 1) and (4, 5) at the tips.
    raster_flood_fill(fb, {3, 3}, 2, 1, scratch);
    EXPECT_EQ(rows_of(fb), (Rows{
                               "....1.....",
                               "...121....",
                               "..12221...",
                               ".1222221..",
                               "..12221...",
                               "...121....",
                               "....1.....",
                           }));
}

TEST(RasterFill, FillEqualToBorderAndSeedsThatDoNothing)
{
    const Framebuffer start = picture({
        "..1...",
        "..1...",
        "111...",
        "......",
    });
    FillScratch scratch(6, 4);
    Framebuffer fb = start;
    // The four open pixels at the top left turn into the border colour while they are being
    // filled, and the fill must still reach all of them.
    raster_flood_fill(fb, {0, 0}, 1, 1, scratch);
    EXPECT_EQ(rows_of(fb), (Rows{"111...", "111...", "111...", "......"}));

    // The first seed is on the border. The others are off the picture: one column left, one column
    // right and far above.
    for (const Pixel seed : {Pixel{2, 0}, Pixel{-1, 0}, Pixel{6, 3}, Pixel{0, -30000}}) {
        Framebuffer unchanged = start;
        raster_flood_fill(unchanged, seed, 3, 1, scratch);
        EXPECT_EQ(unchanged, start) << seed.x << "," << seed.y;
    }
}

// Random mazes and a worst-case comb against the reference, on scratch sized
// exactly for the picture so that a wrong stack bound would trip.
TEST(RasterFill, MatchesBreadthFirstReference)
{
    std::mt19937 random(3);
    FillScratch scratch(40, 30);
    for (int i = 0; i < 60; ++i) {
        Framebuffer fb(40, 30);
        // Between 20 and 69 percent of the pixels are forced to colour 1 and the rest are random.
        // Fill and border are drawn independently, so some mazes have them equal and some seeds
        // start on the border.
        const unsigned density = 20 + random() % 50;
        for (auto& pixel : fb.pixels())
            pixel = random() % 100 < density ? 1 : std::uint8_t(random() % 4);
        const Pixel seed{int(random() % 40), int(random() % 30)};
        const std::uint8_t fill = std::uint8_t(random() % 4);
        const std::uint8_t border = std::uint8_t(1 + random() % 3);
        const Framebuffer expected = reference_fill(fb, seed, fill, border);
        raster_flood_fill(fb, seed, fill, border, scratch);
        ASSERT_EQ(fb, expected) << "maze " << i;
    }

    // Teeth on every other column joined along the bottom row, seeded at the
    // top of a tooth: as many runs per row as the picture can hold.
    for (const int width : {39, 40}) {
        // Open columns are the even ones, 20 of them at either width, joined only through row 29.
        // Width 39 ends on an open column and width 40 on a wall, so both kinds of right edge are
        // covered.
        FillScratch tight(width, 30);
        Framebuffer comb(width, 30);
        for (int y = 0; y < 29; ++y)
            for (int x = 1; x < width; x += 2)
                comb.set(x, y, 1);
        const Framebuffer expected = reference_fill(comb, {0, 0}, 2, 1);
        raster_flood_fill(comb, {0, 0}, 2, 1, tight);
        EXPECT_EQ(comb, expected);
    }
}

TEST(RasterFill, WholeLargestPicture)
{
    FillScratch scratch;
    Framebuffer fb(640, 400);
    raster_flood_fill(fb, {320, 200}, 1, 1, scratch);
    EXPECT_EQ(fb.pixels(), std::vector<std::uint8_t>(640 * 400, 1));

    // Fill colour equal to what is there: every pixel is still visited once.
    raster_flood_fill(fb, {0, 399}, 1, 0, scratch);
    // With border 0 there is no border pixel left and painting changes nothing, so the fill cannot
    // tell from colours where it has been. It must still come to an end.
    EXPECT_EQ(fb.pixels(), std::vector<std::uint8_t>(640 * 400, 1));

    std::mt19937 random(5);
    Framebuffer maze(640, 400);
    for (auto& pixel : maze.pixels())
        pixel = random() % 100 < 35 ? 1 : 0;
    // Opens the seed pixel. Were it a wall, both fills would return the maze unchanged and the
    // comparison would show nothing.
    maze.set(0, 0, 0);
    const Framebuffer expected = reference_fill(maze, {0, 0}, 2, 1);
    raster_flood_fill(maze, {0, 0}, 2, 1, scratch);
    EXPECT_EQ(maze, expected);
}

TEST(RasterFillDeathTest, PictureLargerThanScratch)
{
    // One column more than the scratch was sized for is enough to stop the program. EXPECT_DEATH
    // runs the call in a child process and matches the text it prints on standard error.
    FillScratch scratch(8, 8);
    Framebuffer fb(9, 8);
    EXPECT_DEATH(raster_flood_fill(fb, {0, 0}, 1, 1, scratch), "assertion failed");
}

// --- Blocks ------------------------------------------------------------------

TEST(RasterBlock, WordsNeeded)
{
    struct Case {
        int width, height, bits;
        std::size_t words;
    };
    // A block is two header words followed by the rows, each padded to whole bytes, and the total
    // is rounded up to whole words. For 5 by 3 at 2 bits: 2 bytes * 3 rows = 6 bytes = 3 words,
    // plus 2 makes 5.
    const Case cases[] = {
        // clang-format off
        {3, 3, 1, 4},       // 3 bytes
        {3, 3, 2, 4},       // 6 bits a row: still 1 byte
        {5, 3, 2, 5},       // 10 bits a row: 2 bytes
        {8, 1, 1, 3},       //
        {9, 2, 1, 4},       // 2 bytes a row
        {640, 400, 1, 16002},
        {320, 200, 2, 8002},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(block_words_needed(c.width, c.height, c.bits), c.words) << c.width << "x" << c.height;
}

TEST(RasterBlock, LayoutOfStoredBlocks)
{
    const Framebuffer fb = picture({
        "3120.",
        "10101",
        "11111",
    });
    std::vector<std::int16_t> one_bit(16, -1);
    // The corners are given in reverse and still mean columns 2 to 4 of rows 0 to 2. The buffer
    // starts as -1 so that the words beyond the block can be seen to stay untouched.
    ASSERT_TRUE(raster_get_block(fb, {4, 2}, {2, 0}, 1, one_bit));
    // Rows 2 0 . / 1 0 1 / 1 1 1 as 1-bit values (colour & 1): 0x00... low byte first.
    EXPECT_EQ(one_bit[0], 3);
    EXPECT_EQ(one_bit[1], 3);
    EXPECT_EQ(std::uint16_t(one_bit[2]), 0xA000);  // row 0 = 0x00 (2 and 0 have bit 0 clear), row 1 = 0xA0
    EXPECT_EQ(std::uint16_t(one_bit[3]), 0x00E0);  // row 2 = 0xE0, then padding
    EXPECT_EQ(one_bit[4], -1);                     // beyond the block: untouched

    std::vector<std::int16_t> two_bit(4);
    ASSERT_TRUE(raster_get_block(fb, {0, 0}, {2, 1}, 2, two_bit));
    // The first header word is the width in bits, 3 pixels * 2 = 6, not in pixels. The second is
    // the number of rows.
    EXPECT_EQ(two_bit[0], 6);
    EXPECT_EQ(two_bit[1], 2);
    EXPECT_EQ(std::uint16_t(two_bit[2]), 0x44D8);  // 3 1 2 -> 11 01 10 00; 1 0 1 -> 01 00 01 00
}

TEST(RasterBlock, RoundTripReplacesPixels)
{
    std::mt19937 random(9);
    Framebuffer source(16, 12);
    for (auto& pixel : source.pixels())
        pixel = std::uint8_t(random() % 4);
    for (const int bits : {1, 2}) {
        std::vector<std::int16_t> buffer(block_words_needed(5, 4, bits));
        ASSERT_TRUE(raster_get_block(source, {3, 2}, {7, 5}, bits, buffer));
        Framebuffer target(16, 12);
        // The target starts at 3 so that copied zeros show: a put replaces pixels, it does not
        // skip colour 0. The 5 by 4 block at (11, 8) ends exactly at the picture's last column and
        // row.
        target.fill(3);
        ASSERT_TRUE(raster_put_block(target, {11, 8}, bits, buffer));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= 11 && y >= 8;
                // The block moved by (8, 6), hence the source position. With 1 bit only the lowest
                // bit of a colour survives, so 3 comes back as 1 and 2 as 0.
                const int expected = inside ? source.at(x - 8, y - 6) & ((1 << bits) - 1) : 3;
                ASSERT_EQ(target.at(x, y), expected) << bits << " bits at " << x << "," << y;
            }
    }
}

TEST(RasterBlock, RefusesOffPictureShortAndMalformed)
{
    const Framebuffer fb(16, 12);
    std::vector<std::int16_t> buffer(16);
    EXPECT_FALSE(raster_get_block(fb, {-1, 0}, {2, 2}, 1, buffer));
    EXPECT_FALSE(raster_get_block(fb, {14, 10}, {16, 11}, 1, buffer));
    // One word too few for the 4 that this block needs. The 7s must survive, so the size has to be
    // checked before anything is written.
    std::vector<std::int16_t> short_buffer(block_words_needed(3, 3, 2) - 1, 7);
    EXPECT_FALSE(raster_get_block(fb, {0, 0}, {2, 2}, 2, short_buffer));
    EXPECT_EQ(short_buffer, std::vector<std::int16_t>(short_buffer.size(), 7));
    EXPECT_FALSE(raster_get_block(fb, {0, 0}, {0, 0}, 1, std::span<std::int16_t>{}));

    ASSERT_TRUE(raster_get_block(fb, {0, 0}, {2, 2}, 1, buffer));
    Framebuffer target(16, 12);
    // The stored block is all zeros, so on a target of 1s even a partly done put would be visible.
    target.fill(1);
    const Framebuffer before = target;
    EXPECT_FALSE(raster_put_block(target, {14, 0}, 1, buffer));  // one column over the right edge
    EXPECT_FALSE(raster_put_block(target, {0, 10}, 1, buffer));
    EXPECT_FALSE(raster_put_block(target, {-1, 0}, 1, buffer));
    EXPECT_FALSE(raster_put_block(target, {0, 0}, 2, buffer));  // 3 bits are not whole 2-bit pixels
    EXPECT_TRUE(raster_put_block(target, {13, 9}, 1, buffer));  // exactly at the corner
    // Undoes the one put that succeeded, so that the last comparison covers the refused ones.
    target = before;

    struct Header {
        std::int16_t width_bits, height;
        std::size_t length;
    };
    const Header malformed[] = {
        // clang-format off
        {0, 3, 16}, {3, 0, 16}, {-8, 3, 16}, {3, -1, 16},
        {8, 28, 16},        // needs 2 + 14 = 16 words: fits; 29 rows would not
        {16, 8, 9},         // needs 10 words
        {32767, 32767, 16}, // a header promising far more than the span holds
        // clang-format on
    };
    for (const Header& h : malformed) {
        std::vector<std::int16_t> words(h.length, 0);
        words[0] = h.width_bits;
        words[1] = h.height;
        const bool fits = h.width_bits == 8 && h.height == 28;
        // 40 rows leave room for the 28-row block, so that case is decided by the length of the
        // data and not by the picture.
        Framebuffer tall(16, 40);
        EXPECT_EQ(raster_put_block(tall, {0, 0}, 1, words), fits) << h.width_bits << "x" << h.height;
    }
    // A single word cannot hold the two header words, so the put must refuse before it reads the
    // height.
    EXPECT_FALSE(raster_put_block(target, {0, 0}, 1, std::span<const std::int16_t>(buffer.data(), 1)));
    EXPECT_EQ(target, before);
}

}  // namespace
}  // namespace playkit
