// Sound-queue entries written the short way, for the sound tests.
#pragma once
#include <cstdint>

#include "playkit/sound_entry.hpp"

namespace playkit::testing {

inline SoundEntry note(std::uint16_t hz, std::uint16_t periods)
{
    return {hz, periods, EntryKind::note};
}
inline SoundEntry gap(std::uint16_t periods)
{
    return {0, periods, EntryKind::gap};
}
inline SoundEntry rest(std::uint16_t periods)
{
    return {0, periods, EntryKind::rest};
}
inline SoundEntry tone(std::uint16_t hz, std::uint16_t periods)
{
    return {hz, periods, EntryKind::tone};
}

}  // namespace playkit::testing
