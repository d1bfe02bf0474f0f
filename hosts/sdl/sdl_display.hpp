// The full-screen window and how the screen's picture is drawn onto it: every
// mode fills the largest 4:3 area of the window, centred and letterboxed in
// black. The picture is scaled by whole numbers with nearest neighbours first
// (to the smallest size that covers the area), then smoothly to the exact size,
// so that no row or column shows thicker than its neighbours. Both steps are
// done in one pass over the window's surface. Program thread only.
#pragma once
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "playkit/screen.hpp"

namespace playkit::sdl {

class WindowSystem;

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

// The largest 4:3 area of a window, centred.
Area picture_area(int window_width, int window_height);

// Where one output row (or column) takes its colour from: a blend of two
// source rows, `weight` / 256 of the second one (0 when both are the same).
struct Sample {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t weight = 0;  // 0 to 255
    friend bool operator==(const Sample&, const Sample&) = default;
};

// Scaling `source` pixels to `target` pixels along one axis: nearest by the
// smallest whole number that reaches `target`, then linear to `target`.
std::vector<Sample> axis_samples(int source, int target);

class SdlDisplay {
public:
    // Opens the window over the whole monitor with these bounds, shown
    // through `system`; nothing (and a reason) when it cannot be had.
    static std::unique_ptr<SdlDisplay> open(std::string_view title, const Area& monitor, WindowSystem& system,
                                            std::string& error);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    SDL_Window* window() const { return m_window; }
    // Draws the screen onto the window and shows it.
    void show(const Screen& screen);
    // Draws a picture into the largest 4:3 area of `part` of the window
    // (where the window spans several monitors, the part on one of them),
    // black around it, and shows it.
    void show(const RgbImage& image, const Area& part);
    // Where show puts the picture within `part`.
    static Area picture_area_in(const Area& part);
    // The window's size in pixels as it draws.
    Area whole() const;
    // The window was resized or uncovered: the next show redraws it all.
    void invalidate() { m_whole_window = true; }
    // The display's refresh rate in frames per second.
    int refresh_rate() const { return m_refresh_rate; }

private:
    SdlDisplay(SDL_Window* window, int refresh_rate);
    void show_in(const RgbImage& image, SDL_Surface* surface, const Area& area);
    void scale_into(const RgbImage& image, SDL_Surface* target, const Area& area);

    SDL_Window* m_window = nullptr;
    int m_refresh_rate = 60;
    bool m_whole_window = true;
    SDL_Surface* m_last_surface = nullptr;
    // Tables for the last picture and area size, kept while they stay the same.
    int m_source_width = 0, m_source_height = 0, m_area_width = 0, m_area_height = 0;
    std::vector<Sample> m_columns, m_rows;
    std::vector<std::uint32_t> m_row_a, m_row_b;  // source rows scaled across
    SDL_Surface* m_staging = nullptr;             // for windows that are not 32-bit
};

}  // namespace playkit::sdl
