// The touch exit on the chooser's picture, once a finger has been seen (a
// chooser never touched looks as it always did): the grey X in the top right
// corner, its countdown while held, a line saying what to do, and while they
// are up the numbered targets still to tap with the line that asks for them.
#pragma once
#include "playkit/screen.hpp"
#include "touch_exit.hpp"

namespace playkit::session {

void draw_touch_exit(RgbImage& chooser, const TouchExit& exit);

}  // namespace playkit::session
