// Whose window has the X input focus, by the process id the window (or the
// top-level window it is in) names in _NET_WM_PID: how the toy box tells its
// toy's window in front from the focus gone anywhere else. Program thread only.
#pragma once
#include "sdl/x11/x11_window.hpp"

namespace playkit::sdl {

// Whether the focus is on a window of process `pid` (false on no window, or
// on one that names no process: SDL names it on every window it makes).
bool focus_in_process(const X11Window& any, long pid);

}  // namespace playkit::sdl
