// One entry of the sound queue: a frequency (0 for silence), a length in
// player periods, and what kind of sound it is.
#pragma once
#include <cstdint>

namespace playkit {

enum class EntryKind : std::uint8_t {
    note,  // the sounding part of a note
    gap,   // the silent gap after a note; the only kind that does not begin a note
    rest,  // a rest: silent, but counts as a note
    tone,  // a tone from play_tone
};

struct SoundEntry {
    std::uint16_t hz = 0;       // as the tune or the tone gave it; 0 is silence
    std::uint16_t periods = 0;  // length in periods of 2048 ticks
    EntryKind kind = EntryKind::note;

    bool begins_note() const { return kind != EntryKind::gap; }
    // Notes and tones sound their frequency; gaps and rests are silent.
    bool sounds() const { return kind == EntryKind::note || kind == EntryKind::tone; }
    friend bool operator==(const SoundEntry&, const SoundEntry&) = default;
};

// The speaker is driven at 1193180 div hz; this is the frequency it then sounds.
inline double speaker_frequency(std::uint16_t hz)
{
    return hz == 0 ? 0.0 : 1193180.0 / double(1193180 / hz);
}

}  // namespace playkit
