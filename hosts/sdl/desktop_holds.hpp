// What the desktop lets the toy hold beyond the window itself, checked once
// the first picture is up and followed while the toy runs: on a Wayland
// desktop the shortcuts inhibitor and the pointer confinement (held here,
// see wayland_holds.hpp), the keyboard focus and the screensaver; for an X11
// window on a Wayland desktop whether that desktop lets X11 windows keep the
// keyboard at all. Every hold found missing gets one line on standard error,
// and one more when it comes back; nothing is said where all is held.
// Shortcuts taken back by the desktop while the toy has the focus
// (Super+Escape on GNOME) are asked for again. Program thread only.
#pragma once
#include <SDL_video.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playkit/time.hpp"
#include "sdl/wayland/wayland_hold_report.hpp"

struct wl_surface;

namespace playkit::sdl {

class WaylandHolds;

// False on a native Wayland window, whose shortcuts inhibitor and pointer
// confinement DesktopHolds holds: SDL's grabs must not ask for a second one
// there (a desktop ends a client that asks twice for the same window).
bool grabs_through_sdl();

class DesktopHolds {
public:
    // `desktop` is what the Wayland desktop around the toy offers (nothing
    // on a plain X11 desktop), as asked before the window was opened.
    DesktopHolds(SDL_Window* window, std::string_view program, const std::optional<DesktopOffers>& desktop, Ticks now);
    ~DesktopHolds();
    DesktopHolds(const DesktopHolds&) = delete;
    DesktopHolds& operator=(const DesktopHolds&) = delete;

    // After every pump of SDL's events: takes the desktop's answers and says
    // so when the shortcuts, the pointer or the keyboard have stayed unheld
    // while the toy has (or had) the focus, and when they come back.
    void update(Ticks now);
    // The toy's other windows now (the covers of the other monitors): their
    // focus counts as the toy's, and on Wayland they hold the shortcuts too.
    void hold_windows(const std::vector<SDL_Window*>& others);

private:
    bool focused() const;

    SDL_Window* m_window;
    std::string m_program;
    struct Other {
        Uint32 id;            // never reused, unlike a window's address
        wl_surface* surface;  // on Wayland
    };
    std::vector<Other> m_others;
    std::unique_ptr<WaylandHolds> m_wayland;  // native Wayland only
    Compositor m_compositor = Compositor::unknown;
    HoldWatch m_shortcuts;
    HoldWatch m_pointer;
    HoldWatch m_keyboard;  // "active" while one of the toy's windows has the keyboard
    bool m_focused_once = false;
    bool m_pointer_impossible = false;  // said that the desktop cannot keep it
};

}  // namespace playkit::sdl
