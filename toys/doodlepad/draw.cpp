// draw: the doodle pad on the 640x400 two-colour screen.
#include "doodlepad/doodlepad.hpp"

namespace doodlepad {

void draw_main(playkit::Program& program)
{
    run_doodle_pad(program, DRAW_PAD);
}

}  // namespace doodlepad
