// Opens the SDL host for a toy and runs the toy's main routine on it.
#include "sdl/desktop_main.hpp"

#include <cstdio>
#include <string>

#include "playkit/run_program.hpp"
#include "sdl/sdl_host.hpp"
#include "toy_list.hpp"

int run_on_desktop(std::string_view toy_name)
{
    const std::string name(toy_name);
    const ToyEntry* toy = find_toy(name);
    if (!toy) {
        std::fprintf(stderr, "%s: no such toy\n", name.c_str());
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
