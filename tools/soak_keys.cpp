// soak_keys: writes a toyrun key script for a soak run of one toy: a seeded
// random stream of every key kind, then the toy's quit key (soak_stream.hpp).
//
//   soak_keys TOY SECONDS SEED
//
// SECONDS is the sum of the idle spells. toyrun takes the script as one
// command-line argument, which Linux limits to 128 KiB; the stream is sized
// to stay well below that for a day of idle time, and the tool fails rather
// than write a longer one.
#include <cstdio>
#include <cstdlib>

#include "soak_stream.hpp"

namespace {

constexpr std::size_t MAX_SCRIPT_BYTES = 120000;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: soak_keys TOY SECONDS SEED\n");
        return 2;
    }
    char* end = nullptr;
    const double seconds = std::strtod(argv[2], &end);
    if (*end != '\0' || !(seconds >= 0) || seconds > 1e7) {
        std::fprintf(stderr, "soak_keys: bad duration %s\n", argv[2]);
        return 2;
    }
    const std::uint64_t seed = std::strtoull(argv[3], nullptr, 10);
    const auto script = soak::soak_script(argv[1], static_cast<long long>(seconds * 1000), seed);
    if (!script) {
        std::fprintf(stderr, "soak_keys: unknown toy %s\n", argv[1]);
        return 2;
    }
    if (script->size() > MAX_SCRIPT_BYTES) {
        std::fprintf(stderr, "soak_keys: script of %zu bytes is too long for one argument\n", script->size());
        return 1;
    }
    std::fwrite(script->data(), 1, script->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
