// Which of SDL's video drivers the host asks for, and what a parent reads
// when no display can be opened. Plain functions of the environment's
// values, so that every case is testable without a display.
#pragma once
#include <string>
#include <string_view>

#include "sdl/wayland/wayland_compositor.hpp"

namespace playkit::sdl {

// SDL's driver list when the user did not name one, the path that holds on
// each desktop first: on GNOME and KWin an X11 window through their Xwayland
// (it keeps every shortcut, Super+Escape included, with no dialog a child
// could answer), the native window next; on every other Wayland desktop the
// native window first (sway gives an X11 window no keyboard), X11 next; on
// X11 only X11. All end with the console's driver. Drivers that show nothing
// on a screen are never tried.
std::string video_driver_order(const char* wayland_display, const char* display, Compositor compositor);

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
