// Rendering the speaker's timeline through one SquareWave, in blocks. Runs on
// whichever thread owns the renderer; render_speaker_timeline holds no state
// between calls.
#include "headless/speaker_timeline.hpp"

#include <algorithm>

#include "common/square_wave.hpp"
#include "playkit/sound_entry.hpp"
#include "playkit/time.hpp"

namespace playkit::headless {

SpeakerRenderer::SpeakerRenderer(Sink sink, int sample_rate)
    : m_sink(std::move(sink)), m_sample_rate(sample_rate), m_wave(sample_rate), m_block(BLOCK_FRAMES)
{
}

void SpeakerRenderer::render_until(std::int64_t sample)
{
    // The synthesizer's output lags by LATENCY_FRAMES: its first ones are
    // dropped so that each change is centred where it belongs.
    const std::int64_t lead = SquareWave::LATENCY_FRAMES;
    while (m_rendered < sample) {
        const std::size_t frames = std::size_t(std::min<std::int64_t>(sample - m_rendered, BLOCK_FRAMES));
        m_wave.render(m_block.data(), frames);
        const std::int64_t skip = std::clamp<std::int64_t>(lead - m_rendered, 0, std::int64_t(frames));
        m_rendered += std::int64_t(frames);
        if (std::size_t(skip) < frames)
            m_sink(std::span<const std::int16_t>(m_block).subspan(std::size_t(skip), frames - std::size_t(skip)));
    }
}

void SpeakerRenderer::apply_pending()
{
    render_until(period_start_sample(m_pending->period, m_sample_rate));
    m_wave.set_frequency(speaker_frequency(m_pending->hz));
    m_pending.reset();
}

void SpeakerRenderer::change(const SpeakerEvent& event)
{
    const std::int64_t period = std::max<std::int64_t>(0, event.period);
    if (m_pending && period > m_pending->period)
        apply_pending();
    // One listed after a later one takes effect at that later period.
    if (m_pending)
        m_pending->hz = event.hz;
    else
        m_pending = SpeakerEvent{period, event.hz};
}

void SpeakerRenderer::finish(std::int64_t end_period)
{
    if (m_pending && m_pending->period < end_period)
        apply_pending();
    m_pending.reset();
    const std::int64_t total = std::max<std::int64_t>(0, period_start_sample(end_period, m_sample_rate));
    render_until(total + SquareWave::LATENCY_FRAMES);
}

std::vector<std::int16_t> render_speaker_timeline(std::span<const SpeakerEvent> events, std::int64_t end_period,
                                                  int sample_rate)
{
    std::vector<std::int16_t> samples;
    samples.reserve(std::size_t(std::max<std::int64_t>(0, period_start_sample(end_period, sample_rate))));
    SpeakerRenderer renderer(
        [&](std::span<const std::int16_t> block) { samples.insert(samples.end(), block.begin(), block.end()); },
        sample_rate);
    for (const SpeakerEvent& event : events) {
        if (event.period >= end_period)
            break;
        renderer.change(event);
    }
    renderer.finish(end_period);
    return samples;
}

}  // namespace playkit::headless
