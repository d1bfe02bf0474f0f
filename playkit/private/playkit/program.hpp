// The program object: all of a running program's library state, in one
// place, fresh when the program starts. Every service takes it first.
// Only the program's own thread touches it, except the sound queue, which the
// host's player clock also steps while the program holds it off.
#pragma once
#include <optional>

#include "playkit/host.hpp"
#include "playkit/keyboard_buffer.hpp"
#include "playkit/playkit.hpp"
#include "playkit/raster.hpp"
#include "playkit/screen.hpp"
#include "playkit/sound_state.hpp"
#include "playkit/variables.hpp"

namespace playkit {

struct TextCursor {
    int row = 1;
    int column = 1;  // may stand one past the last column until the next character wraps
};

// The turn of the drawing-command pen: c = cos θ, p = −sin θ·k, q = sin θ / k.
struct Turn {
    float c = 1;
    float p = 0;
    float q = 0;
};

// The drawing-command pen is the last point plus these fractions (1/256 px).
struct Pen {
    int fraction_x = 128;
    int fraction_y = 128;
    int scale = 0;  // 0: none; else quarters
    std::optional<Turn> turn;
};

struct DrawState {
    Pixel last_point;
    int current_colour = 0;
    Pen pen;
    FillScratch fill_scratch;
};

struct RandomState {
    std::uint32_t seed = 327680;  // 24 bits
};

class Program {
public:
    explicit Program(Host& host);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Host& host;
    Screen screen;
    ScreenMode start_mode = ScreenMode::text;
    TextCursor cursor;
    DrawState draw;
    SoundState sound;
    RandomState random;
    KeyboardBuffer keyboard;
    VariableTable variables;
};

}  // namespace playkit
