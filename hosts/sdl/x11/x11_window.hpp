// What the SDL host asks of X11 for its windows directly, where SDL 2 does not
// ask it: the window manager's "above" and full-screen-on-this-monitor
// states, activation, Xwayland's permission to grab, and window titles.
// Program thread only.
#pragma once
#include <SDL_video.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace playkit::sdl {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

// The X11 window of an SDL window; nothing on any other window system.
std::optional<X11Window> x11_window(SDL_Window* window);

// Asks the window manager to add (or remove) a state such as
// "_NET_WM_STATE_ABOVE" to a mapped window.
void ask_window_state(const X11Window& window, bool add, const char* state);

// Whether the window manager shows the window in that state.
bool has_window_state(const X11Window& window, const char* state);

// Asks the window manager for full-screen on the monitor `monitor` (counted
// as Xinerama counts them), for screens that SDL sees as one display.
void ask_full_screen_on(const X11Window& window, int monitor);

// Asks the window manager to raise and focus the window, as a pager would
// (window managers grant that where they refuse an application).
void ask_activation(const X11Window& window);

// Whether the X server is Xwayland; `wayland_display_named`: whether
// WAYLAND_DISPLAY names a Wayland display around it.
bool is_xwayland(Display* display, bool wayland_display_named);

// Tells Xwayland's compositor that the window may grab the keyboard; without
// it GNOME's refuses the grab.
void send_may_grab_keyboard(const X11Window& window);

// Readies SDL to destroy a window that another program has already
// destroyed: SDL 2 waits for the window's unmapping, which would never come.
void settle_destroyed_window(const X11Window& window);

// Whether a window itself carries this process's id (_NET_WM_PID); its
// children are not looked at: the focus it is asked about rests on client
// windows.
bool is_own_window(Display* display, Window window);

// The title of a window (or of the first of its children with one); empty
// when it has none.
std::string window_title(Display* display, Window window);

}  // namespace playkit::sdl
