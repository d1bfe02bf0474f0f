// The lines for holds a desktop does not give; see wayland_hold_report.hpp.
#include "sdl/wayland/wayland_hold_report.hpp"

namespace playkit::sdl {

// Words the lines for holds a desktop does not give, and times when they are due. HoldWatch takes
// focus and active answers through its setters, which both pass through update to keep the start
// of the current unheld stretch. The two due_ methods then read that state and change it when they
// return true, so a caller has to act on that answer at once: the next call gives false.
std::vector<std::string> wayland_missing_hold_lines(const DesktopOffers& offers, bool screensaver_service)
{
    std::vector<std::string> lines;
    // A kiosk runs one program and has no shortcuts to hold.
    if (!offers.shortcuts_inhibit && offers.compositor != Compositor::kiosk)
        lines.push_back(
            "desktop shortcuts are not held: this desktop does not let a program keep them, so Alt+Tab "
            "and the logo key still work; stay near the child, or use a desktop that does (GNOME, KDE "
            "Plasma, sway)");
    // SDL holds the screensaver off through the session's screensaver
    // service where there is one, else through the Wayland idle inhibitor.
    if (!screensaver_service && !offers.idle_inhibit)
        lines.push_back(screensaver_not_held_line());
    return lines;
}

std::string screensaver_not_held_line()
{
    return "the screensaver is not held off: this desktop offers no way to, so the screen may blank "
           "or lock while the child plays; turn blanking off in its settings while the child plays";
}

std::string shortcuts_not_allowed_line(std::string_view program, Compositor compositor)
{
    std::string line = "desktop shortcuts are not held: the desktop has not allowed " + std::string(program) +
                       " to keep them, so Alt+Tab and the logo key still work";
    switch (compositor) {
    case Compositor::gnome:
        return line + "; choose Allow in GNOME's dialog (Super+Escape gives them back to you, and the toy asks again)";
    case Compositor::kwin:
    case Compositor::wlroots: return line + "; stay near the child";
    // Takes the kiosk as well as the unknown desktop.
    default: return line + "; if the desktop asks, choose Allow";
    }
}

std::string shortcuts_held_again_line()
{
    return "desktop shortcuts are held now";
}

std::string pointer_not_confined_line(bool offered, Compositor compositor)
{
    // Settled before the desktop is looked at: sway's configuration line helps only where the
    // protocol is offered.
    if (!offered)
        return "the mouse pointer is not kept in the toy: this desktop does not let a program keep it, so a click on "
               "another monitor or window can take the child out; use one monitor, or put the mouse away";
    std::string line =
        "the mouse pointer is not kept in the toy: the desktop has not confined it, so a click on "
        "another monitor or window can take the child out; ";
    if (compositor == Compositor::wlroots)
        return line + "on sway, add the line \"seat * pointer_constraint enable\" to its configuration";
    return line + "use one monitor, or put the mouse away";
}

std::string pointer_kept_again_line()
{
    return "the mouse pointer is kept in the toy now";
}

std::string keyboard_elsewhere_line()
{
    return "another window has the keyboard (a dialog, or a window that opened over the toy): this desktop does not "
           "let the toy take it, so keys reach that window; answer it, or click the toy";
}

std::string keyboard_back_line()
{
    return "the keyboard is back with the toy";
}

// The stretch starts at the first call that finds the window focused and the hold inactive. Later
// calls leave that time alone, so calling on every frame does not put the warning off; losing
// focus or gaining the hold clears it.
void HoldWatch::update(Ticks now)
{
    if (m_focused && !m_active) {
        if (!m_unheld_since) {
            m_unheld_since = now;
            // Taken once per stretch: false for a hold never given so far, true for one that was
            // active at some earlier time.
            m_lost_after_held = m_held_once;
        }
    } else {
        m_unheld_since.reset();
    }
}

void HoldWatch::set_focus(bool focused, Ticks now)
{
    m_focused = focused;
    update(now);
}

void HoldWatch::set_active(bool active, Ticks now)
{
    m_active = active;
    // Stays true from the first active answer on, through later losses of hold or focus.
    m_held_once = m_held_once || active;
    update(now);
}

bool HoldWatch::due_warning(Ticks now)
{
    // With GRACE at one second, a stretch begun at tick t is not due at t + GRACE - 1 and is due
    // at t + GRACE. A warning already said blocks the next until due_back has answered it.
    if (m_warned || !m_unheld_since || now - *m_unheld_since < GRACE)
        return false;
    m_warned = true;
    return true;
}

bool HoldWatch::due_back()
{
    // Focus plays no part: losing it after a warning does not count as the hold's return, only an
    // active answer does. Clearing m_warned lets a later loss be warned of again.
    if (!m_warned || !m_active)
        return false;
    m_warned = false;
    return true;
}

}  // namespace playkit::sdl
