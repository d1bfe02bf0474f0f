// The SDL host's layout: the 4:3 area and the two-step scaling tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "sdl/sdl_display.hpp"

namespace playkit::sdl {
namespace {

TEST(SdlDisplayLayout, LargestCentredFourByThreeArea)
{
    struct Case {
        int width, height;
        Area expected;
    };
    const Case cases[] = {
        {1280, 1024, {0, 32, 1280, 960}},                                    // taller than 4:3: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},                                  // wider: bars left and right
        {1600, 900, {200, 0, 1200, 900}},   {1024, 768, {0, 0, 1024, 768}},  // exactly 4:3
        {1366, 768, {171, 0, 1024, 768}},   {1000, 1000, {0, 125, 1000, 750}},
        {1366, 767, {171, 0, 1023, 767}},   {1001, 1000, {0, 124, 1001, 751}},  // 1022.67, 750.75: nearest
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture_area(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

// How many output pixels show each source pixel unblended, and how many are blends.
struct Coverage {
    std::map<int, int> pure;  // source pixel -> output pixels that show only it
    int blended = 0;
    bool in_order = true;
};

Coverage coverage(const std::vector<Sample>& samples)
{
    Coverage result;
    int last = 0;
    for (const Sample& s : samples) {
        result.in_order = result.in_order && s.first >= last && s.second >= s.first && s.second <= s.first + 1;
        last = s.first;
        if (s.weight == 0)
            ++result.pure[s.first];
        else
            ++result.blended;
    }
    return result;
}

TEST(SdlDisplayLayout, WholeNumberScalesAreExactCopies)
{
    for (const auto& [source, target] : {std::pair{320, 1280}, {200, 800}, {640, 1280}, {400, 1200}}) {
        const Coverage c = coverage(axis_samples(source, target));
        EXPECT_EQ(c.blended, 0) << source << " to " << target;
        ASSERT_EQ(int(c.pure.size()), source);
        for (const auto& [pixel, count] : c.pure)
            EXPECT_EQ(count, target / source) << source << " to " << target << ", pixel " << pixel;
    }
}

// The smooth step only blends at the seams between source pixels: every
// source pixel keeps a solid core of the same width (give or take one), so
// no row or column looks thicker than its neighbours.
TEST(SdlDisplayLayout, OtherScalesBlendOnlyAtSeamsAndKeepEvenWidths)
{
    for (const auto& [source, target] : {std::pair{200, 960}, {400, 960}, {640, 1440}, {320, 1440}, {200, 1080}}) {
        const std::vector<Sample> samples = axis_samples(source, target);
        const Coverage c = coverage(samples);
        EXPECT_TRUE(c.in_order) << source << " to " << target;
        ASSERT_EQ(int(c.pure.size()), source) << source << " to " << target;
        const auto [low, high] =
            std::minmax_element(c.pure.begin(), c.pure.end(), [](auto a, auto b) { return a.second < b.second; });
        EXPECT_LE(high->second - low->second, 1) << source << " to " << target;
        // At most one blended pixel at each seam.
        EXPECT_LE(c.blended, source - 1) << source << " to " << target;
        EXPECT_EQ(samples.front().first, 0);
        EXPECT_EQ(samples.back().first, source - 1);
    }
}

// A window smaller than the picture: no whole-number step, one smooth one
// that still runs from the first source pixel to the last.
TEST(SdlDisplayLayout, SmallerTargetsScaleSmoothlyEdgeToEdge)
{
    const std::vector<Sample> samples = axis_samples(640, 500);
    EXPECT_TRUE(coverage(samples).in_order);
    EXPECT_EQ(samples.front().first, 0);
    EXPECT_EQ(samples.back().second, 639);
}

}  // namespace
}  // namespace playkit::sdl
