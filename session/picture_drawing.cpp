// Rectangles and text on the chooser's picture.
#include "picture_drawing.hpp"

namespace playkit::session {
namespace {

// The text's glyphs, one row of the library's 80-column text screen.
RgbImage glyphs(std::string_view text)
{
    Screen screen;
    screen.mode = ScreenMode::text;
    screen.text_columns = 80;
    // Colour 15 on colour 0 makes a lit pixel's red byte nonzero and an unlit one's zero, which is
    // how draw_text tells them apart.
    screen.cells.assign(std::size_t(TEXT_ROWS) * 80, TextCell{' ', 15, 0});
    for (std::size_t i = 0; i < text.size() && i < 80; ++i)
        screen.cells[i].character = std::uint8_t(text[i]);
    return render_rgb(screen);
}

}  // namespace

void put(RgbImage& image, int x, int y, std::uint32_t rgb)
{
    // Callers do no clipping of their own, so this test is what keeps the index below inside the
    // buffer.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return;
    std::uint8_t* p = &image.rgb[(std::size_t(y) * image.width + x) * 3];
    p[0] = std::uint8_t(rgb >> 16);
    p[1] = std::uint8_t(rgb >> 8);
    p[2] = std::uint8_t(rgb);
}

void fill(RgbImage& image, const Rect& r, int colour)
{
    // The right and bottom edges are excluded, and a zero or negative size draws nothing.
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            put(image, x, y, STANDARD_COLOURS[colour]);
}

void frame(RgbImage& image, const Rect& r, int width, int colour)
{
    // The bars overlap at the corners, harmlessly in one colour. For EXIT_BUTTON at width 2, the
    // right bar covers x 630 and 631.
    fill(image, {r.x, r.y, r.width, width}, colour);
    fill(image, {r.x, r.y + r.height - width, r.width, width}, colour);
    fill(image, {r.x, r.y, width, r.height}, colour);
    fill(image, {r.x + r.width - width, r.y, width, r.height}, colour);
}

int text_width(std::string_view text, int scale)
{
    return int(text.size()) * 8 * scale;
}

void draw_text(RgbImage& image, int x, int y, std::string_view text, int colour, int scale)
{
    const RgbImage shapes = glyphs(text);
    for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < text_width(text, 1); ++gx) {
            // Unlit pixels are skipped, so whatever was drawn beneath the text stays visible.
            if (shapes.rgb[(std::size_t(gy) * shapes.width + gx) * 3] == 0)
                continue;
            // At scale 3, the glyph pixel gx = 2 fills columns x + 6 to x + 8.
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx)
                    put(image, x + gx * scale + sx, y + gy * scale + sy, STANDARD_COLOURS[colour]);
        }
}

}  // namespace playkit::session
