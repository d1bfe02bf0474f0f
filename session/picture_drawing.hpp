// Drawing on the chooser's picture: rectangles filled and framed in the toys'
// 16 colours, and text in the library's own 8x8 font (through a text-mode
// Screen rendered by render_rgb), so that it looks as the toys' text does.
// Whatever falls outside the image is left out.
#pragma once
#include <cstdint>
#include <string_view>

#include "playkit/screen.hpp"

namespace playkit::session {

struct Rect {
    int x, y, width, height;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

void put(RgbImage& image, int x, int y, std::uint32_t rgb);
void fill(RgbImage& image, const Rect& r, int colour);
// A frame `width` pixels wide inside r.
void frame(RgbImage& image, const Rect& r, int width, int colour);
int text_width(std::string_view text, int scale);
// The text's lit pixels in `colour`, scaled, with its top left at (x, y).
void draw_text(RgbImage& image, int x, int y, std::string_view text, int colour, int scale);

}  // namespace playkit::session
