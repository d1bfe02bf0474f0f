// The monitor list: the window system's when it has one, else SDL's displays.
#include "sdl/monitors.hpp"

#include <SDL.h>

#include <utility>

namespace playkit::sdl {

namespace {

// Each entry keeps its SDL display number as its index, so when a display is skipped for failing
// or having empty bounds, index and position in the list differ.
std::vector<Monitor> sdl_displays()
{
    std::vector<Monitor> monitors;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
            continue;
        monitors.push_back(Monitor{Area{bounds.x, bounds.y, bounds.w, bounds.h}, display == 0, true, display});
    }
    return monitors;
}

}  // namespace

std::vector<Monitor> desktop_monitors(std::vector<Monitor> listed)
{
    std::vector<Monitor> displays = sdl_displays();
    std::vector<Monitor> monitors = std::move(listed);
    if (monitors.empty())
        monitors = displays;
    // Callers use the result of monitor_at as an index without checking, so the list must hold at
    // least one entry.
    if (monitors.empty())
        monitors.push_back(Monitor{Area{0, 0, 640, 480}, true, true, 0});
    for (Monitor& monitor : monitors) {
        monitor.sdl_display = false;
        for (const Monitor& display : displays)
            monitor.sdl_display = monitor.sdl_display || display.bounds == monitor.bounds;
    }
    return monitors;
}

std::size_t monitor_at(const std::vector<Monitor>& monitors, int x, int y)
{
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Area& a = monitors[i].bounds;
        // Right and bottom edges are exclusive: with two 1920-wide monitors side by side, x = 1920
        // belongs to the second alone.
        if (x >= a.x && y >= a.y && x - a.x < a.width && y - a.y < a.height)
            return i;
    }
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary)
            return i;
    return 0;
}

std::size_t monitor_under_pointer(const std::vector<Monitor>& monitors)
{
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return monitor_at(monitors, x, y);
}

std::size_t monitor_of_window(const std::vector<Monitor>& monitors, SDL_Window* window)
{
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    // The centre decides for a window across two monitors: at x = 1900 and 200 wide, it counts as
    // at 2000.
    return monitor_at(monitors, x + width / 2, y + height / 2);
}

}  // namespace playkit::sdl
