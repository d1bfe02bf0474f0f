// poll_key: one poll of the keyboard buffer, through the host; and where
// taps are aimed from.
#include "playkit/playkit.hpp"
#include "playkit/program.hpp"

namespace playkit {

KeyText poll_key(Program& program)
{
    program.host.poll(program.screen, program.keyboard);
    if (program.keyboard.empty())
        return KeyText{};
    return KeyText(program.keyboard.pop());
}

void aim_taps_from(Program& program, int x, int y)
{
    program.keyboard.aim_taps_from(Pixel{x, y});
}

}  // namespace playkit
