// The sound queue and the player's step (see sound_queue.hpp for the threads
// and the timing). A ring buffer of fixed size: nothing here allocates.
#include "playkit/sound_queue.hpp"

#include "playkit/errors.hpp"

namespace playkit {

void SoundQueue::append(const SoundEntry& entry)
{
    PLAYKIT_ASSERT(!full());
    if (entry.periods == 0)
        return;
    m_entries[std::size_t((m_first + m_count) % CAPACITY)] = entry;
    ++m_count;
    if (entry.begins_note())
        m_notes_waiting.fetch_add(1, std::memory_order_acq_rel);
}

void SoundQueue::stop_and_clear(std::int64_t period, Speaker& speaker)
{
    m_first = 0;
    m_count = 0;
    m_started = false;
    m_sounding = false;
    m_notes_waiting.store(0, std::memory_order_release);
    m_periods_left.store(0, std::memory_order_release);
    speaker.fall_silent(period);
}

void SoundQueue::step_period(std::int64_t period, Speaker& speaker)
{
    int left = m_periods_left.load(std::memory_order_relaxed);
    if (left > 0)
        --left;
    if (left == 0 && m_started) {
        if (m_count > 0) {
            const SoundEntry entry = m_entries[std::size_t(m_first)];
            m_first = (m_first + 1) % CAPACITY;
            --m_count;
            left = entry.periods;
            if (entry.begins_note())
                m_notes_waiting.fetch_sub(1, std::memory_order_acq_rel);
            m_sounding = true;
            m_periods_left.store(left, std::memory_order_release);
            speaker.begin_entry(entry, period);
            return;
        }
        // The queue has run empty and the last entry has ended.
        m_started = false;
        if (m_sounding) {
            m_sounding = false;
            speaker.fall_silent(period);
        }
    }
    m_periods_left.store(left, std::memory_order_release);
}

}  // namespace playkit
