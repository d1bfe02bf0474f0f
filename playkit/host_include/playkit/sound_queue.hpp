// The sound queue and the tune player, as a plain stepper.
//
// Two threads touch a SoundQueue. The program appends entries, starts the
// player and stops it, always while holding the player off (the caller's
// lock); the player's clock calls step_period() once per period of 2048
// ticks under the same lock (from the audio callback, so it never
// allocates). The two counts that the waits of play_tune and play_tone poll,
// notes_waiting() and periods_left(), are atomics and may be read at any
// time without the lock.
//
// Timing: an entry of L periods that begins in step k sounds in steps
// k .. k+L-1, and the next entry begins in step k+L. Between steps,
// periods_left() counts the period now sounding too, so it is 1 during the
// last period of an entry.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "playkit/sound_entry.hpp"

namespace playkit {

// Where the player's sound goes; called from step_period() and
// stop_and_clear() with the index of the period in which the change happens.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void begin_entry(const SoundEntry& entry, std::int64_t period) = 0;
    virtual void fall_silent(std::int64_t period) = 0;
};

class SoundQueue {
public:
    static constexpr int CAPACITY = 38;

    bool full() const { return m_count == CAPACITY; }
    bool empty() const { return m_count == 0; }

    // Queues one whole entry; the caller holds the player off and has made
    // sure there is room. An entry of 0 periods would never sound: it is
    // dropped here and takes no room.
    void append(const SoundEntry& entry);

    // Lets the player take entries from its next step on. Nothing begins
    // here. Once started, the player goes on until the queue runs empty and
    // the last entry ends; then it is idle until start() is called again.
    void start() { m_started = true; }

    // Silences the speaker now (always calling fall_silent, even when it was
    // already silent), drops every queued entry and leaves the player idle.
    void stop_and_clear(std::int64_t period, Speaker& speaker);

    // One period of the player's clock, the period with the given index since
    // program start.
    void step_period(std::int64_t period, Speaker& speaker);

    // Notes, rests and tones queued and not yet begun (gaps don't count).
    int notes_waiting() const { return m_notes_waiting.load(std::memory_order_acquire); }
    // Periods left of the entry now sounding, this period included; 0 when
    // idle.
    int periods_left() const { return m_periods_left.load(std::memory_order_acquire); }

    // The foreground wait of play_tune and play_tone ends at the first moment
    // this holds.
    bool foreground_may_return() const { return notes_waiting() <= 1 && periods_left() <= 1; }

private:
    std::array<SoundEntry, CAPACITY> m_entries{};
    int m_first = 0;  // index of the oldest queued entry
    int m_count = 0;
    bool m_started = false;
    bool m_sounding = false;
    std::atomic<int> m_notes_waiting{0};
    std::atomic<int> m_periods_left{0};
};

}  // namespace playkit
