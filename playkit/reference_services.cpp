// make_reference: the toys' way to name a variable inside a tune text or
// drawing commands, through the program's table.
#include "playkit/playkit.hpp"
#include "playkit/program.hpp"

namespace playkit {

std::string make_reference(Program& program, std::int16_t& variable)
{
    return program.variables.make_reference(variable);
}

std::string make_reference(Program& program, std::string& variable)
{
    return program.variables.make_reference(variable);
}

std::string make_reference(Program& program, float& variable)
{
    return program.variables.make_reference(variable);
}

std::string make_reference(Program& program, double& variable)
{
    return program.variables.make_reference(variable);
}

}  // namespace playkit
