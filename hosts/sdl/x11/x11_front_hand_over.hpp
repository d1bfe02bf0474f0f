// The hand-over to the front on X11 (see front_hand_over.hpp), both ways: the
// starter reads the X server's time for it, and the started program's first
// window is given, before it is mapped, what the starter passed. Window
// managers let a new window take the focus from the focused one when it is
// that one's transient or its user time is later than that one's last input
// (GNOME's would otherwise open it behind a full-screen window and only
// announce it). Program thread only.
#pragma once
#include <cstdint>

#include "sdl/front_hand_over.hpp"
#include "sdl/x11/x11_window.hpp"

namespace playkit::sdl {

// The X server's time now, read through a property change on the window
// (the one event taken out of SDL's queue is that change's own); 0 when it
// does not come.
std::uint32_t x11_server_time(const X11Window& window);

// Gives the unmapped window what was handed over: WM_TRANSIENT_FOR the
// starter's window (only when that window exists), _NET_STARTUP_ID the
// startup id, _NET_WM_USER_TIME its time. Whether it was made a transient.
bool apply_front_hand_over(const X11Window& window, const FrontHandOver& hand_over);

// Makes the window a transient no more, once it is in front, for a window
// manager that refuses a transient the full-screen state (xfwm4 does).
void end_transient(const X11Window& window);

}  // namespace playkit::sdl
