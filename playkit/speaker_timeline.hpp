// The speaker's whole run as samples, rendered offline (for the headless
// runner's WAV output): the speaker changes frequency only at the start of a
// player period, and period p starts at sample p * 2048 * rate / 1193180
// (rounded down, in exact integers, so a long run never drifts).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace playkit {

struct SpeakerChange {
    std::int64_t start_period = 0;
    std::uint16_t hz = 0;  // as the tune or the tone gave it; 0 is silence
    friend bool operator==(const SpeakerChange&, const SpeakerChange&) = default;
};

// The first sample of a period at the given sample rate.
std::int64_t period_start_sample(std::int64_t period, int sample_rate = 48000);

// Samples from period 0 up to (not including) the start of end_period; silent
// until the first change. Each change sounds speaker_frequency(hz) from the
// start of its period; changes come in order of start_period (a change listed
// after a later one takes effect at that later period, and of several changes
// at one period the last counts). Changes at or after end_period are not heard.
// Each change is centred on its period's first sample: the synthesizer's fixed
// delay is taken out.
std::vector<std::int16_t> render_speaker_timeline(std::span<const SpeakerChange> changes,
                                                  std::int64_t end_period, int sample_rate = 48000);

}  // namespace playkit
