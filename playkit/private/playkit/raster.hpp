// The pixel primitives: lines, boxes, ellipses and arcs, the seed fill and
// block copies, all drawing on a plain Framebuffer value. They hold no state
// of their own; the fill's scratch space belongs to the caller. Called from
// the program's thread only.
//
// Coordinates may lie anywhere in the signed 16-bit range, far off the
// picture: everything is clipped, and no primitive walks more than O(length)
// pixels or allocates per pixel. Colours arrive as valid colour indices.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "playkit/framebuffer.hpp"

namespace playkit {

inline constexpr std::uint16_t SOLID_LINE = 0xFFFF;

// --- Lines and boxes (raster_line.cpp) ---------------------------------------

// Bresenham (1965) line with both end points drawn. The pixels are always
// walked from the end with the smaller x (for a vertical line: from `from`),
// so a line and its reverse cover the same pixels. Pixel k of that walk
// (k from 0, off-picture pixels included) is drawn when bit 15 - (k mod 16)
// of mask is 1.
void raster_line(Framebuffer& fb, Pixel from, Pixel to, std::uint8_t colour, std::uint16_t mask = SOLID_LINE);

// Outline of the rectangle with corners a and b (in any order). Each edge is
// its own masked line, so the mask starts afresh at every edge: the two
// horizontal edges count from their left end, the two vertical edges from
// a's row towards b's row.
void raster_box(Framebuffer& fb, Pixel a, Pixel b, std::uint8_t colour, std::uint16_t mask = SOLID_LINE);

// The rectangle with corners a and b (in any order), edges included.
void raster_filled_box(Framebuffer& fb, Pixel a, Pixel b, std::uint8_t colour);

// --- Ellipses and arcs (raster_ellipse.cpp) ----------------------------------

// Axis-aligned ellipse outline by the midpoint method, 4-way symmetric about
// the centre. Radii are >= 0; a zero radius gives a straight segment along
// the other axis, both zero the centre pixel alone.
void raster_ellipse(Framebuffer& fb, Pixel centre, int radius_x, int radius_y, std::uint8_t colour);

// Part of the same ellipse, counterclockwise on the screen from start_angle to
// end_angle (radians, 0 at the right, magnitudes <= 2 pi; start > end wraps
// through 0). A negative angle is used by its magnitude and also draws a solid
// radius line from the centre to that end of the arc; an angle of 0 or -0.0
// gives no line.
//
// Pixel rule: an ellipse pixel at offset (dx, dy) from the centre (dy growing
// downwards) belongs to the arc when its parameter angle
//     t = atan2(-dy * radius_x, dx * radius_y), taken in [0, 2 pi)
// lies in [start, end] (or, wrapping, in [start, 2 pi) or [0, end]). t is
// the angle of the ellipse's parametric form (radius_x cos t, -radius_y sin t),
// so an arc of an ellipse covers the same share of its curve as on a circle.
// A zero radius counts as 1 in that formula. The radius line ends at
// (centre.x + round(radius_x cos a), centre.y - round(radius_y sin a)).
void raster_arc(Framebuffer& fb, Pixel centre, int radius_x, int radius_y, std::uint8_t colour, double start_angle,
                double end_angle);

// --- Seed fill (raster_fill.cpp) ---------------------------------------------

// The fill's working storage, allocated once for the largest picture it will
// serve and reused between fills. Callers construct it and hand it over;
// they never look inside.
struct FillScratch {
    static constexpr int DEFAULT_MAX_WIDTH = 640;
    static constexpr int DEFAULT_MAX_HEIGHT = 400;

    // A span [x1, x2] already filled on row y - dy; row y next to it is to
    // be scanned, continuing in direction dy.
    struct Segment {
        std::int16_t y;
        std::int16_t x1;
        std::int16_t x2;
        std::int16_t dy;
    };

    explicit FillScratch(int max_width = DEFAULT_MAX_WIDTH, int max_height = DEFAULT_MAX_HEIGHT);

    int max_width;
    int max_height;
    std::vector<Segment> stack;       // fixed capacity, see raster_fill.cpp
    std::vector<std::uint8_t> plane;  // one byte per pixel: still open, or stopped
};

// The 4-connected pixels reachable from seed whose colour is not border
// become fill; pixels that already have the fill colour are part of the
// region and are passed through. Nothing happens when seed is off the
// picture or has the border colour. The picture must fit the scratch.
void raster_flood_fill(Framebuffer& fb, Pixel seed, std::uint8_t fill, std::uint8_t border, FillScratch& scratch);

// --- Blocks (raster_block.cpp) -----------------------------------------------

// Block buffer layout, in 16-bit words:
//   word 0: width in bits (width x bits_per_pixel), word 1: height,
//   then the rows top to bottom, each packed most significant bit first
//   (leftmost pixel in the high bits) and padded to a whole byte; the bytes
//   follow one another through words 2, 3, ..., low byte of a word first.
// bits_per_pixel is 1, 2, 4 or 8.
std::size_t block_words_needed(int width, int height, int bits_per_pixel);

// Stores the rectangle with corners a and b (any order). False, with the
// buffer untouched, when the rectangle is not wholly on the picture or the
// buffer is too small.
bool raster_get_block(const Framebuffer& fb, Pixel a, Pixel b, int bits_per_pixel, std::span<std::int16_t> buffer);

// Copies a stored block onto the picture with its top-left corner at
// top_left; the block's pixels replace the picture's. False, with the picture
// untouched, when the header is malformed (width or height below 1, width in
// bits not a multiple of bits_per_pixel), the buffer is shorter than its
// header says, or the block would not lie wholly on the picture.
bool raster_put_block(Framebuffer& fb, Pixel top_left, int bits_per_pixel, std::span<const std::int16_t> buffer);

}  // namespace playkit
