// SIGINT, SIGTERM and SIGHUP (a terminal closed) as a request to close,
// caught from the first thing main does. SDL would install its own handlers only inside SDL_Init, so a signal
// that came while SDL started killed the toy with the default action
// instead of ending it cleanly; ours are installed first, and SDL is told to
// leave them alone. (A signal while the loader still maps SDL's libraries,
// before main begins, can only have the default action.)
//
// While the host opens (SDL starting, the window being made and mapped),
// calls into SDL or Xlib can wait for as long as a desktop service or the X
// server takes to answer, and nothing of the toy is on the screen or held
// yet: a signal then ends the program at once, with status 0. Once the host
// is open a caught signal only sets a flag, which the host takes as a close
// request at its next pump (a rest for time or for a key may wait its whole
// length in one call into SDL before that pump comes); a second signal is
// one more close request. Should the program still be
// running a second after the first (its thread stuck in a call that does not
// return), it ends then with status 0; the X server and the desktop's
// services give back what it held when its connections close.
//
// A signal the process was started with ignored (a background job of a
// script) stays ignored, as for any program.
#pragma once

namespace playkit::sdl {

// Installs the handlers, with the program in its opening; call first in main.
void catch_quit_signals();
// The host is open: from now on a signal is a close request.
void quit_signals_close_the_host();
// A caught SIGINT, SIGTERM or SIGHUP has asked the program to end.
bool quit_signal_received();

}  // namespace playkit::sdl
