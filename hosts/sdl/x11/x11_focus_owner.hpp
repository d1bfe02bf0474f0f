// Whose window has the X input focus, and whether a process still has a
// window, by the process id the window (or the top-level window it is in)
// names in _NET_WM_PID: how the toy box tells its toy's window in front from
// the focus gone anywhere else, and a toy whose window went from one whose
// window manager only handed the focus round. Program thread only.
#pragma once
#include "sdl/window_system.hpp"
#include "sdl/x11/x11_window.hpp"

namespace playkit::sdl {

// Whether the focus is on a window of process `pid` (false on no window, or
// on one that names no process: SDL names it on every window it makes).
bool focus_in_process(const X11Window& any, long pid);
// Whether process `pid` has a window shown, or mapped inside a window
// manager's frame that is not shown for the moment, or none. The top-level
// windows and the two levels of frames under them are looked at.
ProcessWindow window_of_process(const X11Window& any, long pid);

}  // namespace playkit::sdl
