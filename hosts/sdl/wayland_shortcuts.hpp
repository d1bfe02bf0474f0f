// The toy's own connection to a Wayland desktop's registry: what the desktop
// offers, and on a native window the keyboard-shortcuts inhibitor, held by
// the host rather than by SDL so that the desktop's active/inactive answers
// reach it. The inhibitor is made once and kept for the whole run: the
// desktop makes it active whenever the window has the keyboard focus, so a
// key pressed as the focus comes back is already held. Program thread only;
// its events are read when SDL reads the display's.
#pragma once
#include <memory>
#include <optional>

#include "sdl/wayland_hold_report.hpp"

struct wl_display;
struct wl_surface;

namespace playkit::sdl {

class WaylandShortcuts {
public:
    // Lists the desktop's offers on `display` (SDL's connection) and asks
    // for the shortcuts inhibitor on `surface` when the desktop offers one.
    WaylandShortcuts(wl_display* display, wl_surface* surface);
    ~WaylandShortcuts();
    WaylandShortcuts(const WaylandShortcuts&) = delete;
    WaylandShortcuts& operator=(const WaylandShortcuts&) = delete;

    const DesktopOffers& offers() const { return m_offers; }
    // Takes the desktop's answers read since the last call.
    void dispatch();
    bool active() const { return m_active; }

    struct Objects;  // the protocol objects, and what their listeners write

private:
    wl_display* m_display;
    std::unique_ptr<Objects> m_objects;
    DesktopOffers m_offers;
    bool m_active = false;
};

// What the Wayland desktop named by WAYLAND_DISPLAY offers, through a short
// connection of the toy's own (for an X11 window on that desktop); nothing
// when no Wayland desktop answers.
std::optional<DesktopOffers> wayland_desktop_offers();

}  // namespace playkit::sdl
