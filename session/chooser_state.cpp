// The chooser's state machine: moving the choice, starting a toy, the leave
// word, and going black when nobody has touched it for a while.
#include "chooser_state.hpp"

namespace playkit::session {

// Notes the time of every input, then tells the caller whether it may act on the chooser. It may
// not while a toy runs, nor when it finds the chooser blank: that input only lights the picture
// again.
bool ChooserState::take_input(std::int64_t now_ms)
{
    m_last_input_ms = now_ms;
    if (m_toy_running)
        return false;
    if (m_blank) {
        m_blank = false;
        return false;
    }
    return true;
}

Action ChooserState::key_down(const KeyPress& press, std::int64_t now_ms)
{
    // Worked out before the insert, so that a held key's own repeat still counts as alone.
    const bool alone = m_keys_down.empty() || (m_keys_down.size() == 1 && m_keys_down.count(press.key));
    m_keys_down.insert(press.key);
    // While a toy starts, the keys still reach the chooser: they can only
    // type the leave word then.
    if (!take_input(now_ms) && !m_toy_running) {
        m_leave_progress = 0;
        return {};
    }
    if (advances_leave_word(press, alone)) {
        // Progress counts accepted presses: one per letter, then the start key, so a word of four
        // letters leaves on the fifth.
        if (++m_leave_progress == LEAVE_WORD.size() + 1) {
            m_leave_progress = 0;
            return {Action::Kind::leave, 0};
        }
        return {};
    }
    // A press that breaks the word is not tried again as its first letter.
    m_leave_progress = 0;
    if (m_toy_running)
        return {};
    switch (press.meaning) {
    case KeyMeaning::start: return start(m_selected);
    case KeyMeaning::left:
    case KeyMeaning::right:
    case KeyMeaning::up:
    case KeyMeaning::down: move(press.meaning); return {};
    case KeyMeaning::letter:
    case KeyMeaning::other: return {};
    }
    return {};
}

bool ChooserState::advances_leave_word(const KeyPress& press, bool alone) const
{
    if (!alone || press.repeat)
        return false;
    if (m_leave_progress < LEAVE_WORD.size())
        return press.meaning == KeyMeaning::letter && press.character == LEAVE_WORD[m_leave_progress];
    return press.meaning == KeyMeaning::start;
}

void ChooserState::key_up(int key)
{
    // The key may be absent already, since starting or ending a toy empties the set; erasing it
    // then does nothing.
    m_keys_down.erase(key);
}

Action ChooserState::tap(std::optional<std::size_t> toy, std::int64_t now_ms)
{
    m_leave_progress = 0;
    // take_input comes first so that a tap beside the toys still counts as input and wakes a blank
    // chooser.
    if (!take_input(now_ms) || !toy || *toy >= TOY_COUNT)
        return {};
    m_selected = *toy;
    return start(*toy);
}

// Skips take_input, so a blank chooser starts the toy at once.
Action ChooserState::choose(std::size_t toy)
{
    if (m_toy_running || toy >= TOY_COUNT)
        return {};
    m_selected = toy;
    m_blank = false;
    return start(toy);
}

Action ChooserState::start(std::size_t toy)
{
    // Stays set until toy_ended, which the caller must therefore also call when the toy fails to
    // start.
    m_toy_running = true;
    // The keys that started the toy are released in the toy's window.
    m_keys_down.clear();
    return {Action::Kind::start_toy, toy};
}

void ChooserState::move(KeyMeaning direction)
{
    const std::size_t row = m_selected / TOYS_PER_ROW;
    const std::size_t last = TOY_COUNT - 1;
    switch (direction) {
    case KeyMeaning::left: m_selected = m_selected == 0 ? last : m_selected - 1; break;
    case KeyMeaning::right: m_selected = m_selected == last ? 0 : m_selected + 1; break;
    case KeyMeaning::up:
        if (row > 0)
            m_selected -= TOYS_PER_ROW;
        break;
    case KeyMeaning::down:
        // With five toys in rows of three, down from toy 2 finds no toy 5 and goes to toy 4; from
        // toy 3 it stays.
        if (m_selected + TOYS_PER_ROW <= last)
            m_selected += TOYS_PER_ROW;
        else if (row + 1 < (TOY_COUNT + TOYS_PER_ROW - 1) / TOYS_PER_ROW)
            m_selected = last;
        break;
    default: break;
    }
}

void ChooserState::toy_ended(std::int64_t now_ms)
{
    m_toy_running = false;
    m_keys_down.clear();
    m_leave_progress = 0;
    m_last_input_ms = now_ms;
}

void ChooserState::tick(std::int64_t now_ms)
{
    if (!m_toy_running && !m_blank && now_ms - m_last_input_ms >= BLANK_AFTER_MS)
        m_blank = true;
}

}  // namespace playkit::session
