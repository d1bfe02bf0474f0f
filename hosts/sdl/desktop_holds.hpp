// What the desktop lets the toy hold beyond the window itself, checked once
// the first picture is up and followed while the toy runs: on a Wayland
// desktop the shortcuts inhibitor and the pointer confinement (held here,
// see wayland_holds.hpp) and the screensaver; for an X11 window on a Wayland desktop whether that
// desktop lets X11 windows keep the keyboard at all. Every hold that is
// missing gets one line on standard error; nothing is said where all is
// held. Program thread only.
#pragma once
#include <SDL_video.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "playkit/time.hpp"
#include "sdl/wayland_hold_report.hpp"

struct wl_surface;

namespace playkit::sdl {

class WaylandHolds;

// False on a native Wayland window, whose shortcuts inhibitor and pointer
// confinement DesktopHolds holds: SDL's grabs must not ask for a second one
// there (a desktop ends a client that asks twice for the same window).
bool grabs_through_sdl();

class DesktopHolds {
public:
    DesktopHolds(SDL_Window* window, std::string_view program, Ticks now);
    ~DesktopHolds();
    DesktopHolds(const DesktopHolds&) = delete;
    DesktopHolds& operator=(const DesktopHolds&) = delete;

    // After every pump of SDL's events: takes the desktop's answers and says
    // so once if the shortcuts or the pointer have stayed unheld while the
    // toy has the focus.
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
    HoldWatch m_shortcuts;
    HoldWatch m_pointer;
    bool m_pointer_told = false;
};

}  // namespace playkit::sdl
