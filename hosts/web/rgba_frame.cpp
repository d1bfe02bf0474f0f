// The screen as RGBA pixels, redrawn in place. The graphics modes are read
// straight from the framebuffer's colour numbers, one pass and no picture in
// between; the text mode, which the toys show only briefly, goes through the
// library's RGB picture.
#include "web/rgba_frame.hpp"

#include <algorithm>
#include <array>
#include <bit>

namespace playkit::web {

namespace {

// A standard colour as the 32-bit word whose bytes in memory are red, green,
// blue and 255, as the canvas reads them.
std::uint32_t rgba_word(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const std::array<std::uint8_t, 4> bytes{red, green, blue, 255};
    return std::bit_cast<std::uint32_t>(bytes);
}

std::uint32_t rgba_of_standard(int colour)
{
    const std::uint32_t rgb = STANDARD_COLOURS[colour & 15];
    return rgba_word(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}

}  // namespace

void RgbaFrame::put(int x, int y, std::uint32_t value)
{
    std::uint32_t& pixel = m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
    if (pixel == value)
        return;
    pixel = value;
    m_left = std::min(m_left, x);
    m_right = std::max(m_right, x);
    m_top = std::min(m_top, y);
    m_bottom = std::max(m_bottom, y);
}

std::optional<ChangedBox> RgbaFrame::update(const Screen& screen)
{
    const int width = screen.is_graphics() ? screen.pixels.width() : screen.text_columns * 8;
    const int height = screen.is_graphics() ? screen.pixels.height() : TEXT_ROWS * 8;
    const bool resized = width != m_width || height != m_height;
    if (resized) {
        m_width = width;
        m_height = height;
        // A colour no screen shows (alpha 0), so that every pixel counts as changed.
        m_pixels.assign(std::size_t(width) * std::size_t(height), 0);
    }
    m_left = width;
    m_top = height;
    m_right = -1;
    m_bottom = -1;
    if (screen.is_graphics()) {
        std::array<std::uint32_t, 4> shown{};
        for (int colour = 0; colour < 4; ++colour)
            shown[std::size_t(colour)] = rgba_of_standard(shown_colour(screen, colour));
        const std::vector<std::uint8_t>& colours = screen.pixels.pixels();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = colours.data() + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                put(x, y, shown[row[x] & 3]);
        }
    } else {
        const RgbImage image = render_rgb(screen);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* rgb = &image.rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
                put(x, y, rgba_word(rgb[0], rgb[1], rgb[2]));
            }
    }
    if (m_right < m_left)
        return std::nullopt;
    return ChangedBox{m_left, m_top, m_right - m_left + 1, m_bottom - m_top + 1};
}

}  // namespace playkit::web
