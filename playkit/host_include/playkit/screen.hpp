// The screen as the library keeps it: the mode, the picture (pixels in the
// graphics modes, character cells in the text mode) and the colour settings.
// The host reads it to show a frame; `generation` changes whenever it does.
#pragma once
#include <cstdint>
#include <vector>

#include "playkit/framebuffer.hpp"

namespace playkit {

enum class ScreenMode : std::uint8_t { text = 0, four_colour = 1, two_colour = 2, two_colour_tall = 4 };

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

inline constexpr int TEXT_ROWS = 25;

struct Screen {
    ScreenMode mode = ScreenMode::text;
    int text_columns = 80;         // 40 or 80 in the text mode; fixed by the graphics modes
    Framebuffer pixels;            // graphics modes only
    std::vector<TextCell> cells;   // text mode only, TEXT_ROWS × text_columns
    int background = 0;            // four-colour mode: the colour shown by colour 0
    int palette = 1;               // four-colour mode: 0 or 1
    bool legend_shown = true;      // the function-key legend on row 25
    std::uint64_t generation = 0;  // bumped by every change

    bool is_graphics() const { return mode != ScreenMode::text; }
    // The number of text columns of the current mode.
    int columns() const;
    // Pixel height of one text row (8, or 16 in the 400-line mode).
    int cell_height() const { return mode == ScreenMode::two_colour_tall ? 16 : 8; }
    int highest_colour() const;
    int default_foreground() const;
    // The shape of one pixel as the drawing services take it, height over
    // width in 1/256 steps: 213/256 in the four-colour mode and the 400-line
    // mode, 107/256 in the 640x200 mode.
    float pixel_aspect() const { return mode == ScreenMode::two_colour ? 107.0f / 256 : 213.0f / 256; }
    void changed() { ++generation; }
    friend bool operator==(const Screen&, const Screen&) = default;
};

// The standard 16-colour set as 0xRRGGBB.
inline constexpr std::uint32_t STANDARD_COLOURS[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Which of the 16 standard colours a screen colour number shows in this mode.
int shown_colour(const Screen& screen, int colour);

// The screen as an RGB image, one pixel per screen pixel (8×8 per text cell).
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width × height × 3
};
RgbImage render_rgb(const Screen& screen);

}  // namespace playkit
