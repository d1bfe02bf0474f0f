#include <bit>
#include <cstdint>

#include "test_support.hpp"

namespace playkit::testing {
namespace {

using RandomTest = ProgramFixture;

TEST_F(RandomTest, FirstValuesOfTheSequence)
{
    EXPECT_NEAR(next_random(program), 0.7055475, 5e-8);
    EXPECT_NEAR(next_random(program), 0.5334240, 5e-8);
    EXPECT_NEAR(next_random(program), 0.5795186, 5e-8);
}

TEST_F(RandomTest, ArgumentRules)
{
    struct Case {
        const char* what;
        float argument;
        bool advances;
    };
    const Case cases[] = {
        {"positive", 2.5f, true},
        {"zero repeats", 0.0f, false},
        {"tiny value whose upper 16 bits are zero repeats", std::bit_cast<float>(0x0000FFFFu), false},
        {"smallest value with upper bits set advances", std::bit_cast<float>(0x00010000u), true},
    };
    for (const Case& c : cases) {
        HeadlessHost fresh_host;
        Program fresh{fresh_host};
        const float before = next_random(fresh, 0.0f);
        const float value = next_random(fresh, c.argument);
        EXPECT_EQ(value != before, c.advances) << c.what;
    }
}

TEST_F(RandomTest, ZeroBeforeAnyStepGivesTheSeed)
{
    EXPECT_EQ(next_random(program, 0.0f), 0.01953125f);
    EXPECT_EQ(next_random(program, 0.0f), 0.01953125f);
}

TEST_F(RandomTest, NegativeArgumentsReseedFromTheirBits)
{
    // -1.0f is 0xBF800000: low 24 bits 0x800000 plus top 8 bits 0xBF give
    // the seed 0x8000BF = 8388799; one step, (8388799 * 16598013 + 12820163)
    // mod 2^24, is 3758214, worked by hand.
    EXPECT_EQ(next_random(program, -1.0f), 3758214.0f / 16777216.0f);
    // The same argument gives the same value, whatever came before.
    next_random(program);
    EXPECT_EQ(next_random(program, -1.0f), 3758214.0f / 16777216.0f);
    // Negative zero counts as negative: it reseeds to 0x80, which steps to
    // (128 * 16598013 + 12820163) mod 2^24 = 6659395.
    EXPECT_EQ(next_random(program, -0.0f), 6659395.0f / 16777216.0f);
}

TEST_F(RandomTest, TheReseedAddsTheTopByteToTheLowBitsWithACarry)
{
    // The two parts of the pattern share bits here, so adding them differs
    // from joining their bits.
    struct Case {
        const char* what;
        std::uint32_t bits;
        std::uint32_t step;  // one step from the seed, worked by hand
    };
    const Case cases[] = {
        // 0x800001 + 0xBF = 0x8000C0 = 8388800, which steps to 3579011.
        {"a carry into the second byte", 0xBF800001u, 3579011},
        // 0xFFFFFF + 0xBF = 0x10000BE, kept to 24 bits: 0xBE = 190, which steps to 12326025.
        {"a carry out of the 24 bits", 0xBFFFFFFFu, 12326025},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_random(program, std::bit_cast<float>(c.bits)), float(c.step) / 16777216.0f) << c.what;
}

}  // namespace
}  // namespace playkit::testing
