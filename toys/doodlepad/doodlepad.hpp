// The doodle pad shared by draw and scribbo: a pen moved by the eight
// direction keys of the numeric keypad, shown by a 3×3 marker, drawing a line
// behind it while it is down. The two programs differ only in the values of
// PadValues. Everything here runs on the program's own thread.
#pragma once
#include <cstdint>

#include "playkit/playkit.hpp"

namespace doodlepad {

// The bounds of the pen position, each one pixel inside the screen edge so
// that the marker's block from (x−1, y−1) to (x+1, y+1) stays on the screen.
struct PenRange {
    std::int16_t x_low = 1;
    std::int16_t x_high = 638;
    std::int16_t y_low = 1;
    std::int16_t y_high = 0;
};

// What tells the two pads apart.
struct PadValues {
    int screen_mode = 0;
    std::int16_t start_x = 0;
    std::int16_t start_y = 0;
    PenRange pen_range;
};

inline constexpr PadValues DRAW_PAD{4, 320, 200, PenRange{1, 638, 1, 398}};
inline constexpr PadValues SCRIBBO_PAD{2, 320, 100, PenRange{1, 638, 1, 198}};

// The step that one direction key starts with.
inline constexpr std::int16_t START_STEP = 7;

// Moves the pen position (x, y) by `step` in the direction of the extended key
// `key_text` (NUL and a scan code), then clamps x and y to `range`. Any other
// extended key leaves the position as it is. Draws nothing.
void move_pen(const playkit::KeyText& key_text, std::int16_t step, std::int16_t& x, std::int16_t& y,
              const PenRange& range);

// The whole program: start-up, the doodle loop, and the end through
// end_program when "Q" or "q" is pressed.
[[noreturn]] void run_doodle_pad(playkit::Program& program, const PadValues& pad);

// The two programs' main routines.
void draw_main(playkit::Program& program);
void scribbo_main(playkit::Program& program);

}  // namespace doodlepad
