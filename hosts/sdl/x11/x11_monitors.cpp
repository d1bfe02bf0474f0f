// RandR monitors and Xinerama heads, on a connection of our own: SDL's is
// not to be had before its first window, and its events are SDL's.
#include "sdl/x11/x11_monitors.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace playkit::sdl {

namespace {

// Lists the monitors as rectangles on the desktop and tells when they have changed, over one
// private connection that the watch opens and closes. A listing asks RandR first and turns to
// Xinerama when that yields nothing; both leave out areas without width or height. Changes come as
// events selected once at opening, and asking about them empties the queue, so an announcement
// counts for one call only.
std::vector<Monitor> randr_monitors(Display* display)
{
    std::vector<Monitor> monitors;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // Version 1.5 gives 105 and passes; 1.4 gives 104, and the empty list sends the caller on to
    // Xinerama.
    if (!XRRQueryExtension(display, &event_base, &error_base) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
        return monitors;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!info)
        return monitors;
    // The index kept is the place in the server's list, so a skipped entry leaves a gap: with the
    // second of three empty, 0 and 2 remain.
    for (int i = 0; i < count; ++i)
        if (info[i].width > 0 && info[i].height > 0)
            monitors.push_back(
                Monitor{Area{info[i].x, info[i].y, info[i].width, info[i].height}, info[i].primary != 0, false, i});
    XRRFreeMonitors(info);
    return monitors;
}

std::vector<Monitor> xinerama_heads(Display* display)
{
    std::vector<Monitor> monitors;
    int event_base = 0, error_base = 0;
    if (!XineramaQueryExtension(display, &event_base, &error_base) || !XineramaIsActive(display))
        return monitors;
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    if (!heads)
        return monitors;
    // Xinerama marks no head as primary, so the first one stands in for it.
    for (int i = 0; i < count; ++i)
        if (heads[i].width > 0 && heads[i].height > 0)
            monitors.push_back(Monitor{Area{heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height}, i == 0,
                                       false, heads[i].screen_number});
    XFree(heads);
    return monitors;
}

}  // namespace

struct X11MonitorWatch::Connection {
    Display* display = nullptr;
    int randr_event_base = 0;
};

std::unique_ptr<X11MonitorWatch> X11MonitorWatch::open()
{
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display)
        return nullptr;
    int error_base = 0;
    // Without RandR there is no watch at all, so the Xinerama heads serve only where RandR is
    // present but too old or lists nothing. The connection struct does not close its display
    // itself, hence the explicit close.
    if (!XRRQueryExtension(connection->display, &connection->randr_event_base, &error_base)) {
        XCloseDisplay(connection->display);
        return nullptr;
    }
    XRRSelectInput(connection->display, DefaultRootWindow(connection->display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XFlush(connection->display);
    return std::unique_ptr<X11MonitorWatch>(new X11MonitorWatch(std::move(connection)));
}

X11MonitorWatch::X11MonitorWatch(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) {}

X11MonitorWatch::~X11MonitorWatch()
{
    XCloseDisplay(m_connection->display);
}

std::vector<Monitor> X11MonitorWatch::monitors()
{
    std::vector<Monitor> monitors = randr_monitors(m_connection->display);
    if (monitors.empty())
        monitors = xinerama_heads(m_connection->display);
    return monitors;
}

bool X11MonitorWatch::changed()
{
    bool changed = false;
    // XPending reads what has arrived without waiting, and XNextEvent cannot block while something
    // is queued.
    while (XPending(m_connection->display) > 0) {
        XEvent event;
        XNextEvent(m_connection->display, &event);
        XRRUpdateConfiguration(&event);
        // RandR's events are numbered from its base upwards. Core events such as MappingNotify,
        // which reach every client unasked, have lower numbers and do not count as a change.
        changed = changed || event.type >= m_connection->randr_event_base;
    }
    return changed;
}

}  // namespace playkit::sdl
