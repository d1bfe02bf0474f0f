// Offline rendering of the speaker's timeline through one SquareWave. Runs on
// whichever thread calls it; it holds no state between calls.
#include "hosts/headless/speaker_timeline.hpp"

#include <algorithm>

#include "hosts/common/square_wave.hpp"
#include "playkit/sound_entry.hpp"
#include "playkit/time.hpp"

namespace playkit {

std::vector<std::int16_t> render_speaker_timeline(std::span<const SpeakerEvent> events,
                                                  std::int64_t end_period, int sample_rate)
{
    const std::int64_t total = std::max<std::int64_t>(0, period_start_sample(end_period, sample_rate));
    // The synthesizer's output lags by LATENCY_FRAMES; render that many more
    // and drop the first ones so that each change is centred where it belongs.
    const std::int64_t lead = SquareWave::LATENCY_FRAMES;
    std::vector<std::int16_t> samples(std::size_t(total + lead));
    SquareWave wave(sample_rate);
    std::int64_t rendered = 0;
    auto render_until = [&](std::int64_t sample) {
        if (sample > rendered) {
            wave.render(samples.data() + rendered, std::size_t(sample - rendered));
            rendered = sample;
        }
    };
    for (const SpeakerEvent& event : events) {
        if (event.period >= end_period)
            break;
        render_until(period_start_sample(std::max<std::int64_t>(0, event.period), sample_rate));
        wave.set_frequency(speaker_frequency(event.hz));
    }
    render_until(total + lead);
    samples.erase(samples.begin(), samples.begin() + lead);
    return samples;
}

}  // namespace playkit
