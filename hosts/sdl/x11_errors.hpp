// Xlib's default error handler ends the process (status 1) on any error, such
// as the toy's window destroyed by another program. While the trap stands,
// errors are ignored: the host notices a destroyed window from its
// event and ends through its normal exit. Program thread only.
#pragma once
#include <X11/Xlib.h>

namespace playkit::sdl {

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    // Takes in the errors of requests still under way, then puts the
    // previous handler back.
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

private:
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
};

}  // namespace playkit::sdl
