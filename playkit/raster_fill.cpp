// The seed fill: a scanline fill with an explicit stack of row segments, as
// in P. S. Heckbert, "A Seed Fill Algorithm", Graphics Gems (1990). Each
// popped segment is a span already filled on one row; the row next to it is
// scanned for the runs of fillable pixels touching that span, each run is
// filled whole, and segments are pushed onward for the runs and back for
// the parts of a run that overhang its parent span ("leaks").
//
// A pixel is fillable while it is on the picture, not of the border colour
// and not yet filled. When the fill colour is the border colour, a filled
// pixel is a border pixel, so the fill works on the picture itself. Otherwise
// the region may pass through pixels that already have the fill colour, and
// the fill first marks the border pixels in a plane of its own, where filled
// pixels are marked too. Either way a run is found by searching its row for
// the next stopping byte (memchr) and filled with one memset, so a fill costs
// a few passes over the picture's bytes.
//
// Stack bound: every filled run pushes at most three segments (onward, left
// leak, right leak), and the seed's run two. A run is maximal when it is
// filled (both its neighbours on the row are border, filled or off the
// picture), so two runs never touch and a row holds at most ceil(w / 2)
// runs. The stack therefore never holds more than 3 h ceil(w / 2) + 2
// segments; that is its capacity, and exceeding it is a bug.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "playkit/errors.hpp"
#include "playkit/raster.hpp"

namespace playkit {

namespace {

// The plane marks each pixel open, or stopped: a border pixel or one already
// filled (the picture itself holds the fill colour as soon as it is filled).
constexpr std::uint8_t STOPPED = 0;
constexpr std::uint8_t OPEN = 1;

std::size_t stack_capacity(int width, int height)
{
    return 3 * std::size_t(height) * ((std::size_t(width) + 1) / 2) + 2;
}

// The picture itself, when filled pixels take the border colour.
class PictureSurface {
public:
    PictureSurface(Framebuffer& fb, std::uint8_t fill) : m_pixels(fb.pixels().data()), m_width(fb.width()), m_fill(fill)
    {
    }
    bool fillable(int x, int y) const { return row_of(y)[x] != m_fill; }
    int run_end(int x, int y) const
    {
        const std::uint8_t* row = row_of(y);
        const void* stop = std::memchr(row + x, m_fill, std::size_t(m_width - x));
        return stop ? int(static_cast<const std::uint8_t*>(stop) - row) - 1 : m_width - 1;
    }
    void fill_run(int start, int end, int y) { std::memset(row_of(y) + start, m_fill, std::size_t(end - start + 1)); }

private:
    std::uint8_t* row_of(int y) const { return m_pixels + std::size_t(y) * m_width; }
    std::uint8_t* m_pixels;
    int m_width;
    std::uint8_t m_fill;
};

// A plane of the fill's own beside the picture: border pixels and filled
// pixels both stop a run, and the picture takes the fill colour.
class PlaneSurface {
public:
    PlaneSurface(Framebuffer& fb, std::uint8_t fill, std::uint8_t border, std::vector<std::uint8_t>& plane)
        : m_fb(fb), m_fill(fill), m_plane(plane.data())
    {
        mark_border(fb.pixels(), border);
    }
    bool fillable(int x, int y) const { return m_plane[index(x, y)] == OPEN; }
    int run_end(int x, int y) const
    {
        const std::uint8_t* row = m_plane + index(0, y);
        const void* stop = std::memchr(row + x, STOPPED, std::size_t(m_fb.width() - x));
        return stop ? int(static_cast<const std::uint8_t*>(stop) - row) - 1 : m_fb.width() - 1;
    }
    void fill_run(int start, int end, int y)
    {
        const std::size_t length = std::size_t(end - start + 1);
        std::memset(m_plane + index(start, y), STOPPED, length);
        std::memset(m_fb.pixels().data() + index(start, y), m_fill, length);
    }

private:
    // STOPPED where a pixel has the border colour, OPEN elsewhere. A plain
    // loop that the compiler turns into vector code (see CMakeLists.txt).
    void mark_border(const std::vector<std::uint8_t>& pixels, std::uint8_t border)
    {
        static_assert(STOPPED == 0 && OPEN == 1);
        const std::uint8_t* from = pixels.data();
        const std::size_t size = pixels.size();
        for (std::size_t i = 0; i < size; ++i)
            m_plane[i] = from[i] != border;
    }

    std::size_t index(int x, int y) const { return std::size_t(y) * m_fb.width() + x; }
    Framebuffer& m_fb;
    std::uint8_t m_fill;
    std::uint8_t* m_plane;
};

template <typename Surface>
class Filler {
public:
    Filler(Surface& surface, int width, int height, FillScratch& scratch)
        : m_surface(surface),
          m_width(width),
          m_height(height),
          m_scratch(scratch),
          m_capacity(stack_capacity(scratch.max_width, scratch.max_height))
    {
        PLAYKIT_ASSERT(scratch.stack.size() == m_capacity);
    }

    void run(Pixel seed)
    {
        int left = seed.x;
        while (left > 0 && m_surface.fillable(left - 1, seed.y))
            --left;
        const int right = m_surface.run_end(seed.x, seed.y);
        m_surface.fill_run(left, right, seed.y);
        push(seed.y - 1, left, right, -1);
        push(seed.y + 1, left, right, 1);

        while (m_size > 0) {
            const FillScratch::Segment segment = m_scratch.stack[--m_size];
            scan(segment.y, segment.x1, segment.x2, segment.dy);
        }
    }

private:
    void push(int y, int x1, int x2, int dy)
    {
        if (y < 0 || y >= m_height)
            return;
        PLAYKIT_ASSERT(m_size < m_capacity);
        m_scratch.stack[m_size++] = {std::int16_t(y), std::int16_t(x1), std::int16_t(x2), std::int16_t(dy)};
    }

    // Row y, next to the filled span [x1, x2] on row y - dy.
    void scan(int y, int x1, int x2, int dy)
    {
        int x = x1;
        while (x <= x2) {
            if (!m_surface.fillable(x, y)) {
                ++x;
                continue;
            }
            int start = x;
            while (start > 0 && m_surface.fillable(start - 1, y))  // only the first run can reach left of x1
                --start;
            const int end = m_surface.run_end(x, y);
            m_surface.fill_run(start, end, y);
            push(y + dy, start, end, dy);
            if (start < x1)
                push(y - dy, start, x1 - 1, -dy);
            if (end > x2)
                push(y - dy, x2 + 1, end, -dy);
            x = end + 2;  // end + 1 is not fillable
        }
    }

    Surface& m_surface;
    int m_width;
    int m_height;
    FillScratch& m_scratch;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

template <typename Surface>
void fill_from(Surface& surface, const Framebuffer& fb, Pixel seed, FillScratch& scratch)
{
    Filler<Surface>(surface, fb.width(), fb.height(), scratch).run(seed);
}

}  // namespace

FillScratch::FillScratch(int max_width, int max_height)
    : max_width(max_width),
      max_height(max_height),
      stack(stack_capacity(max_width, max_height)),
      plane(std::size_t(max_width) * max_height, STOPPED)
{
    // Segment coordinates are 16-bit.
    PLAYKIT_ASSERT(max_width > 0 && max_height > 0 && max_width <= 32767 && max_height <= 32767);
}

void raster_flood_fill(Framebuffer& fb, Pixel seed, std::uint8_t fill, std::uint8_t border, FillScratch& scratch)
{
    if (!fb.contains(seed.x, seed.y) || fb.at(seed.x, seed.y) == border)
        return;
    PLAYKIT_ASSERT(fb.width() <= scratch.max_width && fb.height() <= scratch.max_height);
    if (fill == border) {
        PictureSurface surface(fb, fill);
        fill_from(surface, fb, seed, scratch);
    } else {
        PlaneSurface surface(fb, fill, border, scratch.plane);
        fill_from(surface, fb, seed, scratch);
    }
}

}  // namespace playkit
