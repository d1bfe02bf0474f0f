// The black covers over the other monitors.
#include "sdl/monitor_covers.hpp"

#include <SDL.h>

#include <algorithm>

namespace playkit::sdl {

namespace {

// How often the window system's monitor changes are looked for, and how
// often the monitors are asked for anyway: the X server announces a change
// of outputs, but not always a change of the monitors made of them.
constexpr Ticks WATCH_INTERVAL{TICKS_PER_SECOND / 10};
constexpr Ticks ASK_INTERVAL{TICKS_PER_SECOND};
// A cover gone is made again at the next check, but not more often than
// this: a desktop that hid every new cover would otherwise get a new one at
// every pump.
constexpr Ticks REMAKE_GAP{TICKS_PER_SECOND / 5};

void paint_black(SDL_Window* window)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

}  // namespace

MonitorCovers::MonitorCovers(std::string_view title, WindowSystem& system, bool kiosk)
    : m_title(std::string(title) + " (cover)"), m_system(system), m_kiosk(kiosk)
{
}

MonitorCovers::~MonitorCovers()
{
    clear();
}

void MonitorCovers::clear()
{
    for (SDL_Window* window : m_windows) {
        // SDL would wait for ever for the unmapping of a cover another
        // program has destroyed.
        if (std::find(m_gone_ids.begin(), m_gone_ids.end(), SDL_GetWindowID(window)) != m_gone_ids.end())
            m_system.settle_destroyed_window(window);
        SDL_DestroyWindow(window);
    }
    m_windows.clear();
    m_gone_ids.clear();
}

void MonitorCovers::cover(SDL_Window* toy)
{
    // No new window on a connection the desktop has closed: the run ends.
    // None in a kiosk: it would be its newest window, shown over every
    // monitor in front of the toy's (which covers them all there).
    if (m_kiosk || m_system.connection_lost(toy))
        return;
    std::vector<Monitor> monitors = m_system.monitors();
    if (m_covered && monitors == m_monitors)
        return;
    clear();
    m_covered = true;
    m_monitors = monitors;
    const std::size_t toy_monitor = monitor_of_window(monitors, toy);
    for (const std::size_t i : monitors_to_cover(monitors, toy_monitor)) {
        const Area& area = monitors[i].bounds;
        const Uint32 flags = m_system.cover_flags(overlaps_another(monitors, i));
        SDL_Window* window = SDL_CreateWindow(m_title.c_str(), area.x, area.y, area.width, area.height,
                                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | flags);
        if (!window)
            continue;
        m_windows.push_back(window);
        paint_black(window);
        if ((flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_TOOLTIP)) == 0)
            m_system.make_full_screen(window, monitors[i]);
        m_system.place_cover(window, monitors[i]);
    }
    // The toy's window stays the one in front.
    SDL_RaiseWindow(toy);
}

void MonitorCovers::check(SDL_Window* toy, Ticks now)
{
    if (m_gone && now >= m_next_remake) {
        m_gone = false;
        m_covered = false;
        m_next_remake = now + REMAKE_GAP;
        cover(toy);
        return;
    }
    if (!m_system.watches_monitors() || now < m_next_check)
        return;
    m_next_check = now + WATCH_INTERVAL;
    const bool announced = m_system.monitors_changed();
    if (announced || now >= m_next_ask) {
        m_next_ask = now + ASK_INTERVAL;
        cover(toy);
    }
}

bool MonitorCovers::take_window_event(const SDL_WindowEvent& event)
{
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [&](SDL_Window* window) { return SDL_GetWindowID(window) == event.windowID; });
    // A close request for a cover is the desktop's, as for the toy's window.
    if (found == m_windows.end() || event.event == SDL_WINDOWEVENT_CLOSE)
        return false;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: paint_black(*found); break;
    // Destroyed, unmapped or minimised by another program or the window
    // manager: the monitor shows the desktop again until it is made anew.
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        m_gone = true;
        m_gone_ids.push_back(event.windowID);
        break;
    default: break;
    }
    return true;
}

}  // namespace playkit::sdl
