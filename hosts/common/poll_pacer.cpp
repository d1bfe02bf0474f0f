// The poll pacer's one rule.
#include "common/poll_pacer.hpp"

#include <algorithm>

namespace playkit {

std::optional<Ticks> PollPacer::charge_poll(Ticks now, Pace pace)
{
    const Ticks chunk = pace == Pace::quiet ? m_quiet_chunk : m_active_chunk;
    // A deadline fallen behind by more than a chunk starts again a chunk behind.
    m_deadline = std::max(m_deadline, now - chunk) + Ticks{TICKS_PER_POLL};
    if (m_deadline - now >= chunk)
        return m_deadline;
    return std::nullopt;
}

}  // namespace playkit
