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

// `desktop`: what the Wayland desktop around the X server offers; nothing for
// an X server of the toy's own. `wayland_display_named`: WAYLAND_DISPLAY names
// a Wayland display, so the X server is taken for its Xwayland.
std::unique_ptr<WindowSystem> open_x11_window_system(const std::optional<DesktopOffers>& desktop,
                                                     bool wayland_display_named, const Warnings& warnings);

}  // namespace playkit::sdl
