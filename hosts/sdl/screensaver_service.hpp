// Whether the session's message bus has a screensaver service, through which
// SDL holds the screensaver off before it tries anything else. Program
// thread only; asked once, after the first picture is up.
#pragma once

namespace playkit::sdl {

// False when there is no session bus, or nothing owns the service's name.
// Never starts a bus: without a bus address in the environment or the
// user's bus socket, the answer is false at once.
bool screensaver_service_present();

}  // namespace playkit::sdl
