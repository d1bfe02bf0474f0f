// The speaker's run as samples, rendered away from any audio device (for the
// headless runner's WAV output): the speaker changes frequency only at the
// start of a player period, and period p starts at sample p * 2048 * rate /
// 1193180 (rounded down, in exact integers, so a long run never drifts).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "common/player_clock.hpp"
#include "common/sound_sample_rate.hpp"
#include "common/square_wave.hpp"

namespace playkit::headless {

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
std::vector<std::int16_t> render_speaker_timeline(std::span<const SpeakerEvent> events, std::int64_t end_period,
                                                  int sample_rate = SOUND_SAMPLE_RATE);

// The same rendering as a run goes: changes are given as they happen and the
// samples come out in blocks of at most BLOCK_FRAMES, so that memory does not
// grow with the length of the run. Whoever feeds it owns it.
class SpeakerRenderer {
public:
    static constexpr std::size_t BLOCK_FRAMES = 8192;
    using Sink = std::function<void(std::span<const std::int16_t>)>;

    explicit SpeakerRenderer(Sink sink, int sample_rate = SOUND_SAMPLE_RATE);
    // A change is rendered once a change at a later period comes (or the run
    // ends after its period), since of several at one period the last counts.
    void change(const SpeakerEvent& event);
    // Renders up to the start of end_period; a change at or after it is not heard.
    void finish(std::int64_t end_period);

private:
    void apply_pending();
    // Renders the synthesizer's output up to `sample`, counted from its own
    // first sample (LATENCY_FRAMES ahead of the run's).
    void render_until(std::int64_t sample);

    Sink m_sink;
    int m_sample_rate;
    SquareWave m_wave;
    std::int64_t m_rendered = 0;
    std::optional<SpeakerEvent> m_pending;
    std::vector<std::int16_t> m_block;
};

}  // namespace playkit::headless
