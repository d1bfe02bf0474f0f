// The holds on X11, taken with Xlib on SDL's own connection
// because SDL 2 neither checks that a grab was granted nor keeps it: the
// keyboard grab and the pointer grab (confined to the toy's window), the
// focus, and the window kept above others. Whatever takes them away (a window
// that opens above the toy, another program's grab, a window manager restart)
// is noticed from the X events and a slow check, and they are taken back at
// once and then retried until granted. Program thread only.
#pragma once
#include <SDL_syswm.h>

#include <memory>

#include "sdl/warnings.hpp"
#include "sdl/x11/x11_hold_report.hpp"
#include "sdl/x11/x11_window.hpp"

namespace playkit::sdl {

// How the desktop around an X11 window lets it keep what it holds.
struct X11Desktop {
    // Whether the toy can take the keyboard back once something took it
    // (not through sway's Xwayland; see X11HoldReport).
    bool takes_back = true;
    // Whether the toy may set the X focus itself besides asking the window
    // manager: KWin answers an X11 window that does with no active window
    // at all, and the keys then reach nobody.
    bool sets_focus = true;
    // Whether the toy grabs the pointer, confined to its window: KWin's
    // Xwayland, with two monitors, stops answering a toy that holds that
    // grab once another window has popped up (the toy then freezes). The
    // covers of the other monitors are the toy's own, so a pointer that
    // leaves its window finds nothing else there.
    bool grabs_pointer = true;
    // Whether WAYLAND_DISPLAY names a Wayland display (see is_xwayland).
    bool wayland_display_named = false;
};

class X11Holds {
public:
    // Nothing when the window is not an X11 one.
    // What is missing is said through `warnings`.
    static std::unique_ptr<X11Holds> attach(SDL_Window* window, const X11Desktop& desktop, Warnings warnings);
    ~X11Holds();
    X11Holds(const X11Holds&) = delete;
    X11Holds& operator=(const X11Holds&) = delete;

    // Takes everything now (the first time, also the "above" state).
    void take(Ticks now);
    // Takes back what is missing when a retry or the slow check is due.
    void check(Ticks now);
    // SDL saw the focus go (or come back): check at once.
    void focus_changed(Ticks now);
    // SDL has just let go of the grabs, as SDL 2 does at every change of
    // focus: grabs that were held are taken again before anything else
    // happens. Called from inside SDL's event pumping.
    void keep_grabs();
    // An X event from SDL's connection.
    void take_event(const XEvent& event, Ticks now);
    // Another program destroyed the toy's window.
    bool window_gone() const { return m_window_gone; }
    // Whether the keyboard grab was granted at the last asking.
    bool keyboard_held() const { return m_keyboard_held; }
    // From now on the grabs alone are kept: the focus and the front are no
    // longer asked for (the toy box's, while the window of the toy it
    // starts comes in front).
    void keep_grabs_only() { m_asks_focus = false; }

private:
    X11Holds(const X11Window& window, const X11Desktop& desktop, Warnings warnings);
    GrabAnswer grab_keyboard();
    GrabAnswer grab_pointer();
    bool has_focus(Window& focus) const;
    bool is_viewable() const;

    X11Window m_window;
    X11HoldReport m_report;
    Warnings m_warnings;
    bool m_taken = false;  // take has run
    bool m_all_held = false;
    bool m_keyboard_held = false;
    bool m_pointer_held = false;
    bool m_window_gone = false;
    bool m_xwayland = false;
    bool m_sets_focus = true;
    bool m_grabs_pointer = true;
    bool m_asks_focus = true;
    bool m_above_asked = false;         // of the present window manager
    Window m_parent = 0;                // the window manager's frame, or the root window
    unsigned long m_parent_serial = 0;  // the request that first asked for m_parent
    Ticks m_next_check{0};
    Ticks m_next_focus_request{0};
    std::string m_taken_by;  // what took the holds, not yet reported
};

}  // namespace playkit::sdl
