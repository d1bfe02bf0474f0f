// Opens the SDL host for a toy and runs the toy's main routine on it.
#include "sdl/desktop_main.hpp"

#include <cstdio>
#include <string>

#include "playkit/run_program.hpp"
#include "sdl/sdl_host.hpp"

namespace playkit::sdl {

int run_on_desktop(std::string_view toy_name, ToyMain toy_main)
{
    const std::string name(toy_name);
    std::string error;
    const auto host = SdlHost::open(name.c_str(), error);
    if (!host) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    return run_program(*host, toy_main);
}

}  // namespace playkit::sdl
