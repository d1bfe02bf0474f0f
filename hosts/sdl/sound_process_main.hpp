// The toy's sound process: the one process that calls into SDL's audio.
// The toy starts it (sound_process.hpp) and asks it to open and close the
// device; the device's callback here asks the toy for every buffer and plays
// what comes back. Calls into a sound library can wait on a server for good;
// here such a wait holds only this process, which the toy ends and starts
// anew, so the toy never waits with it and a fresh start finds a new server.
#pragma once

namespace playkit::sdl {

// Whether the program was started as the toy's sound process.
bool started_as_sound_process(int argc, char** argv);
// Runs it to the end (the toy's sockets closed); the program's status.
int run_sound_process();

}  // namespace playkit::sdl
