// popbeep on the real host: a full-screen window with keyboard and sound.
#include <cstdio>
#include <string>

#include "hosts/sdl/sdl_host.hpp"
#include "toys/toy_list.hpp"

int main()
{
    const ToyEntry* toy = find_toy("popbeep");
    if (!toy || !toy->main) {
        std::fprintf(stderr, "popbeep: not built yet\n");
        return 2;
    }
    std::string error;
    const auto host = playkit::sdl::SdlHost::open("popbeep", error);
    if (!host) {
        std::fprintf(stderr, "popbeep: %s\n", error.c_str());
        return 1;
    }
    return playkit::run_program(*host, toy->main);
}
