// Client messages to the window manager (EWMH) and to Xwayland.
#include "sdl/x11/x11_window.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace playkit::sdl {

namespace {

// Talks to the window manager and Xwayland in plain Xlib on the connection the window handle
// carries. Requests go out as client messages to the root window and bring no answer, so whether
// one was granted shows only in properties read afterwards. The readers check a property's type
// and format before using its bytes, then free them. Nothing here flushes: a message can stay in
// Xlib's buffer until the caller flushes or makes a call that waits for a reply.
constexpr long STATE_REMOVE = 0;
constexpr long STATE_ADD = 1;
constexpr long SOURCE_APPLICATION = 1;
constexpr long SOURCE_PAGER = 2;

void send_to_root(const X11Window& window, const char* message, const long (&data)[5])
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.window;
    event.xclient.message_type = XInternAtom(window.display, message, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    // The window manager selects substructure redirection on the root window, so this mask is what
    // brings the message to it.
    XSendEvent(window.display, DefaultRootWindow(window.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

std::string title_of(Display* display, Window window)
{
    std::string title;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The length counts 32-bit units, so at most 1024 bytes are read; a longer title is cut there,
    // possibly inside a character.
    if (XGetWindowProperty(display, window, net_name, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == utf8 && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    // The older WM_NAME is passed on as stored, with no conversion to UTF-8.
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

}  // namespace

std::optional<X11Window> x11_window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return X11Window{info.info.x11.display, info.info.x11.window};
}

void ask_window_state(const X11Window& window, bool add, const char* state)
{
    const long atom = long(XInternAtom(window.display, state, False));
    send_to_root(window, "_NET_WM_STATE", {add ? STATE_ADD : STATE_REMOVE, atom, 0, SOURCE_APPLICATION, 0});
}

bool has_window_state(const X11Window& window, const char* state)
{
    const Atom wanted = XInternAtom(window.display, state, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads at most 64 states; one listed beyond them would be reported as absent.
    if (XGetWindowProperty(window.display, window.window, XInternAtom(window.display, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            // Xlib hands out format 32 data as an array of longs, even where a long has 64 bits,
            // so stepping by Atom is right.
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count && !found; ++i)
                found = atoms[i] == wanted;
        }
        XFree(data);
    }
    return found;
}

void ask_full_screen_on(const X11Window& window, int monitor)
{
    // The four numbers name the monitors that bound the top, bottom, left and right edges; naming
    // one four times keeps the window to it. They go first, so they are known when full-screen is
    // asked for.
    send_to_root(window, "_NET_WM_FULLSCREEN_MONITORS", {monitor, monitor, monitor, monitor, SOURCE_APPLICATION});
    ask_window_state(window, true, "_NET_WM_STATE_FULLSCREEN");
}

void ask_activation(const X11Window& window)
{
    send_to_root(window, "_NET_ACTIVE_WINDOW", {SOURCE_PAGER, CurrentTime, 0, 0, 0});
    XRaiseWindow(window.display, window.window);
}

bool is_xwayland(Display* display, bool wayland_display_named)
{
    // Xwayland names itself by an extension only from version 23; before,
    // a Wayland desktop around the X display is what tells.
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, "XWAYLAND", &opcode, &event, &error) || wayland_display_named;
}

void send_may_grab_keyboard(const X11Window& window)
{
    send_to_root(window, "_XWAYLAND_MAY_GRAB_KEYBOARD", {1, 0, 0, 0, 0});
}

bool is_own_window(Display* display, Window window)
{
    // The focus can be either of these values, which are no windows; asking for a property of one
    // would be an X error.
    if (window == None || window == PointerRoot)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool own = false;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        own = type == XA_CARDINAL && format == 32 && count == 1 &&
              *reinterpret_cast<const unsigned long*>(data) == static_cast<unsigned long>(getpid());
        XFree(data);
    }
    return own;
}

void settle_destroyed_window(const X11Window& window)
{
    XEvent event{};
    event.xunmap.type = UnmapNotify;
    event.xunmap.display = window.display;
    event.xunmap.event = window.window;
    event.xunmap.window = window.window;
    // The event goes to the head of Xlib's local queue, not to the server, so it helps only on
    // SDL's own connection and only if nothing reads it before SDL's wait does.
    XPutBackEvent(window.display, &event);
}

std::string window_title(Display* display, Window window)
{
    if (window == None || window == PointerRoot)
        return {};
    std::string title = title_of(display, window);
    if (!title.empty())
        return title;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Looks one level down only, in stacking order from the bottom, which finds the client's title
    // when the window given is a frame directly around it.
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
        for (unsigned int i = 0; i < count && title.empty(); ++i)
            title = title_of(display, children[i]);
        XFree(children);
    }
    return title;
}

}  // namespace playkit::sdl
