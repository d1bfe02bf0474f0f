// The picture the page puts on its canvas: the screen as RGBA bytes, kept in
// one buffer from frame to frame so that the page can read them straight out
// of the module's memory, and the box of the pixels that changed since the
// frame before, so that only those go onto the canvas. Pure; built natively
// too, for its tests.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "playkit/screen.hpp"

namespace playkit::web {

// A box of pixels: left, top, width and height.
struct ChangedBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ChangedBox&, const ChangedBox&) = default;
};

class RgbaFrame {
public:
    // Draws `screen` into the frame; gives the box that holds every pixel
    // that changed (the whole frame when its size changed), or nothing when
    // none did.
    std::optional<ChangedBox> update(const Screen& screen);

    // width × height pixels, 4 bytes each (red, green, blue, 255), row by row.
    const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(m_pixels.data()); }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    // Sets pixel `at` to `value`, widening the box of changes when it differs.
    void put(int x, int y, std::uint32_t value);

    std::vector<std::uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    int m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;  // the changes so far, inclusive
};

}  // namespace playkit::web
