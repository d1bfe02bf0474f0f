// Xlib's default error handler ends the process (status 1) on any error, such
// as the toy's window destroyed by another program, or a request to it that
// SDL still makes from its second connection afterwards. The host's handler
// ignores them: it notices a destroyed window from its event and ends
// through its normal exit. Set before SDL opens the display, so that SDL's
// own handler passes errors on to it and puts it back as SDL closes the
// display; it stays for the rest of the process. Program thread only.
#pragma once

namespace playkit::sdl {

void ignore_x11_errors();

}  // namespace playkit::sdl
