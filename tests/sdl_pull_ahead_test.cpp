// Samples pulled in larger pieces than the device takes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "sdl/pull_ahead.hpp"

namespace playkit::sdl {
namespace {

// A source that counts on from sample to sample, and keeps each pull's size.
struct Counting {
    std::int16_t next = 0;
    std::vector<int> pulls;

    static void pull(void* self, std::int16_t* out, int frames)
    {
        auto& source = *static_cast<Counting*>(self);
        source.pulls.push_back(frames);
        for (int i = 0; i < frames; ++i)
            out[i] = source.next++;
    }
};

std::vector<std::int16_t> take(PullAhead& ahead, std::size_t frames)
{
    std::vector<std::int16_t> out(frames, -1);
    ahead.fill(out.data(), frames);
    return out;
}

std::vector<std::int16_t> counting(std::int16_t from, std::size_t frames)
{
    std::vector<std::int16_t> out(frames);
    std::iota(out.begin(), out.end(), from);
    return out;
}

TEST(SdlPullAhead, TheDeviceGetsEverySampleOnceInOrderWhateverItsBuffers)
{
    // Buffers smaller than a pull, across a pull's end, and larger than one.
    for (const std::size_t buffer : {128U, 100U, 384U, 1000U}) {
        Counting source;
        PullAhead ahead(&Counting::pull, &source, 384);
        std::vector<std::int16_t> got;
        for (int i = 0; i < 12; ++i) {
            const std::vector<std::int16_t> piece = take(ahead, buffer);
            got.insert(got.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(got, counting(0, 12 * buffer)) << buffer;
        // Pulled whole, and only as often as taken.
        EXPECT_EQ(source.pulls, std::vector<int>((12 * buffer + 383) / 384, 384)) << buffer;
    }
}

TEST(SdlPullAhead, AfterADropTheNextBufferBeginsAFreshPull)
{
    Counting source;
    PullAhead ahead(&Counting::pull, &source, 384);
    EXPECT_EQ(take(ahead, 128), counting(0, 128));
    ahead.drop();
    // The 256 samples left over are never played: a stream going on again
    // begins at once with what is pulled now.
    EXPECT_EQ(take(ahead, 128), counting(384, 128));
    EXPECT_EQ(source.pulls.size(), 2U);
    ahead.drop();
    ahead.drop();
    EXPECT_EQ(take(ahead, 500), counting(768, 500));
    EXPECT_EQ(source.pulls.size(), 4U);
}

}  // namespace
}  // namespace playkit::sdl
