// Samples pulled ahead of the device; see pull_ahead.hpp.
#include "sdl/pull_ahead.hpp"

#include <algorithm>
#include <cstring>

namespace playkit::sdl {

// At least one sample is held: with none, fill() would pull forever without advancing.
PullAhead::PullAhead(Pull pull, void* userdata, int pull_frames)
    : m_pull(pull), m_userdata(userdata), m_ahead(std::size_t(std::max(1, pull_frames)))
{
}

void PullAhead::fill(std::int16_t* out, std::size_t frames)
{
    // Reads and clears in one step, so a drop() arriving later waits for the next fill.
    if (m_dropping.exchange(false))
        m_from = m_end = 0;
    while (frames > 0) {
        if (m_from == m_end) {
            m_pull(m_userdata, m_ahead.data(), int(m_ahead.size()));
            m_from = 0;
            m_end = m_ahead.size();
        }
        // With 384 pulled and 128 asked, three fills share one pull.
        const std::size_t taken = std::min(frames, m_end - m_from);
        std::memcpy(out, m_ahead.data() + m_from, taken * sizeof(std::int16_t));
        m_from += taken;
        out += taken;
        frames -= taken;
    }
}

void PullAhead::drop()
{
    // Only the flag is set, since m_from and m_end are unguarded.
    m_dropping.store(true);
}

}  // namespace playkit::sdl
