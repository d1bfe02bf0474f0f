// Tests of the speaker's sound: the band-limited square wave (pitch, aliasing,
// level, silence, phase across changes, determinism) and the offline speaker
// timeline (sample positions of periods and changes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "common/square_wave.hpp"
#include "headless/speaker_timeline.hpp"
#include "playkit/sound_entry.hpp"

namespace playkit {
namespace {

using namespace playkit::headless;

constexpr int RATE = 48000;

// Samples of one steady tone, after the start has settled.
std::vector<std::int16_t> steady_tone(double hz, std::size_t frames)
{
    SquareWave wave(RATE);
    wave.set_frequency(hz);
    std::vector<std::int16_t> samples(frames + 256);
    wave.render(samples.data(), samples.size());
    samples.erase(samples.begin(), samples.begin() + 256);
    return samples;
}

// The times (in samples, interpolated linearly) where the signal crosses zero.
struct Crossings {
    std::vector<double> rising;
    std::vector<double> all;
};

Crossings zero_crossings(std::span<const std::int16_t> samples)
{
    Crossings crossings;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double before = samples[i - 1];
        const double after = samples[i];
        if ((before < 0) == (after < 0))
            continue;
        const double time = double(i - 1) + before / (before - after);
        crossings.all.push_back(time);
        if (before < 0)
            crossings.rising.push_back(time);
    }
    return crossings;
}

double measured_frequency(std::span<const std::int16_t> samples)
{
    const std::vector<double> rising = zero_crossings(samples).rising;
    if (rising.size() < 2)
        return 0.0;
    return double(rising.size() - 1) * RATE / (rising.back() - rising.front());
}

double bessel_i0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 200; ++k) {
        term *= x * x / (4.0 * k * k);
        sum += term;
    }
    return sum;
}

// Magnitudes of the DFT (radix-2 FFT) of the samples under a Kaiser window
// with beta 18, whose side lobes lie far below anything measured here.
std::vector<double> spectrum(std::span<const std::int16_t> samples)
{
    const std::size_t n = samples.size();
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double r = 2.0 * double(i) / double(n - 1) - 1.0;
        a[i] = samples[i] * bessel_i0(18.0 * std::sqrt(std::max(0.0, 1.0 - r * r)));
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        for (std::size_t k = 0; k < length / 2; ++k) {
            const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi * double(k) / double(length));
            for (std::size_t i = 0; i < n; i += length) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
        }
    }
    std::vector<double> magnitudes(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k)
        magnitudes[k] = std::abs(a[k]);
    return magnitudes;
}

// The strongest component that is not one of the square wave's own odd
// harmonics below half the sample rate, in dB relative to the fundamental.
double worst_alias_db(std::span<const std::int16_t> samples, double hz)
{
    const std::vector<double> magnitudes = spectrum(samples);
    const double bin = double(RATE) / double(samples.size());
    const double main_lobe = 12.0 * bin;  // the window's main lobe, with room
    double fundamental = 0.0;
    double worst = 0.0;
    for (std::size_t k = 0; k < magnitudes.size(); ++k) {
        const double frequency = double(k) * bin;
        const double harmonic = std::round(frequency / hz);
        if (harmonic == 1.0 && std::abs(frequency - hz) < main_lobe)
            fundamental = std::max(fundamental, magnitudes[k]);
        const bool own = std::fmod(harmonic, 2.0) == 1.0 && harmonic * hz < RATE / 2.0 &&
                         std::abs(frequency - harmonic * hz) < main_lobe;
        if (!own)
            worst = std::max(worst, magnitudes[k]);
    }
    return 20.0 * std::log10(worst / fundamental);
}

int peak(std::span<const std::int16_t> samples)
{
    int result = 0;
    for (std::int16_t s : samples)
        result = std::max(result, std::abs(int(s)));
    return result;
}

bool all_zero(std::span<const std::int16_t> samples)
{
    return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

TEST(SquareWave, SoundsTheSpeakerFrequency)
{
    // Two seconds of interpolated zero crossings pin the pitch to far better
    // than the 0.5 Hz asked for.
    for (std::uint16_t hz : {50, 37, 740, 1760, 7040, 20000}) {
        SCOPED_TRACE(hz);
        const double expected = speaker_frequency(hz);
        EXPECT_NEAR(measured_frequency(steady_tone(expected, 2 * RATE)), expected, 0.05);
    }
}

TEST(SquareWave, AliasingIsFarBelowTheFundamental)
{
    // Measured about -115 dB for these tones; a naive square wave gives -9 to
    // -19 dB and a two-sample PolyBLEP about -30 dB.
    for (std::uint16_t hz : {3000, 7040, 12000, 20000}) {
        SCOPED_TRACE(hz);
        const double f = speaker_frequency(hz);
        EXPECT_LT(worst_alias_db(steady_tone(f, 1 << 16), f), -90.0);
    }
}

TEST(SquareWave, PeaksNearThirtyPercentOfFullScale)
{
    for (std::uint16_t hz : {37, 740, 3000, 12000, 20000}) {
        SCOPED_TRACE(hz);
        const int level = peak(steady_tone(speaker_frequency(hz), 4096));
        EXPECT_GT(level, 0.25 * 32767);
        EXPECT_LT(level, 0.35 * 32767);
    }
}

TEST(SquareWave, SilenceIsExactZeros)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0, the frequencies whose fundamental lies at or beyond half the sample
    // rate (24350 Hz and 33144 Hz are what the speaker makes of 24000 and
    // 32767), and nonsense.
    for (double hz : {0.0, 24000.0, speaker_frequency(24000), speaker_frequency(32767), -440.0, nan}) {
        SCOPED_TRACE(hz);
        SquareWave wave(RATE);
        wave.set_frequency(hz);
        std::vector<std::int16_t> samples(4096, 1);
        wave.render(samples.data(), samples.size());
        EXPECT_TRUE(all_zero(samples));
    }
}

TEST(SquareWave, StopsCleanlyAndStartsAgain)
{
    // Stopping at different points of the cycle, the band-limited edge back to
    // zero is hardly louder than the tone (its ringing can add a little to that
    // of the edge before) and then leaves exact zeros; a second start sounds the
    // tone again. A tone beyond half the sample rate stops it too.
    const int settled = 2 * SquareWave::LATENCY_FRAMES + 1;
    for (double stop : {0.0, speaker_frequency(30000)}) {
        for (std::size_t length : {1000, 1013, 1027}) {
            SCOPED_TRACE(testing::Message() << "stop " << stop << " after " << length);
            SquareWave wave(RATE);
            wave.set_frequency(speaker_frequency(740));
            std::vector<std::int16_t> tone(length);
            wave.render(tone.data(), tone.size());
            wave.set_frequency(stop);
            std::vector<std::int16_t> tail(1000);
            wave.render(tail.data(), tail.size());
            EXPECT_LE(peak(tail), 1.05 * peak(tone));
            EXPECT_TRUE(all_zero(std::span(tail).subspan(settled)));
            wave.set_frequency(speaker_frequency(740));
            std::vector<std::int16_t> again(4096);
            wave.render(again.data(), again.size());
            EXPECT_NEAR(measured_frequency(std::span(again).subspan(256)), speaker_frequency(740), 0.05);
        }
    }
}

TEST(SquareWave, KeepsItsPhaseAcrossAChange)
{
    // Every half cycle lasts as long as a half cycle of the old tone, of the new
    // one, or something between (the one the change falls in): restarting the
    // cycle at the change would cut one short or stretch one.
    const double low = speaker_frequency(740);
    const double high = speaker_frequency(1760);
    for (auto [from, to] : {std::pair{low, high}, std::pair{high, low}}) {
        for (std::size_t at : {2000, 2005, 2011, 2017, 2024, 2031}) {
            SCOPED_TRACE(testing::Message() << from << " to " << to << " at " << at);
            SquareWave wave(RATE);
            wave.set_frequency(from);
            std::vector<std::int16_t> samples(at + 2000);
            wave.render(samples.data(), at);
            wave.set_frequency(to);
            wave.render(samples.data() + at, samples.size() - at);
            const std::vector<double> crossings = zero_crossings(std::span(samples).subspan(256)).all;
            const double shortest = RATE / (2.0 * std::max(from, to));
            const double longest = RATE / (2.0 * std::min(from, to));
            for (std::size_t i = 1; i < crossings.size(); ++i) {
                const double half_cycle = crossings[i] - crossings[i - 1];
                EXPECT_GT(half_cycle, shortest - 0.1);
                EXPECT_LT(half_cycle, longest + 0.1);
            }
        }
    }
}

TEST(SquareWave, SamplesDoNotDependOnHowTheyArePulled)
{
    // One script of changes, rendered in buffers of 512 (the audio callback),
    // of 1 and of an odd size: the samples must be the same.
    struct Step {
        std::size_t frames;
        double hz;
    };
    const std::vector<Step> script = {{700, 740.0}, {900, 7060.2}, {300, 0.0}, {1100, 50.0}, {2000, 23863.6}};
    auto run = [&](std::size_t buffer) {
        SquareWave wave(RATE);
        std::vector<std::int16_t> samples;
        for (const Step& step : script) {
            wave.set_frequency(step.hz);
            for (std::size_t done = 0; done < step.frames; done += buffer) {
                std::int16_t chunk[512];
                const std::size_t n = std::min(buffer, step.frames - done);
                wave.render(chunk, n);
                samples.insert(samples.end(), chunk, chunk + n);
            }
        }
        return samples;
    };
    const std::vector<std::int16_t> reference = run(512);
    EXPECT_FALSE(all_zero(reference));
    EXPECT_EQ(run(1), reference);
    EXPECT_EQ(run(233), reference);
    EXPECT_EQ(run(512), reference);
}

TEST(SpeakerTimeline, PeriodStartsAreExactIntegers)
{
    // floor(p * 2048 * 48000 / 1193180); a period of 82.388 samples rounded to
    // 82 would lose 463240 samples in the last case.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {1, 82},
        {2, 164},
        {59659, 4915200},
        {1193180, 98304000},
        {123456789, 10171387540},
        {1000000000, 82388239829},
    };
    for (auto [period, sample] : cases)
        EXPECT_EQ(period_start_sample(period), sample) << "period " << period;
}

TEST(SpeakerTimeline, CentresEachChangeOnItsPeriodStart)
{
    // A tone from period 10 to period 30: exact zeros until the band-limited
    // edge begins, the edge's midpoint (half the level) on the first sample of
    // period 10, and exact zeros again once the edge back to 0 at period 30 is over.
    const SpeakerEvent events[] = {{10, 740}, {30, 0}};
    const std::vector<std::int16_t> samples = render_speaker_timeline(events, 40);
    ASSERT_EQ(std::int64_t(samples.size()), period_start_sample(40));
    const std::size_t start = std::size_t(period_start_sample(10));
    const std::size_t stop = std::size_t(period_start_sample(30));
    const std::size_t half = SquareWave::LATENCY_FRAMES;
    EXPECT_TRUE(all_zero(std::span(samples).first(start - half)));
    EXPECT_EQ(samples[start], SquareWave::AMPLITUDE / 2);
    EXPECT_LT(samples[start - 1], samples[start]);
    EXPECT_GT(samples[start + 1], samples[start]);
    EXPECT_FALSE(all_zero(std::span(samples).subspan(stop - half, half)));
    EXPECT_TRUE(all_zero(std::span(samples).subspan(stop + half + 1)));
}

TEST(SpeakerTimeline, SoundsWhatTheSpeakerMakesOfEachFrequency)
{
    // 7040 Hz becomes 7060.24 Hz on the speaker.
    const SpeakerEvent events[] = {{0, 7040}};
    const std::vector<std::int16_t> samples = render_speaker_timeline(events, 1000);
    EXPECT_NEAR(measured_frequency(std::span(samples).subspan(256)), speaker_frequency(7040), 0.05);
}

TEST(SpeakerTimeline, SilentRuns)
{
    struct Case {
        const char* name;
        std::vector<SpeakerEvent> events;
        std::int64_t end_period;
    };
    const Case cases[] = {
        {"no changes", {}, 50},
        {"a tone from the end on", {{50, 740}}, 50},
        {"the last of two changes at one period counts", {{0, 740}, {0, 0}}, 50},
        {"no periods", {{0, 740}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> samples = render_speaker_timeline(c.events, c.end_period);
        EXPECT_EQ(std::int64_t(samples.size()), period_start_sample(c.end_period));
        EXPECT_TRUE(all_zero(samples));
    }
}

}  // namespace
}  // namespace playkit
