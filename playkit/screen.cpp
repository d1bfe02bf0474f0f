// What the screen's colour numbers show, and the screen as an RGB picture.
#include "playkit/screen.hpp"

#include "playkit/font.hpp"

namespace playkit {

// Only text mode has a variable width; the graphics widths match 8-pixel characters, 320 / 8 = 40
// and 640 / 8 = 80.
int Screen::columns() const
{
    switch (mode) {
    case ScreenMode::text: return text_columns;
    case ScreenMode::four_colour: return 40;
    default: return 80;
    }
}

// resolve_colour lowers larger colour numbers to this limit.
int Screen::highest_colour() const
{
    switch (mode) {
    case ScreenMode::text: return 15;
    case ScreenMode::four_colour: return 3;
    default: return 1;
    }
}

int Screen::default_foreground() const
{
    switch (mode) {
    case ScreenMode::text: return 7;
    case ScreenMode::four_colour: return 3;
    default: return 1;
    }
}

// Maps a colour number of the current mode to one of the 16 standard colours. In text mode the
// higher bits are dropped, so 17 shows as 1.
int shown_colour(const Screen& screen, int colour)
{
    switch (screen.mode) {
    case ScreenMode::text: return colour & 15;
    case ScreenMode::four_colour: {
        if (colour == 0)
            return screen.background & 15;
        // Palette 0 shows green, red, brown; palette 1 cyan, magenta, grey;
        // both in their light forms while the background is a light colour.
        const int base = (screen.palette == 0 ? 0 : 1) + 2 * colour;
        // Palette 1, colour 3 gives 1 + 6 = 7, or 15 when the background is 8 or more.
        return screen.background >= 8 ? base + 8 : base;
    }
    default: return colour == 0 ? 0 : 15;
    }
}

namespace {

// Pixels are stored row by row, three bytes each in the order red, green, blue. Coordinates are
// not checked, so the image must already have its final size.
void put_rgb(RgbImage& image, int x, int y, int colour)
{
    const std::uint32_t rgb = STANDARD_COLOURS[colour & 15];
    std::uint8_t* out = &image.rgb[(std::size_t(y) * image.width + x) * 3];
    out[0] = std::uint8_t(rgb >> 16);
    out[1] = std::uint8_t(rgb >> 8);
    out[2] = std::uint8_t(rgb);
}

}  // namespace

RgbImage render_rgb(const Screen& screen)
{
    RgbImage image;
    if (screen.is_graphics()) {
        image.width = screen.pixels.width();
        image.height = screen.pixels.height();
        image.rgb.resize(std::size_t(image.width) * image.height * 3);
        int shown[4];
        // The four possible results are worked out once instead of for every pixel; the & 3 below
        // keeps the index inside this table.
        for (int c = 0; c < 4; ++c)
            shown[c] = shown_colour(screen, c);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                put_rgb(image, x, y, shown[screen.pixels.at(x, y) & 3]);
        return image;
    }
    image.width = screen.text_columns * 8;
    image.height = TEXT_ROWS * 8;
    image.rgb.resize(std::size_t(image.width) * image.height * 3);
    for (int row = 0; row < TEXT_ROWS; ++row)
        for (int column = 0; column < screen.text_columns; ++column) {
            // Cells lie row by row with text_columns to a row, so the array must have been sized
            // for the current width, as blank_page does.
            const TextCell& cell = screen.cells[std::size_t(row) * screen.text_columns + column];
            for (int y = 0; y < 8; ++y) {
                // A glyph is eight consecutive bytes, top row first, with the high bit leftmost:
                // 0x80 lights only x = 0.
                const std::uint8_t bits = font_8x8[cell.character * 8 + y];
                for (int x = 0; x < 8; ++x)
                    put_rgb(image, column * 8 + x, row * 8 + y,
                            (bits & (0x80 >> x)) ? cell.foreground : cell.background);
            }
        }
    return image;
}

}  // namespace playkit
