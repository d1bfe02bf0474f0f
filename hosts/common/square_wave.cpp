// The band-limited square wave. Method: band-limited steps (BLEP), after
// E. Brandt, "Hard Sync Without Aliasing", ICMC 2001. The ideal square wave is a
// train of steps at exact fractional sample times; each step is replaced by the
// integral of a Kaiser-windowed sinc low-pass kernel, so the output is exactly the
// ideal wave passed through that low-pass and then sampled. The kernel's stopband
// begins at half the sample rate, so every harmonic that would fold back is
// attenuated by the stopband (about 100 dB) and aliasing stays far below
// audibility. The kernel is linear phase, so the output lags by half its length.
#include "common/square_wave.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace playkit {

namespace {

// The kernel's cutoff as a fraction of the sample rate, and the Kaiser window's
// shape. With 64 taps these put the transition band between about 0.41 and 0.5
// of the sample rate (19.7 kHz to 24 kHz at 48000 Hz).
constexpr double CUTOFF = 0.455;
constexpr double KAISER_BETA = 10.0;
// Substeps per table step when integrating the kernel (Simpson's rule).
constexpr int INTEGRATION_SUBSTEPS = 2;

// The modified Bessel function of the first kind, order 0, by its power series.
double bessel_i0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    const double quarter_x_squared = x * x / 4.0;
    for (int k = 1; k < 64 && term > sum * 1e-17; ++k) {
        term *= quarter_x_squared / (double(k) * double(k));
        sum += term;
    }
    return sum;
}

// The low-pass kernel at x samples from its centre, |x| <= half_length;
// window_scale is 1 / bessel_i0(KAISER_BETA).
double kernel(double x, double half_length, double window_scale)
{
    const double u = 2.0 * CUTOFF * x;
    const double sinc = u == 0.0 ? 1.0 : std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
    const double r = x / half_length;
    const double window = bessel_i0(KAISER_BETA * std::sqrt(std::max(0.0, 1.0 - r * r))) * window_scale;
    return 2.0 * CUTOFF * sinc * window;
}

}  // namespace

SquareWave::SquareWave(int sample_rate) : m_sample_rate(sample_rate)
{
    // The running integral of the kernel at steps of 1 / PHASES sample, from
    // -LATENCY_FRAMES to +LATENCY_FRAMES, scaled so the step ends at exactly 1.
    const int points = TAPS * PHASES + 1;
    std::vector<double> step(points, 0.0);
    const double half = LATENCY_FRAMES;
    const double h = 1.0 / (PHASES * INTEGRATION_SUBSTEPS);
    const double scale = 1.0 / bessel_i0(KAISER_BETA);
    auto k = [&](double x) { return kernel(x, half, scale); };
    double sum = 0.0;
    for (int g = 1; g < points; ++g) {
        for (int s = 0; s < INTEGRATION_SUBSTEPS; ++s) {
            const double x0 = -half + double(g - 1) / PHASES + s * h;
            sum += h / 6.0 * (k(x0) + 4.0 * k(x0 + h / 2.0) + k(x0 + h));
        }
        step[g] = sum;
    }
    m_step_table.resize(std::size_t(PHASES + 1) * TAPS);
    for (int p = 0; p <= PHASES; ++p)
        for (int j = 0; j < TAPS; ++j)
            m_step_table[std::size_t(p) * TAPS + j] = float(step[std::size_t((j + 1) * PHASES - p)] / sum);
}

void SquareWave::set_frequency(double hz)
{
    const bool audible = hz > 0.0 && hz < m_sample_rate / 2.0;  // false for NaN too
    const bool sounding = m_increment > 0.0;
    if (audible && !sounding) {
        // Start high at phase 0 with a step exactly at the next sample.
        m_phase = 0.0;
        m_high = true;
        add_step(AMPLITUDE, m_position, 1.0);
    } else if (!audible && sounding) {
        // Return to 0 with a step exactly at the next sample.
        add_step(m_high ? -AMPLITUDE : AMPLITUDE, m_position, 1.0);
    }
    m_increment = audible ? hz / m_sample_rate : 0.0;
}

void SquareWave::render(std::int16_t* out, std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t slot = m_position & (RING - 1);
        m_level += m_settled[slot];
        m_settled[slot] = 0.0f;
        const float value = m_level + m_edges[slot];
        m_edges[slot] = 0.0f;
        out[i] = std::int16_t(std::clamp(std::lround(value), -32768L, 32767L));
        if (m_increment > 0.0)
            advance_phase();
        ++m_position;
    }
}

// Moves the phase from this sample to the next, adding a step for each edge the
// wave passes on the way. The increment is below 0.5, so there are at most two.
void SquareWave::advance_phase()
{
    double start = m_phase;
    double end = m_phase + m_increment;
    for (;;) {
        const double edge = m_high ? 0.5 : 1.0;
        if (end < edge)
            break;
        add_step(m_high ? -2.0f * AMPLITUDE : 2.0f * AMPLITUDE, m_position + 1, (edge - start) / m_increment);
        m_high = !m_high;
        if (edge == 1.0) {
            start -= 1.0;
            end -= 1.0;
        }
    }
    m_phase = end;
}

// Adds a step of the given height at the time first_slot - 1 + fraction, with
// fraction from 0 to 1: its band-limited edge covers the TAPS samples from
// first_slot on, and after those the height counts in the settled level. The
// table is interpolated linearly between its two rows nearest the fraction.
void SquareWave::add_step(float height, std::uint64_t first_slot, double fraction)
{
    const double scaled = fraction * PHASES;
    const int row = std::min(int(scaled), PHASES - 1);
    const float weight = float(scaled - row);
    const float* lower = &m_step_table[std::size_t(row) * TAPS];
    const float* upper = lower + TAPS;
    for (int j = 0; j < TAPS; ++j) {
        const float value = lower[j] + weight * (upper[j] - lower[j]);
        m_edges[(first_slot + j) & (RING - 1)] += height * value;
    }
    m_settled[(first_slot + TAPS) & (RING - 1)] += height;
}

}  // namespace playkit
