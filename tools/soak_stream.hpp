// The seeded random key stream of the soak runs, for tools/soak_keys.cpp
// and the headless benchmarks: ordinary characters (by name and by code:N),
// extended keys (by name and by ext:N), small groups of keys that arrive
// together, idle spells (wait:MS, from a few milliseconds to many minutes)
// and floods of a thousand keys at once, far more than the 15-key buffer
// takes; then the toy's quit key. The idle spells add up to the duration
// asked for, so the quit key cannot arrive before that much virtual time has
// passed (keys cost time on top). The toy's own quit key, and anything that
// would end it early, is left out of the stream.
//
// The same toy and seed give the same stream for any duration up to where
// the shorter one stops. The random source is a plain 64-bit generator
// written out here, so every machine writes the same script.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace soak {

inline constexpr int FLOOD_KEYS = 1000;
inline constexpr long long FLOOD_EVERY_MS = 60LL * 60 * 1000;  // one flood per hour of idle time
inline constexpr long long FIRST_FLOOD_MS = 20 * 1000;         // and one inside the first minute

// SplitMix64 (G. Steele, D. Lea, C. Flood, "Fast splittable pseudorandom
// number generators", OOPSLA 2014): tiny, and the same on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high] (the tiny modulo bias does not matter here).
    long long between(long long low, long long high)
    {
        return low + static_cast<long long>(next() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t m_state;
};

struct Toy {
    std::string_view name;
    std::string_view quit;               // script tokens that end the toy
    std::set<int> forbidden_characters;  // character codes that would end it early
    std::set<int> forbidden_scan_codes;  // extended keys that would end it early
};

inline const Toy TOYS[] = {
    {"popnote", "shift-tab", {}, {15}},
    {"popbeep", "shift-tab", {}, {15}},
    // Escape ends the card's animation early and, at the prompt, the program:
    // twice, so that the second one finds the prompt.
    {"hoorayla", "esc esc", {27}, {}},
    {"draw", "q", {'q', 'Q'}, {}},
    {"scribbo", "q", {'q', 'Q'}, {}},
};

inline const std::string_view CHARACTER_NAMES[] = {"space", "esc", "enter", "tab", "backspace", "plus"};
inline const std::string_view EXTENDED_NAMES[] = {"shift-tab", "home", "up",  "pgup", "left", "right", "end", "down",
                                                  "pgdn",      "ins",  "del", "f1",   "f5",   "f10",   "f11", "f12"};
inline constexpr int NAME_CHARACTER_CODES[] = {' ', 27, 13, 9, 8, '+'};
inline constexpr int NAME_SCAN_CODES[] = {15, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 59, 63, 68, 133, 134};

class StreamWriter {
public:
    StreamWriter(const Toy& toy, std::uint64_t seed) : m_toy(toy), m_random(seed) {}

    // A printable character allowed for this toy, as a one-character token.
    // "+" joins keys inside a token, so the plus key goes by its name.
    std::string printable()
    {
        for (;;) {
            const int c = int(m_random.between('!', '~'));
            if (c == '+')
                return "plus";
            if (!m_toy.forbidden_characters.count(c))
                return std::string(1, char(c));
        }
    }

    // Any one key of any kind, allowed for this toy.
    std::string any_key()
    {
        for (;;) {
            switch (m_random.between(0, 5)) {
            case 0:
            case 1: return printable();
            case 2: {
                const auto i = std::size_t(m_random.between(0, std::size(CHARACTER_NAMES) - 1));
                if (!m_toy.forbidden_characters.count(NAME_CHARACTER_CODES[i]))
                    return std::string(CHARACTER_NAMES[i]);
                break;
            }
            case 3: {
                const int code = int(m_random.between(1, 255));
                if (!m_toy.forbidden_characters.count(code))
                    return "code:" + std::to_string(code);
                break;
            }
            case 4: {
                const auto i = std::size_t(m_random.between(0, std::size(EXTENDED_NAMES) - 1));
                if (!m_toy.forbidden_scan_codes.count(NAME_SCAN_CODES[i]))
                    return std::string(EXTENDED_NAMES[i]);
                break;
            }
            default: {
                const int scan = int(m_random.between(0, 255));
                if (!m_toy.forbidden_scan_codes.count(scan))
                    return "ext:" + std::to_string(scan);
                break;
            }
            }
        }
    }

    std::string flood()
    {
        std::string token;
        for (int i = 0; i < FLOOD_KEYS; ++i) {
            if (i > 0)
                token += '+';
            token += printable();
        }
        return token;
    }

    std::string group()
    {
        std::string token = any_key();
        for (long long n = m_random.between(1, 4); n > 0; --n)
            token += "+" + any_key();
        return token;
    }

    // An idle spell: mostly short, sometimes long enough for the toys' own
    // idle behaviour, now and then many minutes.
    long long idle_milliseconds()
    {
        const long long kind = m_random.between(1, 100);
        if (kind <= 45)
            return m_random.between(0, 300);
        if (kind <= 85)
            return m_random.between(300, 8000);
        if (kind <= 97)
            return m_random.between(8000, 120000);
        return m_random.between(120000, 1800000);
    }

    std::string write(long long total_ms)
    {
        std::string script;
        long long idle_ms = 0;
        long long next_flood_ms = FIRST_FLOOD_MS;
        auto add = [&script](const std::string& token) {
            if (!script.empty())
                script += ' ';
            script += token;
        };
        while (idle_ms < total_ms) {
            if (idle_ms >= next_flood_ms) {
                add(flood());
                next_flood_ms = (idle_ms / FLOOD_EVERY_MS + 1) * FLOOD_EVERY_MS;
                continue;
            }
            const long long kind = m_random.between(1, 100);
            if (kind <= 45) {
                add(any_key());
            } else if (kind <= 55) {
                add(group());
            } else {
                // Spells stop at the next flood, so every flood comes on time.
                const long long ms = std::min({idle_milliseconds(), total_ms - idle_ms, next_flood_ms - idle_ms});
                add("wait:" + std::to_string(ms));
                idle_ms += ms;
            }
        }
        add(std::string(m_toy.quit));
        return script;
    }

private:
    const Toy& m_toy;
    Random m_random;
};

// The script for `toy` (one of the five), or nothing for an unknown name.
inline std::optional<std::string> soak_script(std::string_view toy_name, long long idle_ms, std::uint64_t seed)
{
    for (const Toy& toy : TOYS)
        if (toy.name == toy_name)
            return StreamWriter(toy, seed).write(idle_ms);
    return std::nullopt;
}

}  // namespace soak
