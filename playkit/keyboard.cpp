// poll_key: one poll of the keyboard buffer, through the host.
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

}  // namespace playkit
