// A picture as a plain value: its size and one colour index per pixel.
// The drawing primitives work on it with no host and no program around them.
#pragma once
#include <cstdint>
#include <vector>

#include "playkit/points.hpp"

namespace playkit {

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height) : m_width(width), m_height(height), m_pixels(std::size_t(width) * height, 0) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    std::uint8_t at(int x, int y) const { return m_pixels[std::size_t(y) * m_width + x]; }
    void set(int x, int y, std::uint8_t colour) { m_pixels[std::size_t(y) * m_width + x] = colour; }
    // Sets a pixel if it lies on the picture; drawing off the picture is clipped.
    void plot(int x, int y, std::uint8_t colour)
    {
        if (contains(x, y))
            set(x, y, colour);
    }
    void fill(std::uint8_t colour) { m_pixels.assign(m_pixels.size(), colour); }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    std::vector<std::uint8_t>& pixels() { return m_pixels; }
    friend bool operator==(const Framebuffer&, const Framebuffer&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace playkit
