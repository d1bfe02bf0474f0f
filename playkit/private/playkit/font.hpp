// The 8x8 character font of the graphics modes' text (glyph c, row r at c * 8 + r).
#pragma once
#include <cstdint>

namespace playkit {
extern const std::uint8_t font_8x8[256 * 8];
}
