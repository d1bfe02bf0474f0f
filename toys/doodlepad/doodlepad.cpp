// The doodle loop, the marker and the pen movement of draw and scribbo.
//
// The marker is drawn by saving the 3×3 block under it and copying the saved
// block back when it moves, never by combining it with the picture, so a line
// under the marker comes back intact. The picture lives only on the screen.
#include "doodlepad/doodlepad.hpp"

#include <array>
#include <optional>

namespace doodlepad {

using namespace playkit;

namespace {

// One 3×3 block in a one-bit mode needs far fewer words; 16 leaves room.
constexpr std::size_t BLOCK_WORDS = 16;
using BlockBuffer = std::array<std::int16_t, BLOCK_WORDS>;

constexpr std::uint8_t ESCAPE = 27;
constexpr int PEN_COLOUR = 1;
constexpr std::int16_t LONGEST_STEP = 19;

struct Marker {
    BlockBuffer background{};  // the block under the marker as it looks without it
    BlockBuffer image{};       // the marker itself: a 3×3 block of colour 1
};

// The pad's state for the whole run.
struct PadState {
    std::int16_t x = 0;  // pen position: the marker's centre, the end of the next line
    std::int16_t y = 0;
    std::int16_t step = START_STEP;
    std::int16_t pen_state = 1;  // down while > 0, up while < 0; only its sign changes
    Marker marker;
};

Point block_top_left(std::int16_t x, std::int16_t y)
{
    return at(float(x - 1), float(y - 1));
}

Point block_bottom_right(std::int16_t x, std::int16_t y)
{
    return at(float(x + 1), float(y + 1));
}

// Saves the block under (x, y), draws the marker there and keeps its image.
void place_fresh_marker(Program& program, Marker& marker, std::int16_t x, std::int16_t y)
{
    get_block(program, block_top_left(x, y), block_bottom_right(x, y), marker.background);
    draw_line(program, block_top_left(x, y), block_bottom_right(x, y), std::nullopt, std::nullopt,
              LineKind::filled_box);
    get_block(program, block_top_left(x, y), block_bottom_right(x, y), marker.image);
}

void hide_marker(Program& program, const Marker& marker, std::int16_t x, std::int16_t y)
{
    put_block(program, block_top_left(x, y), marker.background, BlockAction::copy);
}

void show_marker(Program& program, Marker& marker, std::int16_t x, std::int16_t y)
{
    get_block(program, block_top_left(x, y), block_bottom_right(x, y), marker.background);
    put_block(program, block_top_left(x, y), marker.image, BlockAction::copy);
}

bool is_single(const KeyText& key_text, std::uint8_t code)
{
    return key_text.size() == 1 && key_text.code(0) == code;
}

bool is_quit_key(const KeyText& key_text)
{
    return is_single(key_text, 'Q') || is_single(key_text, 'q');
}

bool is_digit_key(const KeyText& key_text)
{
    return key_text.size() == 1 && key_text.code(0) >= '0' && key_text.code(0) <= '9';
}

// "1".."9" give 1, 3, …, 17; "0" would give −1 and gives the longest step.
std::int16_t step_for_digit(int digit)
{
    const int step = 2 * digit - 1;
    return step == -1 ? LONGEST_STEP : std::int16_t(step);
}

// Runs for every extended key, also when the position does not change. The
// line is drawn after the old marker is hidden and before the block under the
// new one is saved, so it runs cleanly under the new marker.
void move_and_draw(Program& program, PadState& pad, const KeyText& key_text, const PenRange& range)
{
    const std::int16_t previous_x = pad.x;
    const std::int16_t previous_y = pad.y;
    move_pen(key_text, pad.step, pad.x, pad.y, range);
    hide_marker(program, pad.marker, previous_x, previous_y);
    if (pad.pen_state > 0)
        draw_line(program, at(float(pad.x), float(pad.y)), at(float(previous_x), float(previous_y)), PEN_COLOUR,
                  std::nullopt, LineKind::line);
    show_marker(program, pad.marker, pad.x, pad.y);
}

// Applies the first rule that matches the key; any other key does nothing.
void apply_key(Program& program, PadState& pad, const KeyText& key_text, const PenRange& range)
{
    if (key_text.size() == 2) {
        move_and_draw(program, pad, key_text, range);
    } else if (is_digit_key(key_text)) {
        pad.step = step_for_digit(key_text.code(0) - '0');
    } else if (is_single(key_text, ' ')) {
        pad.pen_state = std::int16_t(-pad.pen_state);
    } else if (is_single(key_text, ESCAPE)) {
        clear_screen(program);
        place_fresh_marker(program, pad.marker, pad.x, pad.y);
    }
}

}  // namespace

void move_pen(const KeyText& key_text, std::int16_t step, std::int16_t& x, std::int16_t& y, const PenRange& range)
{
    int new_x = x;
    int new_y = y;
    const std::uint8_t scan_code = key_text.size() == 2 ? key_text.code(1) : 0;
    switch (scan_code) {
    case scan::HOME:
        new_x -= step;
        new_y -= step;
        break;
    case scan::UP: new_y -= step; break;
    case scan::PAGE_UP:
        new_x += step;
        new_y -= step;
        break;
    case scan::LEFT: new_x -= step; break;
    case scan::RIGHT: new_x += step; break;
    case scan::END:
        new_x -= step;
        new_y += step;
        break;
    case scan::DOWN: new_y += step; break;
    case scan::PAGE_DOWN:
        new_x += step;
        new_y += step;
        break;
    default:  // no direction: the position stays
        break;
    }
    // Each coordinate on its own, so a diagonal move into an edge slides along it.
    if (new_x > range.x_high)
        new_x = range.x_high;
    if (new_x < range.x_low)
        new_x = range.x_low;
    if (new_y > range.y_high)
        new_y = range.y_high;
    if (new_y < range.y_low)
        new_y = range.y_low;
    x = std::int16_t(new_x);
    y = std::int16_t(new_y);
}

void run_doodle_pad(Program& program, const PadValues& values)
{
    set_screen_mode(program, values.screen_mode);
    PadState pad;
    pad.x = values.start_x;
    pad.y = values.start_y;
    place_fresh_marker(program, pad.marker, pad.x, pad.y);

    KeyText key_text;  // empty: anything but "Q" or "q" lets the first pass run
    while (!is_quit_key(key_text)) {
        // On a touch screen a tap moves the pen towards it.
        aim_taps_from(program, pad.x, pad.y);
        key_text = poll_key(program);
        apply_key(program, pad, key_text, values.pen_range);
    }
    end_program(program);
}

}  // namespace doodlepad
