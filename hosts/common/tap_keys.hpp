// Taps as keys: a touch or a click on the picture becomes one key in the
// keyboard buffer, so that a toy played on a touch screen runs exactly as it
// does from a keyboard. Pure functions; hosts with a pointer call them.
#pragma once
#include <optional>

#include "playkit/framebuffer.hpp"
#include "playkit/keys.hpp"

namespace playkit {

// The key a tap gives where the program aims no taps: a printable character
// that every toy takes as "any key" and none takes as its grown-up's exit.
inline constexpr std::uint8_t TAP_CHARACTER = ' ';

// The key for a tap at `tap` on a picture of `width` × `height` pixels shown
// at 4:3. Without an origin it is TAP_CHARACTER; with one it is the keypad's
// direction key (Home, Up, PgUp, Left, Right, End, Down, PgDn) nearest to the
// tap's direction from the origin as seen on the screen, and keypad 5 for a
// tap on the origin itself.
Key key_for_tap(std::optional<Pixel> origin, Pixel tap, int width, int height);

}  // namespace playkit
