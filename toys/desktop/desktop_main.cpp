// Opens the SDL host for a toy and runs the toy's main routine on it.
#include "toys/desktop/desktop_main.hpp"

#include <cstdio>
#include <string>

#include "hosts/sdl/sdl_host.hpp"
#include "toys/toy_list.hpp"

int run_on_desktop(std::string_view toy_name)
{
    const std::string name(toy_name);
    const ToyEntry* toy = find_toy(name);
    if (!toy || !toy->main) {
        std::fprintf(stderr, "%s: not built yet\n", name.c_str());
        return 2;
    }
    std::string error;
    const auto host = playkit::sdl::SdlHost::open(name.c_str(), error);
    if (!host) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    return playkit::run_program(*host, toy->main);
}
