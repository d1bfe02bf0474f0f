// What any read of any tune text must leave behind, whatever the text: every
// entry one the notation can make, and the player settings in range. Shared
// by the tune reader's fuzz target and its unit tests; each check names the
// fault it finds, or returns null.
#pragma once
#include "playkit/sound_entry.hpp"
#include "playkit/sound_state.hpp"

namespace fuzz {

// Lowest and highest frequency a note can have: C of octave 0, B of octave 6.
inline constexpr int LOWEST_NOTE_HZ = 65;
inline constexpr int HIGHEST_NOTE_HZ = 7902;

inline const char* tune_entry_fault(const playkit::SoundEntry& entry)
{
    using playkit::EntryKind;
    if (entry.periods == 0)
        return "an entry of no length";
    switch (entry.kind) {
    case EntryKind::note:
        if (entry.hz < LOWEST_NOTE_HZ || entry.hz > HIGHEST_NOTE_HZ)
            return "a note outside the seven octaves";
        return nullptr;
    case EntryKind::gap:
    case EntryKind::rest:
        if (entry.hz != 0)
            return "a silence with a frequency";
        return nullptr;
    case EntryKind::tone: return "the tune reader made a tone entry";
    }
    return "an entry of no kind";
}

inline const char* tune_settings_fault(const playkit::TuneSettings& settings)
{
    if (settings.octave < 0 || settings.octave > 6 || settings.default_length < 1 || settings.default_length > 64 ||
        settings.tempo < 32 || settings.tempo > 255)
        return "player settings out of range";
    return nullptr;
}

}  // namespace fuzz
