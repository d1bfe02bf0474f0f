// Opens the SDL host for a toy and runs the toy's main routine on it.
#include "sdl/desktop_main.hpp"

#include <cstdlib>
#include <string>
#include <utility>

#include "common/toy_box_variables.hpp"
#include "playkit/run_program.hpp"
#include "sdl/alsa_messages.hpp"
#include "sdl/handed_lock.hpp"
#include "sdl/sdl_host.hpp"
#include "sdl/toy_box_handover.hpp"
#include "sdl/window_system.hpp"

namespace playkit::sdl {

int run_on_desktop(std::string_view toy_name, ToyMain toy_main)
{
    const Warnings warnings(toy_name);  // the program's name, said here once
    const std::string name(toy_name);
    // One toy at a time on a desktop: a second start brings the first to
    // the front instead, before it opens a window of its own. A toy started
    // by the toy box has the toy box's lock, and the toy box answers for it.
    const bool handed = holds_handed_lock(std::getenv(HANDED_LOCK_VARIABLE));
    const int handed_front = handed_front_requests(std::getenv(HANDED_FRONT_VARIABLE));
    const std::optional<int> handover = take_handover(std::getenv(HANDOVER_SOCKET_VARIABLE));
    const char* display = lock_display_name(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    OneToyLock::Answer place;
    if (!handed)
        place = OneToyLock::take(std::getenv("XDG_RUNTIME_DIR"), display, name);
    if (place.outcome == OneToyLock::Outcome::another_runs) {
        warnings.say(already_running_line(name, place));
        return 0;
    }
    silence_alsa_library_lines();  // the host's own line says there is no sound
    std::string error;
    const auto host = SdlHost::open(warnings, error);
    if (!host) {
        warnings.say_fatal(error);
        return 1;
    }
    // Said once the toy is sure to run: without a display it says only that.
    if (place.outcome == OneToyLock::Outcome::no_lock && !handed)
        warnings.say(no_lock_line(place));
    host->answer_front_requests(std::move(place.lock));
    if (handed)
        host->answer_handed_front_requests(handed_front);
    host->take_keyboard_from_toy_box(handover);
    return run_program(*host, toy_main);
}

}  // namespace playkit::sdl
