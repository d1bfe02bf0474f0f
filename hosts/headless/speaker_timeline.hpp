// The speaker's whole run as samples, rendered offline (for the headless
// runner's WAV output): the speaker changes frequency only at the start of a
// player period, and period p starts at sample p * 2048 * rate / 1193180
// (rounded down, in exact integers, so a long run never drifts).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/common/player_clock.hpp"

namespace playkit {

// From `period` on the speaker sounds speaker_frequency(hz); hz 0 is silence.
struct SpeakerEvent {
    std::int64_t period = 0;
    std::uint16_t hz = 0;  // as the tune or the tone gave it
    friend bool operator==(const SpeakerEvent&, const SpeakerEvent&) = default;
};

// Samples from period 0 up to (not including) the start of end_period; silent
// until the first event. Events come in order of period (one listed after a
// later one takes effect at that later period, and of several at one period
// the last counts); those at or after end_period are not heard. Each change is
// centred on its period's first sample: the synthesizer's fixed delay is taken out.
std::vector<std::int16_t> render_speaker_timeline(std::span<const SpeakerEvent> events,
                                                  std::int64_t end_period, int sample_rate = 48000);

}  // namespace playkit
