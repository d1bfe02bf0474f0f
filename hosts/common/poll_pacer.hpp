// Pacing of keyboard polls for the hosts that run in real time: every poll
// costs TICKS_PER_POLL on average without the host waking for each one. Polls
// are charged against a deadline that runs ahead of the clock, and once it is
// a whole chunk ahead the host rests until the clock catches up (waiting on
// events, so that a key ends the rest at once). Time the program spends
// between polls counts towards their cost, but a stretch of work longer than
// a chunk is not paid back by free polls after it. A poll-counted wait may end
// up to a chunk early, so the chunk is short while something happens and
// longer once the program has been quiet. A key forgives what the polls before
// it charged ahead: the program answers it at once, and the poll count of its
// next wait starts again from zero anyway. Pure arithmetic on the host's clock.
#pragma once
#include <algorithm>
#include <optional>

#include "playkit/time.hpp"

namespace playkit {

class PollPacer {
public:
    enum class Pace { active, quiet };
    // 32 ms: a toy that is drawing or sounding wakes about 31 times a second.
    static constexpr Ticks REST_CHUNK{64 * TICKS_PER_POLL};
    // 128 ms: a quiet toy wakes about 8 times a second.
    static constexpr Ticks QUIET_CHUNK{256 * TICKS_PER_POLL};

    explicit PollPacer(Ticks active_chunk = REST_CHUNK, Ticks quiet_chunk = QUIET_CHUNK)
        : m_active_chunk(active_chunk), m_quiet_chunk(quiet_chunk)
    {
    }

    // Charges one poll made at `now`; gives the moment to rest until when a
    // rest is due.
    std::optional<Ticks> charge_poll(Ticks now, Pace pace = Pace::active);
    // A key arrived at `now`: the polls charged ahead of it are forgiven, so
    // the ones that answer it do not rest.
    void key_arrived(Ticks now) { m_deadline = std::min(m_deadline, now); }

private:
    Ticks m_active_chunk;
    Ticks m_quiet_chunk;
    Ticks m_deadline{0};
};

}  // namespace playkit
