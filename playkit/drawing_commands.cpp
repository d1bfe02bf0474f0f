// run_drawing_commands: not built yet.
#include "playkit/service_state.hpp"

namespace playkit {

void run_drawing_commands(Program& program, std::string_view)
{
    require_graphics(program, "run_drawing_commands");
}

}  // namespace playkit
