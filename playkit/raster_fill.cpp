// The seed fill: a scanline fill with an explicit stack of row segments, as
// in P. S. Heckbert, "A Seed Fill Algorithm", Graphics Gems (1990). Each
// popped segment is a span already filled on one row; the row next to it is
// scanned for the runs of fillable pixels touching that span, each run is
// filled whole, and segments are pushed onward for the runs and back for
// the parts of a run that overhang its parent span ("leaks").
//
// A pixel is fillable while it is on the picture, not of the border colour
// and not yet visited. The visited bitmap is what lets the region pass
// through pixels that already have the fill colour.
//
// Stack bound: every filled run pushes at most three segments (onward, left
// leak, right leak), and the seed's run two. A run is maximal when it is
// filled (both its neighbours on the row are border, visited or off the
// picture), so two runs never touch and a row holds at most ceil(w / 2)
// runs. The stack therefore never holds more than 3 h ceil(w / 2) + 2
// segments; that is its capacity, and exceeding it is a bug.
#include <algorithm>
#include <cstdint>

#include "playkit/errors.hpp"
#include "playkit/raster.hpp"

namespace playkit {

namespace {

std::size_t stack_capacity(int width, int height)
{
    return 3 * std::size_t(height) * ((std::size_t(width) + 1) / 2) + 2;
}

class Filler {
public:
    Filler(Framebuffer& fb, std::uint8_t fill, std::uint8_t border, FillScratch& scratch)
        : m_fb(fb), m_fill(fill), m_border(border), m_scratch(scratch),
          m_capacity(stack_capacity(scratch.max_width, scratch.max_height))
    {
        PLAYKIT_ASSERT(fb.width() <= scratch.max_width && fb.height() <= scratch.max_height);
        PLAYKIT_ASSERT(scratch.stack.size() == m_capacity);
        const std::size_t words = (std::size_t(fb.width()) * fb.height() + 63) / 64;
        std::fill(scratch.visited.begin(), scratch.visited.begin() + words, 0);
    }

    void run(Pixel seed)
    {
        int left = seed.x;
        int right = seed.x;
        fill_at(seed.x, seed.y);
        while (left > 0 && fillable(left - 1, seed.y))
            fill_at(--left, seed.y);
        while (right < m_fb.width() - 1 && fillable(right + 1, seed.y))
            fill_at(++right, seed.y);
        push(seed.y - 1, left, right, -1);
        push(seed.y + 1, left, right, 1);

        while (m_size > 0) {
            const FillScratch::Segment segment = m_scratch.stack[--m_size];
            scan(segment.y, segment.x1, segment.x2, segment.dy);
        }
    }

private:
    bool visited(int x, int y) const
    {
        const std::size_t index = std::size_t(y) * m_fb.width() + x;
        return (m_scratch.visited[index / 64] >> (index % 64)) & 1u;
    }

    bool fillable(int x, int y) const { return m_fb.at(x, y) != m_border && !visited(x, y); }

    void fill_at(int x, int y)
    {
        const std::size_t index = std::size_t(y) * m_fb.width() + x;
        m_scratch.visited[index / 64] |= std::uint64_t(1) << (index % 64);
        m_fb.set(x, y, m_fill);
    }

    void push(int y, int x1, int x2, int dy)
    {
        if (y < 0 || y >= m_fb.height())
            return;
        PLAYKIT_ASSERT(m_size < m_capacity);
        m_scratch.stack[m_size++] = {std::int16_t(y), std::int16_t(x1), std::int16_t(x2), std::int16_t(dy)};
    }

    // Row y, next to the filled span [x1, x2] on row y - dy.
    void scan(int y, int x1, int x2, int dy)
    {
        int x = x1;
        while (x <= x2) {
            if (!fillable(x, y)) {
                ++x;
                continue;
            }
            int start = x;
            while (start > 0 && fillable(start - 1, y))  // only the first run can reach left of x1
                --start;
            int end = x;
            while (end < m_fb.width() - 1 && fillable(end + 1, y))
                ++end;
            for (int i = start; i <= end; ++i)
                fill_at(i, y);
            push(y + dy, start, end, dy);
            if (start < x1)
                push(y - dy, start, x1 - 1, -dy);
            if (end > x2)
                push(y - dy, x2 + 1, end, -dy);
            x = end + 2;  // end + 1 is not fillable
        }
    }

    Framebuffer& m_fb;
    std::uint8_t m_fill;
    std::uint8_t m_border;
    FillScratch& m_scratch;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

}  // namespace

FillScratch::FillScratch(int max_width, int max_height)
    : max_width(max_width), max_height(max_height), stack(stack_capacity(max_width, max_height)),
      visited((std::size_t(max_width) * max_height + 63) / 64, 0)
{
    // Segment coordinates are 16-bit.
    PLAYKIT_ASSERT(max_width > 0 && max_height > 0 && max_width <= 32767 && max_height <= 32767);
}

void raster_flood_fill(Framebuffer& fb, Pixel seed, std::uint8_t fill, std::uint8_t border, FillScratch& scratch)
{
    if (!fb.contains(seed.x, seed.y) || fb.at(seed.x, seed.y) == border)
        return;
    Filler(fb, fill, border, scratch).run(seed);
}

}  // namespace playkit
