// The one entry of the five programs: a toy on the real host, full-screen on
// the desktop.
#pragma once
#include <string_view>

#include "playkit/playkit.hpp"

namespace playkit::sdl {

// Runs the toy's main routine under the program's name and returns the
// program's exit status: the toy's own, 1 when no display can be opened, 0
// when another toy already runs on the desktop (brought to the front instead).
int run_on_desktop(std::string_view toy_name, ToyMain toy_main);

}  // namespace playkit::sdl
