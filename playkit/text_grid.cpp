// Text cells: characters drawn from the 8x8 font in the graphics modes, or
// stored as cells in the text mode; the scrolling text window.
#include "playkit/text_grid.hpp"

#include <algorithm>
#include <cstring>

#include "playkit/font.hpp"

namespace playkit {

namespace {
// Draws, blanks and scrolls text rows for both kinds of screen: each basic operation asks
// is_graphics() and then edits either the cell array or the pixel array. Rows and columns count
// from 1 and are not checked here, so callers must keep them in range. Nothing here calls
// screen.changed(); print_text does so once after its last character.
constexpr int WINDOW_ROWS = TEXT_ROWS - 1;  // rows 1..24 scroll
}

void put_character(Program& program, int row, int column, std::uint8_t character)
{
    Screen& screen = program.screen;
    if (!screen.is_graphics()) {
        TextCell& cell = screen.cells[std::size_t(row - 1) * screen.text_columns + (column - 1)];
        cell = TextCell{character, std::uint8_t(screen.default_foreground()), 0};
        return;
    }
    const int height = screen.cell_height();
    const int left = (column - 1) * 8;
    const int top = (row - 1) * height;
    const auto foreground = std::uint8_t(screen.default_foreground());
    for (int y = 0; y < height; ++y) {
        // The 400-line mode shows each font row twice.
        const std::uint8_t bits = font_8x8[character * 8 + (height == 16 ? y / 2 : y)];
        // Bit 7 of a font row is its leftmost pixel. Clear bits write colour 0, so a character
        // fully replaces what its cell showed before.
        for (int x = 0; x < 8; ++x)
            screen.pixels.set(left + x, top + y, (bits & (0x80 >> x)) ? foreground : 0);
    }
}

void blank_text_row(Program& program, int row)
{
    Screen& screen = program.screen;
    if (!screen.is_graphics()) {
        auto first = screen.cells.begin() + std::ptrdiff_t(row - 1) * screen.text_columns;
        std::fill(first, first + screen.text_columns, TextCell{});
        return;
    }
    const int height = screen.cell_height();
    auto& pixels = screen.pixels.pixels();
    const std::size_t width = std::size_t(screen.pixels.width());
    // Row 2 at height 8 and width 320 covers pixels 2560 up to, not including, 5120.
    std::fill(pixels.begin() + std::ptrdiff_t((row - 1) * height * width),
              pixels.begin() + std::ptrdiff_t(row * height * width), 0);
}

void scroll_text_window(Program& program)
{
    Screen& screen = program.screen;
    if (!screen.is_graphics()) {
        const std::ptrdiff_t row = screen.text_columns;
        // Rows 2 to 24 move up by one and row 25 stays untouched. The ranges overlap, which
        // std::copy allows because the destination starts before the source.
        std::copy(screen.cells.begin() + row, screen.cells.begin() + WINDOW_ROWS * row, screen.cells.begin());
    } else {
        auto& pixels = screen.pixels.pixels();
        const std::ptrdiff_t row = std::ptrdiff_t(screen.cell_height()) * screen.pixels.width();
        std::copy(pixels.begin() + row, pixels.begin() + WINDOW_ROWS * row, pixels.begin());
    }
    // The copy leaves the old text in row 24 as well as in row 23.
    blank_text_row(program, WINDOW_ROWS);
}

void draw_key_legend(Program& program)
{
    blank_text_row(program, TEXT_ROWS);
    // The loop below asks for two free columns per key, as 10 needs both: 40 columns show keys 1
    // to 5, 80 show all ten.
    const int columns = program.screen.columns();
    // The numbers of the function keys, one every eight columns.
    for (int key = 1; key <= 10 && (key - 1) * 8 + 2 <= columns; ++key) {
        const int column = (key - 1) * 8 + 1;
        if (key == 10) {
            put_character(program, TEXT_ROWS, column, '1');
            put_character(program, TEXT_ROWS, column + 1, '0');
        } else {
            put_character(program, TEXT_ROWS, column, std::uint8_t('0' + key));
        }
    }
}

}  // namespace playkit
