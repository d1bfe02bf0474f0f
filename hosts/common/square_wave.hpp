// The speaker's tone as samples: a band-limited square wave whose frequency can
// change at any sample. Whoever pulls the samples owns the object and is the only
// thread that touches it (the SDL host's audio callback, or the offline speaker
// timeline renderer); nothing is shared.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/sound_sample_rate.hpp"

namespace playkit {

class SquareWave {
public:
    // Half the length of the band-limited step, in samples. Every change is heard
    // this many samples after the sample it was made at (0.67 ms at 48000 Hz).
    static constexpr int LATENCY_FRAMES = 32;
    // The square wave's level before band-limiting. Its overshoot at the edges and
    // the fundamental of a high tone (4/pi of this) peak near 30% of full scale.
    static constexpr float AMPLITUDE = 8192.0f;

    explicit SquareWave(int sample_rate = SOUND_SAMPLE_RATE);

    // Takes effect from the next sample rendered. 0 (or anything not between 0
    // and half the sample rate, where the fundamental itself could not be
    // represented) is silence. A change between tones keeps the wave's phase.
    void set_frequency(double hz);
    double frequency() const { return m_increment * m_sample_rate; }
    int sample_rate() const { return m_sample_rate; }

    // Real-time safe: no allocation, and at most two edges of LATENCY_FRAMES * 2
    // taps each per sample.
    void render(std::int16_t* out, std::size_t frames);

private:
    static constexpr int TAPS = 2 * LATENCY_FRAMES;
    static constexpr int PHASES = 256;        // table rows per sample of step position
    static constexpr std::size_t RING = 128;  // > TAPS + 1, a power of two

    void add_step(float height, std::uint64_t first_slot, double fraction);
    void advance_phase();

    int m_sample_rate;
    // The band-limited unit step, sampled at TAPS sample instants, for PHASES + 1
    // positions of the step between two samples: row p, tap j holds the step's
    // value at j + 1 - p / PHASES - LATENCY_FRAMES samples from its centre.
    std::vector<float> m_step_table;

    double m_increment = 0.0;  // cycles per sample; 0 when silent
    double m_phase = 0.0;      // in cycles, [0, 1): high for [0, 0.5), low for [0.5, 1)
    bool m_high = true;
    std::uint64_t m_position = 0;         // the next sample to be rendered
    float m_level = 0.0f;                 // sum of the steps whose band-limited edge is over
    std::array<float, RING> m_edges{};    // edges still in progress, by sample
    std::array<float, RING> m_settled{};  // step heights that are complete from a sample on
};

}  // namespace playkit
