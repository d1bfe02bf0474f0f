// The length of a host's wait in the milliseconds its platform waits in (an
// SDL event wait, a browser's timer).
#pragma once
#include "playkit/time.hpp"

namespace playkit {

// Whole milliseconds from `now` to `when`, rounded down; 0 when it has
// passed, and at most 1000 s (a wait that long is asked again anyway).
int milliseconds_until(Ticks now, Ticks when);

}  // namespace playkit
