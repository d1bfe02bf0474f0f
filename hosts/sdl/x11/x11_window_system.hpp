// The window system of SDL's X11 driver: the monitors from the X server
// (x11_monitors.hpp), the grabs, the focus and the "above" state held with
// Xlib and taken back whenever something takes them (x11_holds.hpp), and on
// a Wayland desktop's Xwayland the lines for what that desktop does not let
// an X11 window hold. No X11 header here: the host sees only WindowSystem.
#pragma once
#include <memory>
#include <optional>

#include "sdl/window_system.hpp"

namespace playkit::sdl {

// `desktop`: the Wayland desktop around the X server, if any (the X server is
// then its Xwayland).
std::unique_ptr<WindowSystem> open_x11_window_system(const DesktopAround& desktop, const Warnings& warnings);

}  // namespace playkit::sdl
