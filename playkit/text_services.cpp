// The text cursor and printing: row starts, wrapping and scrolling.
#include "playkit/service_arguments.hpp"
#include "playkit/text_grid.hpp"

namespace playkit {

namespace {

constexpr int WINDOW_ROWS = TEXT_ROWS - 1;

// The cursor goes to column 1 of the next row; past row 24 the window scrolls.
void next_row(Program& program)
{
    TextCursor& cursor = program.cursor;
    cursor.column = 1;
    if (cursor.row < WINDOW_ROWS)
        ++cursor.row;
    else {
        scroll_text_window(program);
        cursor.row = WINDOW_ROWS;
    }
}

}  // namespace

void move_text_cursor(Program& program, int row, int column)
{
    const int last_row = program.screen.legend_shown ? WINDOW_ROWS : TEXT_ROWS;
    if (row < 1 || row > last_row || column < 1 || column > program.screen.columns())
        raise(Error::illegal_function_call, "move_text_cursor");
    program.cursor = TextCursor{row, column};
}

void print_text(Program& program, std::string_view text, LineEnd line_end)
{
    const int columns = program.screen.columns();
    TextCursor& cursor = program.cursor;
    // A text that does not fit in the rest of the row starts on a new row,
    // unless the cursor is already at the row's start.
    if (cursor.column > 1 && text.size() > std::size_t(columns - cursor.column + 1))
        next_row(program);
    for (const char character : text) {
        if (cursor.column > columns)
            next_row(program);
        put_character(program, cursor.row, cursor.column, static_cast<std::uint8_t>(character));
        ++cursor.column;
    }
    if (line_end == LineEnd::newline)
        next_row(program);
    program.screen.changed();
}

}  // namespace playkit
