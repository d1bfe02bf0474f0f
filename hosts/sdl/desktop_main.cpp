// Opens the SDL host for a toy and runs the toy's main routine on it.
#include "sdl/desktop_main.hpp"

#include <string>

#include "playkit/run_program.hpp"
#include "sdl/sdl_host.hpp"

namespace playkit::sdl {

int run_on_desktop(std::string_view toy_name, ToyMain toy_main)
{
    const Warnings warnings(toy_name);  // the program's name, said here once
    std::string error;
    const auto host = SdlHost::open(warnings, error);
    if (!host) {
        warnings.say_fatal(error);
        return 1;
    }
    return run_program(*host, toy_main);
}

}  // namespace playkit::sdl
