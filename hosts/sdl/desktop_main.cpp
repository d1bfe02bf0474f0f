// Opens the SDL host for a toy and runs the toy's main routine on it.
#include "sdl/desktop_main.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "playkit/run_program.hpp"
#include "sdl/sdl_host.hpp"

namespace playkit::sdl {

int run_on_desktop(std::string_view toy_name, ToyMain toy_main)
{
    const std::string name(toy_name);
    // One toy at a time on a desktop: a second start brings the first to
    // the front instead, before it opens a window of its own.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    const char* display = wayland && *wayland ? wayland : x11 ? x11 : "";
    OneToyLock::Answer place = OneToyLock::take(std::getenv("XDG_RUNTIME_DIR"), display, name);
    if (place.outcome == OneToyLock::Outcome::another_runs) {
        std::fprintf(stderr, "%s\n", already_running_line(name, place.running).c_str());
        return 0;
    }
    std::string error;
    const auto host = SdlHost::open(name.c_str(), error);
    if (!host) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    host->answer_front_requests(std::move(place.lock));
    return run_program(*host, toy_main);
}

}  // namespace playkit::sdl
