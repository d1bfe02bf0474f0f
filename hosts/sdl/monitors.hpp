// The monitors of the desktop, as the desktop itself reports them, and which
// of them the toy goes on. On X11 one SDL display can span several monitors
// (one screen split by the desktop), so the X server's list comes first
// (see x11/x11_monitors.hpp). Program thread only.
#pragma once
#include <SDL_video.h>

#include <cstddef>
#include <vector>

#include "sdl/sdl_display.hpp"

namespace playkit::sdl {

struct Monitor {
    Area bounds;
    bool primary = false;
    // Whether SDL's own full-screen state fills exactly this monitor (an SDL
    // display with these bounds); if not, the window asks the window manager
    // for this monitor itself.
    bool sdl_display = false;
    // The monitor's number as the window manager counts them (X11's
    // Xinerama order), for the full-screen-monitors request.
    int index = 0;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// Every monitor, never none: those the window system `listed` when it
// listed any, else SDL's displays.
std::vector<Monitor> desktop_monitors(std::vector<Monitor> listed);

// The monitor holding the point (x, y), the smallest of those that do; else
// the one at the primary monitor's top left corner; else the first.
// `monitors` is not empty.
std::size_t monitor_at(const std::vector<Monitor>& monitors, int x, int y);

// Whether two areas share a pixel.
bool overlap(const Area& a, const Area& b);

// Whether monitor `i` shares a pixel with another monitor of a different area.
bool overlaps_another(const std::vector<Monitor>& monitors, std::size_t i);

// The monitors a cover goes on while the toy is on monitor `toy`: every one
// that shares no pixel with the toy's (a cover on a monitor that spans,
// mirrors or overlaps the toy's would lie over the toy), each area once.
std::vector<std::size_t> monitors_to_cover(const std::vector<Monitor>& monitors, std::size_t toy);

// The monitor the pointer is on, as monitor_at.
std::size_t monitor_under_pointer(const std::vector<Monitor>& monitors);

// The monitor holding the centre of a window, as monitor_at.
std::size_t monitor_of_window(const std::vector<Monitor>& monitors, SDL_Window* window);

}  // namespace playkit::sdl
