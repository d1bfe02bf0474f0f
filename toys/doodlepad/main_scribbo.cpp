// scribbo on the real host: a full-screen window with keyboard and sound.
#include <cstdio>
#include <string>

#include "hosts/sdl/sdl_host.hpp"
#include "toys/toy_list.hpp"

int main()
{
    const ToyEntry* toy = find_toy("scribbo");
    if (!toy || !toy->main) {
        std::fprintf(stderr, "scribbo: not built yet\n");
        return 2;
    }
    std::string error;
    const auto host = playkit::sdl::SdlHost::open("scribbo", error);
    if (!host) {
        std::fprintf(stderr, "scribbo: %s\n", error.c_str());
        return 1;
    }
    return playkit::run_program(*host, toy->main);
}
