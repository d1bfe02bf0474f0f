// The monitor list: the window system's when it has one, else SDL's displays.
#include "sdl/monitors.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace playkit::sdl {

namespace {

// Builds the list of monitors and answers which of them holds a point, the pointer or a window,
// and which get a cover. desktop_monitors hands out a list with at least one entry, and the other
// functions work on such a list. Their answers are positions in the vector passed in, so they mean
// nothing for a list fetched later. No state is kept between calls.
std::vector<Monitor> sdl_displays()
{
    std::vector<Monitor> monitors;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
            continue;
        // The index is SDL's own number, so after a skipped display it differs from the position
        // in the list.
        monitors.push_back(Monitor{Area{bounds.x, bounds.y, bounds.w, bounds.h}, display == 0, true, display});
    }
    return monitors;
}

// In pixels; wide enough for any two monitors' sides multiplied.
long long area_of(const Area& a)
{
    return static_cast<long long>(a.width) * a.height;
}

}  // namespace

std::vector<Monitor> desktop_monitors(std::vector<Monitor> listed)
{
    std::vector<Monitor> displays = sdl_displays();
    std::vector<Monitor> monitors = std::move(listed);
    if (monitors.empty())
        monitors = displays;
    if (monitors.empty())
        monitors.push_back(Monitor{Area{0, 0, 640, 480}, true, true, 0});
    for (Monitor& monitor : monitors) {
        // Worked out afresh whatever the entry said before: with no SDL display at all, the
        // 640x480 monitor ends up false.
        monitor.sdl_display = false;
        for (const Monitor& display : displays)
            monitor.sdl_display = monitor.sdl_display || display.bounds == monitor.bounds;
    }
    return monitors;
}

bool overlap(const Area& a, const Area& b)
{
    // Areas that only touch do not overlap: with widths of 1920 at x 0 and x 1920, the test 1920 <
    // 1920 fails.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::size_t monitor_at(const std::vector<Monitor>& monitors, int x, int y)
{
    // Of monitors that overlap (one spanning two outputs, a mirror larger
    // than its twin), the smallest holding the point: a window on it shows
    // on one output, all of it.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Area& a = monitors[i].bounds;
        const bool holds = x >= a.x && y >= a.y && x - a.x < a.width && y - a.y < a.height;
        // Of equal areas the first stays, so mirrored monitors give the lower position.
        if (holds && (!found || area_of(a) < area_of(monitors[*found].bounds)))
            found = i;
    }
    if (found)
        return *found;
    // The second search starts from a corner its own monitor holds, which ends the recursion as
    // long as the primary's bounds are not empty. It may still pick a smaller monitor lying over
    // that corner.
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary)
            return monitor_at(monitors, monitors[i].bounds.x, monitors[i].bounds.y);
    return 0;
}

bool overlaps_another(const std::vector<Monitor>& monitors, std::size_t i)
{
    const Area& area = monitors[i].bounds;
    // Equal bounds are passed over, which leaves out monitor `i` itself and its exact mirrors.
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const Monitor& other) { return other.bounds != area && overlap(other.bounds, area); });
}

std::vector<std::size_t> monitors_to_cover(const std::vector<Monitor>& monitors, std::size_t toy)
{
    std::vector<std::size_t> covered;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Area& area = monitors[i].bounds;
        // This drops the toy's own monitor too, as it overlaps itself.
        if (overlap(area, monitors[toy].bounds))
            continue;
        const bool twin = std::any_of(covered.begin(), covered.end(),
                                      [&](std::size_t other) { return monitors[other].bounds == area; });
        if (!twin)
            covered.push_back(i);
    }
    return covered;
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
    return monitor_at(monitors, x + width / 2, y + height / 2);
}

}  // namespace playkit::sdl
