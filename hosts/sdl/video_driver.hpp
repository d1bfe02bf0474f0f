// What a parent reads when SDL cannot start on a display, and the name the
// toy's windows go by. Plain functions of the environment's values, so that
// every case is testable without a display. (Which drivers SDL is asked for,
// and where it may not start, is window_system.hpp's.)
#pragma once
#include <string>
#include <string_view>

namespace playkit::sdl {

// The line for a Wayland desktop that offers no seat: nothing could type or
// point at the toy, and SDL cannot start there.
std::string no_seat_error(const char* wayland_display);

// The line a parent reads when SDL could not start any video driver, in
// plain words: which display was tried, and what to check. `chosen_driver`
// is SDL_VIDEODRIVER as the user set it (nullptr when unset).
std::string display_error(const char* display, const char* wayland_display, const char* chosen_driver);

// Names the window after the program, as its desktop entry (NAME.desktop) is
// named: the X11 WM_CLASS and the Wayland app id, so that the desktop knows
// it as that program and remembers what the parent allowed it. A name the
// user gave SDL in its environment is kept.
void name_window_class(std::string_view program);

}  // namespace playkit::sdl
