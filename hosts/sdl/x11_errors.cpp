// The error trap.
#include "sdl/x11_errors.hpp"

namespace playkit::sdl {

namespace {

int ignore_error(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : m_display(display)
{
    // Xlib keeps one error handler for the whole process, so nested traps must end in reverse
    // order of making.
    m_previous = XSetErrorHandler(ignore_error);
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

}  // namespace playkit::sdl
