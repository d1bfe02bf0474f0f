// The lines for holds an X11 window on a Wayland desktop does not get; see
// xwayland_hold_lines.hpp.
#include "sdl/x11/xwayland_hold_lines.hpp"

namespace playkit::sdl {

std::vector<std::string> xwayland_missing_hold_lines(const DesktopOffers& offers, bool screensaver_service)
{
    std::vector<std::string> lines;
    // A kiosk runs one program and has no shortcuts to hold.
    if (!offers.xwayland_grab && offers.compositor != Compositor::kiosk)
        lines.push_back(
            "desktop shortcuts are not held: this desktop does not let X11 programs keep them, so Alt+Tab "
            "and the logo key still work; leave SDL_VIDEODRIVER unset so that the toy runs natively on "
            "Wayland");
    // SDL holds the screensaver off through the session's screensaver
    // service where there is one; the Wayland idle inhibitor only a native
    // window can hold.
    if (screensaver_service)
        return lines;
    // Where the X11 window is the one that keeps the keyboard, the native
    // window is no way out.
    if (offers.idle_inhibit && !offers.xwayland_grab)
        lines.push_back(
            "the screensaver is not held off: an X11 program cannot hold off this desktop's, so the "
            "screen may blank or lock while the child plays; leave SDL_VIDEODRIVER unset so that the "
            "toy runs natively on Wayland");
    else
        lines.push_back(screensaver_not_held_line());
    return lines;
}

}  // namespace playkit::sdl
