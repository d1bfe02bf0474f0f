// The toy box's deadlines for its toy; see toy_watch.hpp.
#include "toy_watch.hpp"

namespace playkit::session {

void ToyWatch::came_in_front(std::int64_t now_ms)
{
    // Also back from leaving: the focus came to the toy box for a moment
    // (a desktop handing it round) and the toy took it back, so it lives.
    if (m_stage == Stage::starting || (m_stage == Stage::leaving && !m_end_wanted)) {
        m_stage = Stage::in_front;
        m_since_ms = now_ms;
    }
}

void ToyWatch::left_front(std::int64_t now_ms)
{
    if (m_stage == Stage::in_front) {
        m_stage = Stage::leaving;
        m_since_ms = now_ms;
    }
}

void ToyWatch::end_wanted(std::int64_t now_ms)
{
    if (m_stage != Stage::asked && m_stage != Stage::killed) {
        m_end_wanted = true;
        m_stage = Stage::leaving;
        m_since_ms = now_ms - END_WITHIN_MS;
    }
}

void ToyWatch::ask(std::int64_t now_ms)
{
    m_stage = Stage::asked;
    m_since_ms = now_ms;
}

ToyWatch::Due ToyWatch::due(std::int64_t now_ms, std::string& why)
{
    const std::int64_t waited = now_ms - m_since_ms;
    switch (m_stage) {
    case Stage::starting:
        if (waited < COME_IN_FRONT_MS)
            return Due::nothing;
        why = "did not come in front within 3 s of its start; ending it";
        ask(now_ms);
        return Due::ask_to_end;
    case Stage::leaving:
        if (waited < END_WITHIN_MS)
            return Due::nothing;
        why = m_end_wanted ? "" : "left the front but did not end within 2 s; ending it";
        ask(now_ms);
        return Due::ask_to_end;
    case Stage::asked:
        if (waited < END_WITHIN_MS)
            return Due::nothing;
        why = "did not end within 2 s of being asked; killing it";
        m_stage = Stage::killed;
        return Due::kill;
    case Stage::in_front:
    case Stage::killed: return Due::nothing;
    }
    return Due::nothing;
}

}  // namespace playkit::session
