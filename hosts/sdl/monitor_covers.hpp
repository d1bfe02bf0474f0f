// A black borderless full-screen window on every monitor but the toy's, so
// that a child sees nothing else and the pointer (held in the toy's window)
// has nowhere else to go; keys typed into a cover go to the toy like any
// other. The covers follow monitors plugged in or removed while the toy runs.
// Program thread only.
#pragma once
#include <SDL_events.h>

#include <memory>
#include <string>
#include <vector>

#include "playkit/time.hpp"
#include "sdl/monitors.hpp"
#include "sdl/window_system.hpp"

namespace playkit::sdl {

class MonitorCovers {
public:
    // `system` lists the monitors and places the covers; it outlives them.
    // `kiosk`: the compositor shows only its newest window, stretched over
    // every monitor, so no cover is made (one would hide the toy).
    MonitorCovers(std::string_view title, WindowSystem& system, bool kiosk);
    ~MonitorCovers();
    MonitorCovers(const MonitorCovers&) = delete;
    MonitorCovers& operator=(const MonitorCovers&) = delete;

    // Covers every monitor but the one the toy's window is on.
    void cover(SDL_Window* toy);
    // Covers anew when the window system's monitors have changed, or when a
    // cover has gone (see take_window_event).
    void check(SDL_Window* toy, Ticks now);
    // A window event: true when it was for a cover (which it redraws, or
    // marks as gone when it was hidden or minimised).
    bool take_window_event(const SDL_WindowEvent& event);
    const std::vector<SDL_Window*>& windows() const { return m_windows; }

private:
    void clear();

    std::string m_title;
    bool m_covered = false;
    std::vector<Monitor> m_monitors;  // as last covered
    std::vector<SDL_Window*> m_windows;
    WindowSystem& m_system;
    bool m_kiosk;
    Ticks m_next_check{0};
    Ticks m_next_ask{0};
    bool m_gone = false;             // a cover was hidden, minimised or destroyed
    std::vector<Uint32> m_gone_ids;  // those covers' SDL window ids
    Ticks m_next_remake{0};
};

}  // namespace playkit::sdl
