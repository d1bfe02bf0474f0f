// The one-toy lock handed down by the toy box that started the toy. The toy
// box holds the lock for its whole run and answers the later starts itself;
// the toy it starts inherits the lock's descriptor, named in the variable
// PLAYKIT_TOY_BOX_LOCK, and so neither takes the lock nor answers for it.
// Program thread only; the variables are read before the window opens.
#pragma once

namespace playkit::sdl {

// The descriptor `value` (the variable's, or null) names: 1 to 4 digits, not
// a standard stream; -1 when it names none. The variable `variable` is taken
// out of the environment either way.
int named_descriptor(const char* variable, const char* value);

// Whether `value` (the variable's, or null) names an open descriptor of a
// file locked by this very open file (flock is granted again to the open
// file that holds it, and refused to any other). The descriptor is then kept
// for the run and closed on any later exec, and the variable is taken out of
// the environment, so that nothing the toy starts inherits either.
bool holds_handed_lock(const char* value);

// The toy box passes on a later start's request to come to the front through
// a pipe whose reading end the toy inherits, named in the variable
// PLAYKIT_TOY_BOX_FRONT: a byte for each request.
//
// The descriptor `value` names when it is a pipe's (-1 otherwise), made
// non-blocking and closed on any later exec; the variable is taken out of
// the environment.
int handed_front_requests(const char* value);
// Whether a request came on `fd` since the last call; never waits.
bool handed_front_asked(int fd);

}  // namespace playkit::sdl
