// Screen modes, colours and the key legend.
#include "playkit/service_arguments.hpp"
#include "playkit/text_grid.hpp"

namespace playkit {

namespace {

Framebuffer framebuffer_for(ScreenMode mode)
{
    switch (mode) {
    case ScreenMode::four_colour: return Framebuffer(320, 200);
    case ScreenMode::two_colour: return Framebuffer(640, 200);
    case ScreenMode::two_colour_tall: return Framebuffer(640, 400);
    case ScreenMode::text: break;
    }
    return Framebuffer();
}

// Blanks the page and puts the cursor, last point, colour and pen back.
void blank_page(Program& program)
{
    // Mode, width and framebuffer must be set before this point, because they decide what is
    // cleared and how large the cell array becomes.
    Screen& screen = program.screen;
    if (screen.is_graphics())
        screen.pixels.fill(0);
    else
        screen.cells.assign(std::size_t(TEXT_ROWS) * screen.text_columns, TextCell{});
    program.cursor = TextCursor{};
    // The last point goes to the middle of the framebuffer, for example (160, 100) on a 320 x 200
    // page.
    reset_drawing_state(program);
    // The legend belongs to the text screen; graphics pages start blank.
    if (screen.legend_shown && !screen.is_graphics())
        draw_key_legend(program);
    screen.changed();
}

}  // namespace

void set_screen_mode(Program& program, int mode)
{
    // The number is checked before the cast, so only values with a matching mode become a
    // ScreenMode; 3 is refused.
    if (mode != 0 && mode != 1 && mode != 2 && mode != 4)
        raise(Error::illegal_function_call, "set_screen_mode");
    const auto wanted = static_cast<ScreenMode>(mode);
    Screen& screen = program.screen;
    // Asking for the current mode changes nothing: the page, colours and cursor all stay.
    if (wanted == screen.mode)
        return;
    screen.mode = wanted;
    screen.pixels = framebuffer_for(wanted);
    // The old text is dropped here; on a switch to text mode, blank_page allocates fresh cells.
    screen.cells.clear();
    screen.background = 0;
    screen.palette = 1;
    blank_page(program);
}

// A valid call blanks the page even when the width stays the same.
void set_text_width(Program& program, int columns)
{
    if (columns != 40 && columns != 80)
        raise(Error::illegal_function_call, "set_text_width");
    Screen& screen = program.screen;
    if (screen.is_graphics()) {
        // The graphics modes fix their width; asking for it again only clears.
        if (columns != screen.columns())
            raise(Error::illegal_function_call, "set_text_width");
    } else {
        screen.text_columns = columns;
    }
    blank_page(program);
}

void set_key_legend(Program& program, Legend legend)
{
    Screen& screen = program.screen;
    // The flag is kept in graphics modes too, though nothing is drawn there; blank_page draws the
    // legend once a text page comes up.
    screen.legend_shown = legend == Legend::shown;
    if (screen.legend_shown) {
        if (!screen.is_graphics())
            draw_key_legend(program);
        // The legend occupies the bottom row, so a cursor standing there moves up one.
        if (program.cursor.row == TEXT_ROWS)
            program.cursor.row = TEXT_ROWS - 1;
    } else if (!screen.is_graphics()) {
        blank_text_row(program, TEXT_ROWS);
    }
    screen.changed();
}

void clear_screen(Program& program)
{
    blank_page(program);
}

void set_colors(Program& program, int background, int palette)
{
    Screen& screen = program.screen;
    if (screen.mode != ScreenMode::four_colour || background < 0 || background > 15)
        raise(Error::illegal_function_call, "set_colors");
    screen.background = background;
    // The remainder of a negative number can be -1, so 2 is added before the second remainder: -1
    // selects palette 1, and 4 selects palette 0.
    screen.palette = ((palette % 2) + 2) % 2;
    // The pixels keep their colour numbers; shown_colour applies the new background and palette
    // when the picture is rendered.
    screen.changed();
}

}  // namespace playkit
