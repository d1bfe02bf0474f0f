// Characters in text cells, in the text mode and the graphics modes alike.
#pragma once
#include <cstdint>

#include "playkit/program.hpp"

namespace playkit {

// Puts one character into the cell at (row, column), both from 1, in the
// mode's default foreground on colour 0.
void put_character(Program& program, int row, int column, std::uint8_t character);
// Blanks one text row.
void blank_text_row(Program& program, int row);
// Moves text rows 2..24 up one row and blanks row 24; row 25 stays.
void scroll_text_window(Program& program);
// The function-key legend on row 25.
void draw_key_legend(Program& program);

}  // namespace playkit
