// What a Wayland desktop lets the toy hold, and the line a parent reads for
// each hold it does not: the desktop's shortcuts (Alt+Tab, the logo key), the
// mouse pointer and the screensaver. Plain values and a small state machine,
// so that every desktop's case is testable without one. (What an X11 window
// on such a desktop is told is X11's: x11/xwayland_hold_lines.hpp.)
// Program thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playkit/time.hpp"
#include "sdl/wayland/desktop_offers.hpp"

namespace playkit::sdl {

// The lines for the holds the desktop cannot give a native window at all,
// known as soon as its offers are; nothing where all can be held.
// `screensaver_service`: whether the session's message bus has one
// (screensaver_service.hpp), through which SDL holds the screensaver off
// before it tries the desktop's idle inhibitor.
std::vector<std::string> wayland_missing_hold_lines(const DesktopOffers& offers, bool screensaver_service);

// The line for a screensaver nothing on the desktop can hold off.
std::string screensaver_not_held_line();

// The line for a shortcuts inhibitor the desktop has not (or no longer)
// made active while the toy has the focus, with that desktop's own remedy
// (GNOME asks the parent first, and Super+Escape gives the shortcuts back).
std::string shortcuts_not_allowed_line(std::string_view program, Compositor compositor);
// The line for shortcuts held again after that.
std::string shortcuts_held_again_line();

// The line for a pointer the desktop does not confine to the toy's window:
// `offered` tells a desktop that cannot (false) from one that did not.
std::string pointer_not_confined_line(bool offered, Compositor compositor);
std::string pointer_kept_again_line();

// The line for the keyboard with another window (a dialog, one that popped
// up), which a native Wayland window cannot take, and the line for its return.
std::string keyboard_elsewhere_line();
std::string keyboard_back_line();

// Follows a hold's active/inactive answers (a shortcuts inhibitor's, a
// pointer confinement's) against the window's focus. A desktop makes them
// active only while the window has the keyboard focus, a moment after it gets
// it; one still not active GRACE after the focus came (or made inactive while
// the focus stays) is not held. Says so then, and again once it is held.
class HoldWatch {
public:
    static constexpr Ticks GRACE{TICKS_PER_SECOND};

    void set_focus(bool focused, Ticks now);
    void set_active(bool active, Ticks now);
    // True once, when the hold has gone unheld for GRACE while focused.
    bool due_warning(Ticks now);
    // True once after a warning, when the hold is active again.
    bool due_back();
    // Whether the hold had been active before it went missing this time.
    bool lost_after_held() const { return m_lost_after_held; }

private:
    bool m_focused = false;
    bool m_active = false;
    bool m_warned = false;  // said missing, not yet said back
    bool m_held_once = false;
    bool m_lost_after_held = false;
    std::optional<Ticks> m_unheld_since;  // focused and not active since then
    void update(Ticks now);
};

}  // namespace playkit::sdl
