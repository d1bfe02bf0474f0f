// Draws the touch exit over the chooser's picture.
#include "touch_exit_picture.hpp"

#include <string>
#include <string_view>

#include "chooser_picture.hpp"

namespace playkit::session {
namespace {

constexpr int FACE = 8;    // dark grey
constexpr int EDGE = 7;    // light grey
constexpr int MARK = 7;    // the X
constexpr int COUNT = 15;  // white: the seconds left, the targets' numbers
constexpr int ASK = 14;    // yellow: the line that asks for the targets
constexpr int EDGE_WIDTH = 2;
constexpr int LINE_TOP = 468;  // under the leave word's line

void draw_control(RgbImage& image, const Rect& where, std::string_view label, int colour, int scale)
{
    fill(image, where, FACE);
    frame(image, where, EDGE_WIDTH, EDGE);
    const int size = 8 * scale;
    draw_text(image, where.x + (where.width - text_width(label, scale)) / 2, where.y + (where.height - size) / 2, label,
              colour, scale);
}

void draw_line(RgbImage& image, std::string_view text, int colour)
{
    draw_text(image, (PICTURE_WIDTH - text_width(text, 1)) / 2, LINE_TOP, text, colour, 1);
}

}  // namespace

void draw_touch_exit(RgbImage& chooser, const TouchExit& exit)
{
    const TouchExit::Look look = exit.look();
    if (!look.touched)
        return;
    if (look.seconds_left > 0)
        draw_control(chooser, EXIT_BUTTON, std::to_string(look.seconds_left), COUNT, 2);
    else
        draw_control(chooser, EXIT_BUTTON, "X", MARK, 2);
    if (!look.offered) {
        draw_line(chooser, "On a touch screen: hold the X 3 seconds, let go, tap 1, 2, 3", EDGE);
        return;
    }
    draw_line(chooser, "To leave the toys, tap 1, 2 and 3 in turn", ASK);
    for (std::size_t target = look.next; target < EXIT_TARGETS; ++target)
        draw_control(chooser, exit.targets()[target], std::to_string(target + 1), COUNT, 3);
}

}  // namespace playkit::session
