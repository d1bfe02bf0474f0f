// Grabs, focus and "above" on X11; see x11_holds.hpp.
#include "sdl/x11/x11_holds.hpp"

#include <utility>

namespace playkit::sdl {

namespace {

// While everything is held, a slow check catches what no event told of.
constexpr Ticks HELD_CHECK{TICKS_PER_SECOND / 2};
// While something is missing, how often it is asked for again.
constexpr Ticks RETRY{TICKS_PER_SECOND / 20};
// Asking the window manager for the focus again sooner than this would only
// fight a window manager that keeps giving it elsewhere; the keyboard grab
// keeps the keys with the toy meanwhile.
constexpr Ticks FOCUS_REQUEST_GAP{TICKS_PER_SECOND / 10};

bool is_no_window(Display* display, Window focus)
{
    return focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
}

GrabAnswer answer(int status)
{
    switch (status) {
    case GrabSuccess: return GrabAnswer::granted;
    case AlreadyGrabbed:
    case GrabFrozen: return GrabAnswer::held_by_other;
    case GrabNotViewable: return GrabAnswer::not_viewable;
    default: return GrabAnswer::refused;
    }
}

}  // namespace

std::unique_ptr<X11Holds> X11Holds::attach(SDL_Window* window, const X11Desktop& desktop, Warnings warnings)
{
    const std::optional<X11Window> x11 = x11_window(window);
    if (!x11)
        return nullptr;
    return std::unique_ptr<X11Holds>(new X11Holds(*x11, desktop, std::move(warnings)));
}

X11Holds::X11Holds(const X11Window& window, const X11Desktop& desktop, Warnings warnings)
    : m_window(window),
      m_report(desktop.takes_back),
      m_warnings(std::move(warnings)),
      m_xwayland(is_xwayland(window.display, desktop.wayland_display_named)),
      m_sets_focus(desktop.sets_focus),
      m_grabs_pointer(desktop.grabs_pointer)
{
    Window root = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Events made before the server answered this query are already in its
    // answer: see take_event.
    m_parent_serial = NextRequest(m_window.display);
    if (XQueryTree(m_window.display, m_window.window, &root, &m_parent, &children, &count) && children)
        XFree(children);
}

X11Holds::~X11Holds()
{
    if (m_window_gone)
        return;
    XUngrabKeyboard(m_window.display, CurrentTime);
    XUngrabPointer(m_window.display, CurrentTime);
    // Carried out before anything else is said: the toy box tells its toy
    // to take the grabs right after.
    XSync(m_window.display, False);
}

GrabAnswer X11Holds::grab_keyboard()
{
    // Keys typed into the toy's other windows (the black covers) stay theirs,
    // so owner events; every other key comes to the toy's window.
    return answer(XGrabKeyboard(m_window.display, m_window.window, True, GrabModeAsync, GrabModeAsync, CurrentTime));
}

GrabAnswer X11Holds::grab_pointer()
{
    const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    return answer(XGrabPointer(m_window.display, m_window.window, True, mask, GrabModeAsync, GrabModeAsync,
                               m_window.window, None, CurrentTime));
}

bool X11Holds::has_focus(Window& focus) const
{
    int revert = 0;
    focus = None;
    XGetInputFocus(m_window.display, &focus, &revert);
    return focus == m_window.window;
}

bool X11Holds::is_viewable() const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_window.display, m_window.window, &attributes) && attributes.map_state == IsViewable;
}

void X11Holds::take(Ticks now)
{
    if (m_window_gone)
        return;
    if (!m_taken) {
        m_taken = true;
        if (m_xwayland)
            send_may_grab_keyboard(m_window);
    }
    // Asked of every window manager once. Some keep full-screen windows in
    // a layer of their own above the others and refuse it.
    if (!m_above_asked) {
        m_above_asked = true;
        if (!has_window_state(m_window, "_NET_WM_STATE_ABOVE"))
            ask_window_state(m_window, true, "_NET_WM_STATE_ABOVE");
    }
    HoldAttempt attempt;
    attempt.keyboard = grab_keyboard();
    attempt.pointer = m_grabs_pointer ? grab_pointer() : GrabAnswer::granted;
    if (attempt.keyboard == GrabAnswer::held_by_other && m_report.held_once() && m_taken_by.empty())
        m_taken_by = program_took();
    // The focus is fought for only while the keyboard is the toy's: a second
    // toy waiting for the grab must not take the focus from the first.
    Window focus = None;
    bool focused = has_focus(focus);
    if (!focused && m_asks_focus && attempt.keyboard == GrabAnswer::granted && now >= m_next_focus_request) {
        // The toy's own covers on other monitors take nothing away, nor does
        // a focus on no window at all (what a window manager leaves as it
        // goes: its letting go of the window is told instead).
        if (m_report.held_once() && m_taken_by.empty() && !is_own_window(m_window.display, focus) &&
            !is_no_window(m_window.display, focus))
            m_taken_by = window_took(window_title(m_window.display, focus));
        m_next_focus_request = now + FOCUS_REQUEST_GAP;
        // Asked as a pager asks (x11_window.hpp), not as SDL_RaiseWindow
        // asks, for an application: KWin's focus-stealing prevention refuses
        // an application's request, and on KWin, where the toy must only ask
        // (X11Desktop::sets_focus), this is the one way back. Measured with a
        // window of another program mapped over the toy, on one monitor and
        // on two: through KWin's Xwayland the focus came back 12 times of 12
        // (median 7 ms), with SDL_RaiseWindow 0 of 12 within 2 s (and 0 of 6
        // with a key pressed in the toy just before); through GNOME's
        // Xwayland, openbox and xfwm4, where the toy also sets the focus,
        // both came back every time alike (medians 0-8 ms).
        ask_activation(m_window);
        // Set on the connection the checks run on, and only while the window
        // is viewable: for any other window the request is an X error. Kept
        // over SDL_SetWindowInputFocus, which in its place failed the
        // keep-keys end-to-end test once in 7 runs (the toy under openbox did
        // not end on the window manager's close request after its restart),
        // where this passed 8 of 8.
        if (m_sets_focus && is_viewable())
            XSetInputFocus(m_window.display, m_window.window, RevertToParent, CurrentTime);
        focused = has_focus(focus);
    }
    attempt.taken_by = std::move(m_taken_by);
    m_taken_by.clear();
    const std::string line = m_report.after_attempt(attempt, now);
    if (!line.empty())
        m_warnings.say(line);
    m_keyboard_held = attempt.keyboard == GrabAnswer::granted;
    m_pointer_held = attempt.pointer == GrabAnswer::granted;
    m_all_held = m_keyboard_held && m_pointer_held && (focused || !m_asks_focus);
    m_next_check = now + (m_all_held ? HELD_CHECK : RETRY);
    XFlush(m_window.display);
}

void X11Holds::check(Ticks now)
{
    if (m_taken && now >= m_next_check)
        take(now);
}

void X11Holds::focus_changed(Ticks now)
{
    if (m_taken)
        take(now);
}

void X11Holds::keep_grabs()
{
    if (m_window_gone)
        return;
    if (m_keyboard_held)
        m_keyboard_held = grab_keyboard() == GrabAnswer::granted;
    if (m_pointer_held && m_grabs_pointer)
        m_pointer_held = grab_pointer() == GrabAnswer::granted;
    XFlush(m_window.display);
}

void X11Holds::take_event(const XEvent& event, Ticks now)
{
    switch (event.type) {
    case DestroyNotify:
        if (event.xdestroywindow.window == m_window.window)
            m_window_gone = true;
        break;
    case ReparentNotify:
        // Taken out of a window manager's frame: that window manager has
        // gone (a restart), and the grabs went with the window's visibility.
        // Put into a frame from the root window is only a window manager
        // taking the window on, as at the start. The window manager's first
        // reparenting is often still queued when the parent is first asked
        // for (its serial is older than the query's): the parent it names
        // is the one already known, and nothing has happened since.
        if (event.xreparent.window != m_window.window || event.xreparent.serial < m_parent_serial ||
            event.xreparent.parent == m_parent)
            break;
        if (m_taken && m_report.held_once() && m_taken_by.empty() && m_parent != 0 &&
            m_parent != DefaultRootWindow(m_window.display))
            m_taken_by = window_manager_took();
        m_parent = event.xreparent.parent;
        m_above_asked = false;
        m_next_check = now;
        break;
    case UnmapNotify:
        if (event.xunmap.window == m_window.window)
            m_next_check = now;
        break;
    case MapNotify:
        if (event.xany.window == m_window.window && m_taken)
            take(now);
        break;
    case FocusOut:
        // Our own grab ended, or the focus went elsewhere while we held it.
        if (event.xfocus.window == m_window.window && m_taken)
            m_next_check = now;
        break;
    default: break;
    }
}

}  // namespace playkit::sdl
