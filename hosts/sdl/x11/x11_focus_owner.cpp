// The focus's owner; see x11_focus_owner.hpp.
#include "sdl/x11/x11_focus_owner.hpp"

#include <X11/Xatom.h>

#include <algorithm>

namespace playkit::sdl {

namespace {

// Empty when the property is absent or not exactly one 32-bit CARDINAL, so callers can tell a
// window that names no process from one that names another.
std::optional<long> window_pid(Display* display, Window window, Atom pid_atom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    // Success alone proves nothing: Xlib also returns it for a missing property or another type,
    // hence the further tests. Xlib hands format 32 items over as longs, whatever the width of
    // long, which is why the data is read through a long pointer.
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// The most shown of the process's windows below `window`.
ProcessWindow window_below(Display* display, Window window, long pid, Atom pid_atom, int levels)
{
    Window top = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // Fails when the window was destroyed since its parent listed it; it then counts as having
    // nothing below.
    if (!XQueryTree(display, window, &top, &parent, &children, &count))
        return ProcessWindow::none;
    ProcessWindow found = ProcessWindow::none;
    for (unsigned int i = 0; i < count && found != ProcessWindow::shown; ++i) {
        ProcessWindow here = ProcessWindow::none;
        XWindowAttributes attributes{};
        // An empty optional equals no pid, so a window naming no process is searched below, as is
        // one naming another process. A window naming `pid` is judged by itself, and its children
        // are not visited.
        if (window_pid(display, children[i], pid_atom) == pid) {
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state != IsUnmapped)
                here = attributes.map_state == IsViewable ? ProcessWindow::shown : ProcessWindow::mapped;
        } else if (levels > 1) {
            here = window_below(display, children[i], pid, pid_atom, levels - 1);
        }
        found = std::max(found, here);
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

ProcessWindow window_of_process(const X11Window& any, long pid)
{
    Display* display = any.display;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    // With 3, the root's children are visited at level 3, theirs at 2 and the next at 1, where the
    // descent stops.
    return window_below(display, DefaultRootWindow(display), pid, pid_atom, 3);
}

bool focus_in_process(const X11Window& any, long pid)
{
    Display* display = any.display;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    if (focus == None || focus == PointerRoot || focus == root)
        return false;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    // The focus may be on a window inside the program's top-level one.
    for (Window window = focus; window != None && window != root;) {
        // The nearest window that names a process decides; ancestors further up are not asked.
        if (const std::optional<long> owner = window_pid(display, window, pid_atom))
            return *owner == pid;
        Window parent = None, top = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &top, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        window = parent;
    }
    return false;  // a window that names no process: not one of SDL's
}

}  // namespace playkit::sdl
