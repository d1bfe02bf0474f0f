// The window system of SDL's Wayland driver: SDL's displays as the monitors,
// and the toy's own shortcuts inhibitor and pointer confinement
// (wayland_holds.hpp) followed against the focus of the toy's windows. Every
// hold found missing gets one line (warnings.hpp), and one more when it
// comes back; nothing is said where all is held. Shortcuts taken back by the
// desktop while the toy has the focus (Super+Escape on GNOME) are asked for
// again. SDL is never asked for the grabs here: a desktop ends a client that
// asks twice for the same window. No Wayland header here: the host sees only
// WindowSystem.
#pragma once
#include <memory>
#include <optional>

#include "sdl/window_system.hpp"

namespace playkit::sdl {

// `desktop`: what the desktop offers, as asked before SDL opened the display.
std::unique_ptr<WindowSystem> open_wayland_window_system(const std::optional<DesktopOffers>& desktop,
                                                         const Warnings& warnings);

}  // namespace playkit::sdl
