// The window, the 4:3 layout and the two-step scaling of the picture.
// Program thread only.
#include "sdl/sdl_display.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/letterbox.hpp"
#include "sdl/window_system.hpp"

namespace playkit::sdl {

namespace {

// How long the window manager may take to show the window.
constexpr std::chrono::milliseconds MAP_PATIENCE{3000};

}  // namespace

Area picture_area(int window_width, int window_height)
{
    const PictureSize size = largest_four_by_three(window_width, window_height);
    Area area;
    area.width = size.width;
    area.height = size.height;
    area.x = (window_width - area.width) / 2;
    area.y = (window_height - area.height) / 2;
    return area;
}

std::vector<Sample> axis_samples(int source, int target)
{
    std::vector<Sample> samples(std::size_t(std::max(target, 0)));
    if (source <= 0 || target <= 0)
        return samples;
    const std::int64_t factor = std::max<std::int64_t>(1, (target + source - 1) / source);
    const std::int64_t scaled = source * factor;  // the whole-number scaled size
    for (int out = 0; out < target; ++out) {
        // The centre of output pixel `out`, in 1/256 pixels of the scaled
        // picture, measured from the centre of its first pixel.
        const std::int64_t centre =
            std::max<std::int64_t>(0, (2 * out + 1) * scaled * 256 / (2 * std::int64_t(target)) - 128);
        const std::int64_t near = std::min(centre / 256, scaled - 1);
        const std::int64_t far = std::min(near + 1, scaled - 1);
        Sample& sample = samples[std::size_t(out)];
        sample.first = std::uint16_t(near / factor);
        sample.second = std::uint16_t(far / factor);
        sample.weight = sample.first == sample.second ? 0 : std::uint16_t(centre % 256);
        if (sample.weight == 0)
            sample.second = sample.first;
    }
    return samples;
}

namespace {

// a × (256 − w) / 256 + b × w / 256 in each of the four bytes.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    if (w == 0)
        return a;
    const std::uint32_t v = 256 - w;
    const std::uint32_t even = (((a & 0x00FF00FF) * v + (b & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    const std::uint32_t odd = ((((a >> 8) & 0x00FF00FF) * v + ((b >> 8) & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    return even | (odd << 8);
}

bool is_32_bit_bytes(const SDL_PixelFormat* format)
{
    const auto byte_mask = [](std::uint32_t mask) {
        return mask == 0xFF || mask == 0xFF00 || mask == 0xFF0000 || mask == 0xFF000000;
    };
    return format->BytesPerPixel == 4 && byte_mask(format->Rmask) && byte_mask(format->Gmask) &&
           byte_mask(format->Bmask);
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(std::string_view title, const Area& monitor, WindowSystem& system,
                                             std::string& error)
{
    const SDL_Rect bounds{monitor.x, monitor.y, monitor.width, monitor.height};
    const SDL_Point centre{monitor.x + monitor.width / 2, monitor.y + monitor.height / 2};
    const int display = std::max(0, SDL_GetPointDisplayIndex(&centre));
    SDL_DisplayMode mode{};
    int refresh_rate = 60;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        refresh_rate = mode.refresh_rate;
    // A borderless window over the whole monitor, made full-screen (see
    // make_full_screen) once the first frame is on it: created full-screen,
    // SDL would wait up to 100 ms for a window manager to confirm it before
    // anything could be drawn.
    // Made hidden and mapped here on X11, where SDL would wait for the map
    // with no time limit (see x11_map_wait.hpp).
    const std::string name(title);
    SDL_Window* window = SDL_CreateWindow(name.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!system.map_window(window, MAP_PATIENCE)) {
        error = "the window manager did not show the window within " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(MAP_PATIENCE).count()) + " s";
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_ShowWindow(window);  // on X11 already mapped: SDL does not wait
    // Asked for now, so that a toy that could not be seen never starts.
    if (!SDL_GetWindowSurface(window)) {
        const std::string reason = SDL_GetError();
        error = "cannot draw in the window" + (reason.empty() ? std::string() : " (" + reason + ")");
        if (std::getenv("SDL_FRAMEBUFFER_ACCELERATION"))
            error += "; unset SDL_FRAMEBUFFER_ACCELERATION to let the toy choose how it draws";
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(window, refresh_rate));
}

SdlDisplay::SdlDisplay(SDL_Window* window, int refresh_rate) : m_window(window), m_refresh_rate(refresh_rate) {}

SdlDisplay::~SdlDisplay()
{
    if (m_staging)
        SDL_FreeSurface(m_staging);
    SDL_DestroyWindow(m_window);
}

void SdlDisplay::show(const Screen& screen)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    if (surface != m_last_surface) {
        m_last_surface = surface;
        m_whole_window = true;
    }
    const Area area = picture_area(surface->w, surface->h);
    if (area.width <= 0 || area.height <= 0)
        return;
    const RgbImage image = render_rgb(screen);
    if (image.width != m_source_width || image.height != m_source_height || area.width != m_area_width ||
        area.height != m_area_height) {
        m_source_width = image.width;
        m_source_height = image.height;
        m_area_width = area.width;
        m_area_height = area.height;
        m_columns = axis_samples(image.width, area.width);
        m_rows = axis_samples(image.height, area.height);
    }

    if (m_whole_window) {
        // The black bars around the picture; the picture covers the rest.
        const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        const SDL_Rect bars[4] = {{0, 0, surface->w, area.y},
                                  {0, area.y + area.height, surface->w, surface->h - area.y - area.height},
                                  {0, area.y, area.x, area.height},
                                  {area.x + area.width, area.y, surface->w - area.x - area.width, area.height}};
        SDL_FillRects(surface, bars, 4, black);
    }
    if (is_32_bit_bytes(surface->format)) {
        scale_into(image, surface, area);
    } else {
        if (!m_staging || m_staging->w != area.width || m_staging->h != area.height) {
            if (m_staging)
                SDL_FreeSurface(m_staging);
            m_staging = SDL_CreateRGBSurfaceWithFormat(0, area.width, area.height, 32, SDL_PIXELFORMAT_XRGB8888);
            if (!m_staging)
                return;
        }
        scale_into(image, m_staging, Area{0, 0, area.width, area.height});
        SDL_Rect to{area.x, area.y, area.width, area.height};
        SDL_BlitSurface(m_staging, nullptr, surface, &to);
    }

    if (m_whole_window) {
        SDL_UpdateWindowSurface(m_window);
        m_whole_window = false;
    } else {
        const SDL_Rect rect{area.x, area.y, area.width, area.height};
        SDL_UpdateWindowSurfaceRects(m_window, &rect, 1);
    }
}

// Writes the picture scaled into `area` of a surface of four 8-bit channels.
void SdlDisplay::scale_into(const RgbImage& image, SDL_Surface* target, const Area& area)
{
    const SDL_PixelFormat* format = target->format;
    // The image's pixels packed in the target's format, one source row at a time.
    const auto pack_row = [&](int row, std::vector<std::uint32_t>& scaled) {
        scaled.resize(std::size_t(area.width));
        const std::uint8_t* rgb = image.rgb.data() + std::size_t(row) * std::size_t(image.width) * 3;
        const auto packed = [&](int column) {
            const std::uint8_t* p = rgb + std::size_t(column) * 3;
            return (std::uint32_t(p[0]) << format->Rshift) | (std::uint32_t(p[1]) << format->Gshift) |
                   (std::uint32_t(p[2]) << format->Bshift) | format->Amask;
        };
        for (int x = 0; x < area.width; ++x) {
            const Sample& column = m_columns[std::size_t(x)];
            scaled[std::size_t(x)] = blend(packed(column.first), packed(column.second), column.weight);
        }
    };

    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    int row_a = -1, row_b = -1;
    bool rows_alike = false;  // m_row_a and m_row_b hold the same pixels
    for (int y = 0; y < area.height; ++y) {
        const Sample& row = m_rows[std::size_t(y)];
        if (row_a != row.first) {
            if (row_b == row.first) {
                std::swap(m_row_a, m_row_b);
                std::swap(row_a, row_b);
            } else {
                pack_row(row.first, m_row_a);
                row_a = row.first;
            }
            rows_alike = row_b >= 0 && m_row_a == m_row_b;
        }
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                     std::size_t(area.y + y) * std::size_t(target->pitch)) +
                    area.x;
        if (row.weight == 0) {
            std::copy(m_row_a.begin(), m_row_a.end(), out);
            continue;
        }
        if (row_b != row.second) {
            pack_row(row.second, m_row_b);
            row_b = row.second;
            rows_alike = m_row_a == m_row_b;
        }
        if (rows_alike) {  // a blend of a row with its like (blank rows, often) is that row
            std::copy(m_row_a.begin(), m_row_a.end(), out);
            continue;
        }
        for (int x = 0; x < area.width; ++x)
            out[x] = blend(m_row_a[std::size_t(x)], m_row_b[std::size_t(x)], row.weight);
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
}

}  // namespace playkit::sdl
