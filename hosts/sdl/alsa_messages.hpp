// ALSA's library prints its own lines on standard error for every failed
// opening of a sound device: where there is no sound device at all, eight
// lines each time SDL tries, about once a second while a toy plays. The host
// says once itself that there is no sound (with SDL's reason), so the
// library's own lines are turned off.
#pragma once

namespace playkit::sdl {

// Turns ALSA's library lines off for the rest of the program, where ALSA's
// library can be loaded; does nothing otherwise. Before the first audio call.
void silence_alsa_library_lines();

}  // namespace playkit::sdl
