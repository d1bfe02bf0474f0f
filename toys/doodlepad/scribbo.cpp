// scribbo: the doodle pad on the 640x200 two-colour screen.
#include "doodlepad/doodlepad.hpp"

namespace doodlepad {

void scribbo_main(playkit::Program& program)
{
    run_doodle_pad(program, SCRIBBO_PAD);
}

}  // namespace doodlepad
