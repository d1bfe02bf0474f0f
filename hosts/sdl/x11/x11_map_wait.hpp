// Mapping the toy's window on X11 without SDL's wait for it. SDL 2 maps a
// window and then waits, with no time limit, for the server to say it is
// mapped; under a window manager that never answers the map request (or
// that missed it, starting up at the same moment) that wait never ends and
// no signal or key can end it. Here the map is asked for again every half
// second and given up after a few seconds. (A close request meanwhile ends
// the program at once: see sdl_signals.hpp.)
// Program thread only.
#pragma once
#include <chrono>

#include "sdl/x11/x11_window.hpp"

namespace playkit::sdl {

// Maps the window and waits until it is, at most `patience`; false when it
// is still not mapped then.
bool map_window(const X11Window& window, std::chrono::milliseconds patience);

}  // namespace playkit::sdl
