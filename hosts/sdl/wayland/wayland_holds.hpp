// The toy's own objects on a Wayland desktop's connection: what the desktop
// offers, and on a native window the keyboard-shortcuts inhibitor and the
// pointer confinement, held by the host rather than by SDL so that the
// desktop's answers (active/inactive, confined/unconfined) reach it. Both are
// made once and kept for the whole run: the desktop makes them active
// whenever the window has the keyboard focus, so a key pressed as the focus
// comes back is already held. Program thread only; their events are read when
// SDL reads the display's.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "sdl/wayland/wayland_hold_report.hpp"

struct SDL_Window;
struct wl_display;
struct wl_surface;

namespace playkit::sdl {

class WaylandHolds {
public:
    // Lists the desktop's offers on `display` (SDL's connection) and asks
    // for what it offers of the two holds on `surface`.
    WaylandHolds(wl_display* display, wl_surface* surface);
    ~WaylandHolds();
    WaylandHolds(const WaylandHolds&) = delete;
    WaylandHolds& operator=(const WaylandHolds&) = delete;

    const DesktopOffers& offers() const { return m_offers; }
    // Takes the desktop's answers read since the last call.
    void dispatch();
    // Shortcuts held on the toy's other windows too (the black covers of the
    // other monitors): a click there gives one of them the focus, and the
    // keys typed then still go to the toy, never to the desktop.
    void hold_shortcuts_on(wl_surface* surface);
    void release_shortcuts_on(wl_surface* surface);
    // Every inhibitor made anew: a desktop that made them inactive for good
    // (GNOME on Super+Escape) asks the parent again.
    void ask_shortcuts_again();
    // Whether the desktop has closed SDL's connection (a protocol error):
    // nothing more may be asked of it.
    bool connection_lost() const;
    // Whether one of the inhibitors is active (the focused window's).
    bool shortcuts_active() const;
    // An activation token for another program's window to come in front,
    // asked with the window's surface and the last key's serial (when a key
    // came); nothing when the desktop offers none. Waits for the desktop's
    // answer.
    std::optional<std::string> activation_token();
    // Whether the seat has a pointer at all, and whether it is confined.
    bool has_pointer() const;
    bool pointer_confined() const { return m_pointer_confined; }

    struct Objects;  // the protocol objects, and what their listeners write

private:
    wl_display* m_display;
    std::unique_ptr<Objects> m_objects;
    DesktopOffers m_offers;
    bool m_pointer_confined = false;
};

// Whether the desktop has closed the connection of a native Wayland window
// (false for any other window): SDL would wait on it for ever, at full speed,
// for a new window's first answer.
bool wayland_connection_lost(SDL_Window* window);

// What the Wayland desktop named by WAYLAND_DISPLAY offers, through a short
// connection of the toy's own, before SDL opens any display; nothing when no
// Wayland desktop answers. `current_desktop` is XDG_CURRENT_DESKTOP.
std::optional<DesktopOffers> wayland_desktop_offers(const char* current_desktop);

}  // namespace playkit::sdl
