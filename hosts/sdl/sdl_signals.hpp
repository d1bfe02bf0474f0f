// SIGINT and SIGTERM as a request to close, caught from the first moment of
// start-up. SDL would install its own handlers only inside SDL_Init, so a
// signal that came while the process loaded or SDL started killed the toy
// with the default action instead of ending it cleanly. Ours are installed
// as the host opens, before SDL starts, and SDL is told to leave them alone.
// (A signal while the loader still maps SDL's libraries, before any code of
// the program runs, can only have the default action.)
//
// A caught signal only sets a flag, which the host takes as a close request
// at its next pump (every wait wakes at least every 128 ms to pump); a
// second signal is one more close request. A signal the process was started
// with ignored (a background job of a script) stays ignored, as for any
// program.
#pragma once

namespace playkit::sdl {

// Installs the handlers; call before SDL_Init. Calling it again re-arms them.
void catch_quit_signals();
// A caught SIGINT or SIGTERM has asked the program to end.
bool quit_signal_received();

}  // namespace playkit::sdl
