// The lines a parent reads for what a Wayland desktop does not let an X11
// window hold through its Xwayland: the desktop's shortcuts (Alt+Tab, the
// logo key) and the screensaver. Known as soon as the desktop's offers are;
// the X server's own grabs are reported as they are taken (x11_hold_report.hpp).
// Plain values, so that every desktop's case is testable without one.
#pragma once
#include <string>
#include <vector>

#include "sdl/wayland/wayland_hold_report.hpp"

namespace playkit::sdl {

// Nothing where all can be held. `screensaver_service`: whether the session's
// message bus has one (screensaver_service.hpp), through which SDL holds the
// screensaver off.
std::vector<std::string> xwayland_missing_hold_lines(const DesktopOffers& offers, bool screensaver_service);

}  // namespace playkit::sdl
