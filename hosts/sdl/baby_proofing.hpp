// Baby-proofing: while the toy runs it holds the keyboard grab (so Alt+Tab,
// the logo key and the desktop's shortcuts come to the toy as keys), confines
// and hides the mouse, and holds off the screensaver and display sleep. On
// X11 the grabs, the focus and the window's place above the others are taken
// back whenever something takes them (see x11_holds.hpp); elsewhere SDL holds
// them while the window has the focus. Everything is given back when the
// guard goes, and the desktop also drops it by itself if the process dies, so
// nothing can stay stuck. Program thread only.
#pragma once
#include <SDL_events.h>
#include <SDL_video.h>

#include <memory>

#include "playkit/time.hpp"

struct SDL_SysWMmsg;

namespace playkit::sdl {

class X11Holds;
struct X11Desktop;

// The hints the guard relies on; set before the video subsystem starts.
void set_guard_hints();

class BabyProofing {
public:
    // `x11`: what the desktop lets the toy's X11 window do (see x11_holds.hpp).
    BabyProofing(SDL_Window* window, const X11Desktop& x11, Ticks now);
    ~BabyProofing();
    BabyProofing(const BabyProofing&) = delete;
    BabyProofing& operator=(const BabyProofing&) = delete;

    // The window has gained or lost the focus: take the holds (again), and
    // say once on standard error when they cannot be had.
    void focus_gained(Ticks now);
    void focus_lost(Ticks now);
    // Takes back what is missing when that is due; called at every pump.
    void check(Ticks now);
    // A window-system event (on X11, every X event SDL reads).
    void take_system_event(const SDL_SysWMmsg& message, Ticks now);
    // Another program destroyed the toy's window.
    bool window_gone() const;

private:
    static int watch_event(void* guard, SDL_Event* event);

    SDL_Window* m_window;
    std::unique_ptr<X11Holds> m_x11;  // on X11 only
    bool m_grab_reported = false;
};

}  // namespace playkit::sdl
