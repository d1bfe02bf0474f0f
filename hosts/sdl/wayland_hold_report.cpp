// The lines for holds a desktop does not give; see wayland_hold_report.hpp.
#include "sdl/wayland_hold_report.hpp"

namespace playkit::sdl {

// Words the warnings for holds a desktop does not give, and times when a hold that should be there
// counts as missing. What the desktop's offers alone show becomes lines at once, shortcuts before
// screensaver; refusals that show only at run time have lines of their own. HoldWatch pairs the
// window's focus with the hold's state: both setters feed update(), which keeps the moment a
// focused window was first without the hold, and due_warning() measures from it.
std::vector<std::string> missing_hold_lines(WindowPath path, const DesktopOffers& offers)
{
    std::vector<std::string> lines;
    // Leaves before an offer is read, so offers left at their defaults bring no warning on this
    // path.
    if (path == WindowPath::x11)
        return lines;
    if (path == WindowPath::wayland && !offers.shortcuts_inhibit)
        lines.push_back(
            "desktop shortcuts are not held: this desktop does not let a program keep them, so Alt+Tab "
            "and the logo key still work; stay near the child, or use a desktop that does (GNOME, KDE "
            "Plasma, sway)");
    if (path == WindowPath::xwayland && !offers.xwayland_grab)
        lines.push_back(
            "desktop shortcuts are not held: this desktop does not let X11 programs keep them, so Alt+Tab "
            "and the logo key still work; leave SDL_VIDEODRIVER unset so that the toy runs natively on "
            "Wayland");
    // SDL holds the screensaver off through the session's screensaver
    // service where there is one, else through the Wayland idle inhibitor,
    // which only a native window can hold.
    const bool idle_held = offers.screensaver_service || (path == WindowPath::wayland && offers.idle_inhibit);
    if (!idle_held) {
        // Without a screensaver service but with an idle inhibitor, a wayland window already
        // counts as held above, so only xwayland can gain from the advice to run natively.
        if (path == WindowPath::xwayland && offers.idle_inhibit)
            lines.push_back(
                "the screensaver is not held off: an X11 program cannot hold off this desktop's, so the "
                "screen may blank or lock while the child plays; leave SDL_VIDEODRIVER unset so that the "
                "toy runs natively on Wayland");
        else
            lines.push_back(
                "the screensaver is not held off: this desktop offers no way to, so the screen may blank "
                "or lock while the child plays; turn blanking off in its settings while the child plays");
    }
    return lines;
}

std::string shortcuts_not_allowed_line(std::string_view program)
{
    return "desktop shortcuts are not held: the desktop has not allowed " + std::string(program) +
           " to keep them; if it asks, choose Allow (the choice is remembered; on GNOME, Super+Escape gives the "
           "shortcuts back to you)";
}

std::string pointer_not_confined_line(bool offered)
{
    if (!offered)
        return "the mouse pointer is not kept in the toy: this desktop does not let a program keep it, so a click on "
               "another monitor or window can take the child out; use one monitor, or put the mouse away";
    return "the mouse pointer is not kept in the toy: the desktop has not confined it, so a click on another monitor "
           "or window can take the child out; on sway, add the line \"seat * pointer_constraint enable\" to its "
           "configuration";
}

void HoldWatch::update(Ticks now)
{
    if (m_focused && !m_active) {
        // Keeps the first moment: a repeated set_focus(true) must not restart the grace, or
        // frequent calls would put the warning off for ever.
        if (!m_unheld_since)
            m_unheld_since = now;
    } else {
        // Losing the focus or gaining the hold ends the spell, so the next one gets a full GRACE.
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
    update(now);
}

bool HoldWatch::due_warning(Ticks now)
{
    // Exactly GRACE after the start is already due. A true answer uses the warning up, so the
    // caller must act on it.
    if (m_warned || !m_unheld_since || now - *m_unheld_since < GRACE)
        return false;
    m_warned = true;
    return true;
}

}  // namespace playkit::sdl
