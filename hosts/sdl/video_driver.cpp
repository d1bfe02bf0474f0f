// The lines for a display SDL cannot start on, and the window's class; see video_driver.hpp.
#include "sdl/video_driver.hpp"

#include <cstdlib>

#include "common/variable_set.hpp"

namespace playkit::sdl {

// Builds the lines for a display that cannot be used from the values passed in, and names the
// windows through environment variables, which must be set before SDL starts its video driver. A
// null wayland_display is written as an empty name, because adding a null char pointer to a
// std::string is undefined.
std::string no_seat_error(const char* wayland_display)
{
    return std::string("the Wayland display ") + (wayland_display ? wayland_display : "") +
           " has no keyboard or mouse (it offers no seat), so the toy could not be played there; run it on a desktop "
           "with a keyboard";
}

// The first case that fits decides: a driver the user chose outranks both displays, then come both
// displays together, then each alone.
std::string display_error(const char* display, const char* wayland_display, const char* chosen_driver)
{
    if (variable_set(chosen_driver))
        return std::string("cannot open a display with SDL_VIDEODRIVER=") + chosen_driver +
               ": that kind of display is not running here or not built in; unset SDL_VIDEODRIVER to use the desktop's";
    const bool x11 = variable_set(display);
    const bool wayland = variable_set(wayland_display);
    if (wayland && x11)
        return std::string("cannot open the Wayland display ") + wayland_display + " or the X display " + display +
               ": is the desktop still running, and is this user allowed on it?";
    if (wayland)
        return std::string("cannot open the Wayland display ") + wayland_display +
               ": is the desktop still running, and is this user allowed on it?";
    if (x11)
        return std::string("cannot open the X display ") + display +
               ": is the X server still running, and is this user allowed on it (xhost, XAUTHORITY)?";
    // Reached when neither display counts as set but at least one pointer is not null, as with
    // DISPLAY="".
    if (display || wayland_display)
        return "cannot open a display: DISPLAY and WAYLAND_DISPLAY are empty (run the toy from the desktop)";
    return "cannot open a display: DISPLAY is not set (no X11 or Wayland desktop here)";
}

void name_window_class(std::string_view program)
{
    // A string_view need not end in a null character, and setenv needs a C string.
    const std::string name(program);
    // The Wayland driver falls back to the X11 variable: a user's X11 name holds for both.
    if (!std::getenv("SDL_VIDEO_X11_WMCLASS")) {
        // The last argument, 0, keeps a value already there, so a Wayland name the user set
        // without an X11 one survives.
        setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
    }
}

}  // namespace playkit::sdl
