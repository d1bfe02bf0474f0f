// X11's monitors: RandR 1.5 monitors (what the desktop shows as monitors,
// including a screen split with `xrandr --setmonitor`), else the Xinerama
// heads.
// Program thread only.
#pragma once
#include <memory>
#include <vector>

#include "sdl/monitors.hpp"

namespace playkit::sdl {

// A connection of its own to the X display SDL uses, which lists the monitors
// and tells when they have changed.
class X11MonitorWatch {
public:
    // Nothing when the display cannot be opened.
    static std::unique_ptr<X11MonitorWatch> open();
    ~X11MonitorWatch();
    X11MonitorWatch(const X11MonitorWatch&) = delete;
    X11MonitorWatch& operator=(const X11MonitorWatch&) = delete;

    // The monitors; none when the server tells of none.
    std::vector<Monitor> monitors();
    // Whether a change has been announced since the last call; never blocks.
    bool changed();

private:
    struct Connection;
    explicit X11MonitorWatch(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};

}  // namespace playkit::sdl
