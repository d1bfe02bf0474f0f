// The host's X11 error handler.
#include "sdl/x11/x11_errors.hpp"

#include <X11/Xlib.h>

namespace playkit::sdl {

namespace {

int ignore_error(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

void ignore_x11_errors()
{
    XSetErrorHandler(ignore_error);
}

}  // namespace playkit::sdl
