// See x11_front_hand_over.hpp.
#include "sdl/x11/x11_front_hand_over.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace playkit::sdl {

namespace {

struct PropertyOf {
    Window window;
    Atom atom;
};

// XCheckIfEvent calls this while it walks the event queue, so it must not call Xlib itself.
Bool is_change_of(Display* /*display*/, XEvent* event, XPointer wanted)
{
    const auto* of = reinterpret_cast<const PropertyOf*>(wanted);
    return event->type == PropertyNotify && event->xproperty.window == of->window && event->xproperty.atom == of->atom
               ? True
               : False;
}

}  // namespace

std::uint32_t x11_server_time(const X11Window& window)
{
    PropertyOf of{window.window, XInternAtom(window.display, "_PLAYKIT_TIME", False)};
    // SDL listens for property changes on its windows; a zero-length append
    // changes nothing but is announced with the server's time.
    XChangeProperty(window.display, window.window, of.atom, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
    // The server handles requests in order, so the announcement has been read into the queue by
    // the time this returns. False keeps the queued events, which SDL still needs.
    XSync(window.display, False);
    XEvent event{};
    // Gives up after 20 looks about 1 ms apart, so a server that announces nothing delays the
    // caller by some 20 ms plus the round trips.
    for (int tries = 0; tries < 20; ++tries) {
        if (XCheckIfEvent(window.display, &event, is_change_of, reinterpret_cast<XPointer>(&of)))
            return std::uint32_t(event.xproperty.time);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        XSync(window.display, False);
    }
    return 0;
}

bool apply_front_hand_over(const X11Window& window, const FrontHandOver& hand_over)
{
    Display* display = window.display;
    XWindowAttributes attributes{};
    // A window of another screen, or none, would be no parent (the host's
    // error handler ignores the error of a missing one).
    const bool transient = hand_over.starter_window != 0 &&
                           XGetWindowAttributes(display, hand_over.starter_window, &attributes) != 0 &&
                           attributes.root == DefaultRootWindow(display);
    if (transient)
        XSetTransientForHint(display, window.window, hand_over.starter_window);
    // Format 8 counts bytes, so the size is passed without a terminating null.
    if (!hand_over.startup_id.empty())
        XChangeProperty(display, window.window, XInternAtom(display, "_NET_STARTUP_ID", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(hand_over.startup_id.data()),
                        int(hand_over.startup_id.size()));
    // Zero stands for a time that could not be read. Written to the property, it would ask the
    // window manager not to focus the new window.
    if (hand_over.user_time != 0) {
        // Xlib reads format 32 data as an array of long, so the 32-bit time is widened first; a
        // pointer to the narrower value would let Xlib read past it where long has 64 bits.
        const long time = long(hand_over.user_time);
        XChangeProperty(display, window.window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&time), 1);
    }
    XFlush(display);
    return transient;
}

void end_transient(const X11Window& window)
{
    // Deleting a property the window does not have is no error, so this also holds for a window
    // never made transient.
    XDeleteProperty(window.display, window.window, XA_WM_TRANSIENT_FOR);
    XFlush(window.display);
}

}  // namespace playkit::sdl
