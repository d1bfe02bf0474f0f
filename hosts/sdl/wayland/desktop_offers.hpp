// What a Wayland desktop offers the toy, as its registry lists it: learnt
// once before SDL opens a display (window_system.hpp's DesktopAround), read
// by the window systems for what they can hold there. A plain value.
#pragma once
#include "sdl/wayland/wayland_compositor.hpp"

namespace playkit::sdl {

struct DesktopOffers {
    bool shortcuts_inhibit = false;  // zwp_keyboard_shortcuts_inhibit_manager_v1
    bool idle_inhibit = false;       // zwp_idle_inhibit_manager_v1
    // An X11 window may keep the keyboard: GNOME's and KWin's Xwayland, or
    // one that lists zwp_xwayland_keyboard_grab_manager_v1.
    bool xwayland_grab = false;
    bool pointer_constraints = false;  // zwp_pointer_constraints_v1
    bool seat = false;                 // wl_seat: a keyboard and a mouse can reach the toy
    Compositor compositor = Compositor::unknown;
};

}  // namespace playkit::sdl
