// The chooser's picture: the five toys as pictures with their names, the
// chosen one framed, and the grown-ups' way out in small text, drawn in the
// toys' own 16 colours and 8x8 font onto a 640x480 image that the front end
// shows at 4:3, letterboxed in black. Pure: no window, no clock.
#pragma once
#include <array>
#include <cstddef>
#include <optional>

#include "chooser_state.hpp"
#include "playkit/screen.hpp"

namespace playkit::session {

inline constexpr int PICTURE_WIDTH = 640;
inline constexpr int PICTURE_HEIGHT = 480;
// Each toy's picture, at the 4:3 shape its own screen shows at.
inline constexpr int TOY_PICTURE_WIDTH = 160;
inline constexpr int TOY_PICTURE_HEIGHT = 120;

using ToyPictures = std::array<RgbImage, TOY_COUNT>;

// The toy whose picture or name is at (x, y) of the picture, if any.
std::optional<std::size_t> toy_at(int x, int y);

// The chooser as it stands; all black while it is blank. A picture of the
// wrong size is left out (its place stays the background).
RgbImage draw_chooser(const ChooserState& state, const ToyPictures& pictures);

}  // namespace playkit::session
