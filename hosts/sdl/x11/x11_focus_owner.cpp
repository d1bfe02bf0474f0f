// The focus's owner; see x11_focus_owner.hpp.
#include "sdl/x11/x11_focus_owner.hpp"

#include <X11/Xatom.h>

namespace playkit::sdl {

namespace {

std::optional<long> window_pid(Display* display, Window window, Atom pid_atom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

}  // namespace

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
