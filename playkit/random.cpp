// next_random: a 24-bit linear congruential sequence,
// s <- (s * 16598013 + 12820163) mod 2^24, returned as s / 2^24.
#include <bit>
#include <cstdint>

#include "playkit/playkit.hpp"
#include "playkit/program.hpp"

namespace playkit {

namespace {

constexpr std::uint32_t MASK_24 = 0xFFFFFF;

float advance(RandomState& random)
{
    random.seed = std::uint32_t((std::uint64_t(random.seed) * 16598013u + 12820163u) & MASK_24);
    return float(random.seed) / 16777216.0f;
}

}  // namespace

float next_random(Program& program)
{
    return advance(program.random);
}

float next_random(Program& program, float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    if (bits & 0x80000000u) {
        // A negative argument (negative zero too) reseeds from its bit pattern.
        program.random.seed = ((bits & MASK_24) + (bits >> 24)) & MASK_24;
        return advance(program.random);
    }
    if ((bits >> 16) == 0)  // zero: repeat the previous value
        return float(program.random.seed) / 16777216.0f;
    return advance(program.random);
}

}  // namespace playkit
