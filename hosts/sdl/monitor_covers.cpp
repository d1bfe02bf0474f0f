// The black covers over the other monitors.
#include "sdl/monitor_covers.hpp"

#include <SDL.h>

#include <algorithm>

#include "sdl/wayland_holds.hpp"
#include "sdl/x11_window.hpp"

namespace playkit::sdl {

namespace {

// How often the X server's monitor changes are looked for, and how often the
// monitors are asked for anyway: the X server announces a change of outputs,
// but not always a change of the monitors made of them.
constexpr Ticks WATCH_INTERVAL{TICKS_PER_SECOND / 10};
constexpr Ticks ASK_INTERVAL{TICKS_PER_SECOND};

void paint_black(SDL_Window* window)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

}  // namespace

MonitorCovers::MonitorCovers(std::string_view title, X11MonitorWatch* x11, bool kiosk)
    : m_title(std::string(title) + " (cover)"), m_watch(x11), m_kiosk(kiosk)
{
}

MonitorCovers::~MonitorCovers()
{
    clear();
}

void MonitorCovers::clear()
{
    for (SDL_Window* window : m_windows)
        SDL_DestroyWindow(window);
    m_windows.clear();
}

void MonitorCovers::cover(SDL_Window* toy)
{
    // No new window on a connection the desktop has closed: the run ends.
    // None in a kiosk: it would be its newest window, shown over every
    // monitor in front of the toy's (which covers them all there).
    if (m_kiosk || wayland_connection_lost(toy))
        return;
    std::vector<Monitor> monitors = desktop_monitors(m_watch);
    if (m_covered && monitors == m_monitors)
        return;
    clear();
    m_covered = true;
    m_monitors = monitors;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool wayland = driver && std::string_view(driver) == "wayland";
    const std::size_t toy_monitor = monitor_of_window(monitors, toy);
    const Area& toy_area = monitors[toy_monitor].bounds;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Area& area = monitors[i].bounds;
        if (i == toy_monitor || area == toy_area)
            continue;
        // On Wayland the cover is full-screen from its first showing: SDL
        // cannot place a window there, so a cover shown first as a plain
        // window lands on the toy's monitor, and SDL, making it full-screen
        // there, would minimise the toy's window to make way for it.
        const Uint32 full_screen = wayland ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        SDL_Window* window = SDL_CreateWindow(m_title.c_str(), area.x, area.y, area.width, area.height,
                                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | full_screen);
        if (!window)
            continue;
        m_windows.push_back(window);
        paint_black(window);
        if (!wayland)
            make_full_screen(window, monitors[i]);
        if (const std::optional<X11Window> x11 = x11_window(window)) {
            ask_window_state(*x11, true, "_NET_WM_STATE_ABOVE");
            // A window manager that places new windows by the focus (GNOME's
            // puts them on the toy's monitor) is told the cover's monitor.
            if (monitors[i].sdl_display)
                ask_full_screen_on(*x11, monitors[i].index);
        }
    }
    // The toy's window stays the one in front.
    SDL_RaiseWindow(toy);
}

void MonitorCovers::check(SDL_Window* toy, Ticks now)
{
    if (!m_watch || now < m_next_check)
        return;
    m_next_check = now + WATCH_INTERVAL;
    const bool announced = m_watch->changed();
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
    default: break;
    }
    return true;
}

}  // namespace playkit::sdl
