// How the tune and drawing-command fuzz targets turn raw bytes into a text
// with reference tokens of every kind, and how they cap the work one input
// may cause. Header-only, shared by both targets.
//
// Input layout:
//   the bytes are split at '\n' into up to five texts: the first is the text
//   that is read, the next four become the string variables s0..s3 (so the
//   texts can reach each other through "X"). Inside any text:
//     0x01 k        is replaced by token number k (mod the count) of the fixed
//                   list below: the four strings, numeric variables holding
//                   awkward values, and broken tokens (short, type code 9 or
//                   more, index outside the table, type code that does not
//                   match the variable, type codes 0 and 1);
//     0x02 b0..b3   registers a new single-precision variable with these four
//                   bytes as its bits, and is replaced by its token;
//     0x03 b0 b1    the same for a 16-bit integer variable.
//   Every other byte stays as it is, so raw tokens (type code, two index
//   bytes) typed straight into the input work too.
//
// A text that runs "X" on strings that run "X" on themselves many times is
// read in full by design (five levels of nesting, each multiplying the work),
// so a few kilobytes can stand for billions of characters. The harness, not
// the library, caps this: expanded_cost() gives an upper bound of the
// characters read and the input is skipped when the bound is too high.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "playkit/variables.hpp"

namespace fuzz {

inline constexpr int STRING_VARIABLES = 4;
inline constexpr int NESTING_LEVELS = 5;  // the readers' nesting limit

// The variables a fuzz input's tokens can name; they must outlive the reads.
struct FuzzVariables {
    std::string strings[STRING_VARIABLES];
    std::deque<std::int16_t> integers;
    std::deque<float> singles;
    std::deque<double> doubles;
};

struct FuzzTexts {
    std::string top;
    std::string string_tokens[STRING_VARIABLES];
};

namespace detail {

inline std::vector<std::string> fixed_tokens(playkit::VariableTable& table, FuzzVariables& variables)
{
    std::vector<std::string> tokens;
    for (std::string& s : variables.strings)
        tokens.push_back(table.make_reference(s));

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float value : {0.5f, 1.5f, 2.5f, -0.5f, 90.0f, 360.0f, 361.0f, -360.0f, 255.5f, 32767.5f, -32768.5f, 65535.5f,
                        1e10f, -1e10f, -0.0f, nan, inf, -inf}) {
        variables.singles.push_back(value);
        tokens.push_back(table.make_reference(variables.singles.back()));
    }
    for (std::int16_t value : {std::int16_t(0), std::int16_t(-1), std::int16_t(160), std::int16_t(256),
                               std::int16_t(32767), std::int16_t(-32768)}) {
        variables.integers.push_back(value);
        tokens.push_back(table.make_reference(variables.integers.back()));
    }
    for (double value : {4.5, -2.5, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        variables.doubles.push_back(value);
        tokens.push_back(table.make_reference(variables.doubles.back()));
    }

    // Broken tokens. The string s0 has index 0, so {4, 0, 0} names it with
    // the wrong type code.
    tokens.push_back(std::string("\x09\x00\x00", 3));
    tokens.push_back(std::string("\xff\x00\x00", 3));
    tokens.push_back(std::string("\x00\x00\x00", 3));
    tokens.push_back(std::string("\x01\x00\x00", 3));
    tokens.push_back(std::string("\x04\x00\x00", 3));
    tokens.push_back(std::string("\x03\xff\xff", 3));
    tokens.push_back(std::string("\x04\x00\x01", 3));
    tokens.push_back(std::string("\x03\x00", 2));
    tokens.push_back(std::string("\x03", 1));
    return tokens;
}

inline std::string expand(std::string_view raw, const std::vector<std::string>& tokens, playkit::VariableTable& table,
                          FuzzVariables& variables)
{
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (byte == 0x01 && i + 1 < raw.size()) {
            out += tokens[static_cast<unsigned char>(raw[i + 1]) % tokens.size()];
            i += 1;
        } else if (byte == 0x02 && i + 4 < raw.size()) {
            float value;
            std::memcpy(&value, raw.data() + i + 1, sizeof value);
            variables.singles.push_back(value);
            out += table.make_reference(variables.singles.back());
            i += 4;
        } else if (byte == 0x03 && i + 2 < raw.size()) {
            std::int16_t value;
            std::memcpy(&value, raw.data() + i + 1, sizeof value);
            variables.integers.push_back(value);
            out += table.make_reference(variables.integers.back());
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

inline std::size_t occurrences(std::string_view text, std::string_view token)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, at + 1))
        ++count;
    return count;
}

}  // namespace detail

// Registers the variables in `table` and builds the texts from the input.
inline FuzzTexts build_texts(const std::uint8_t* data, std::size_t size, playkit::VariableTable& table,
                             FuzzVariables& variables)
{
    const std::vector<std::string> tokens = detail::fixed_tokens(table, variables);
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string_view parts[1 + STRING_VARIABLES];
    std::size_t start = 0;
    for (int i = 0; i < 1 + STRING_VARIABLES; ++i) {
        const std::size_t newline = i == STRING_VARIABLES ? std::string_view::npos : input.find('\n', start);
        if (start <= input.size())
            parts[i] =
                input.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? input.size() + 1 : newline + 1;
    }

    FuzzTexts texts;
    texts.top = detail::expand(parts[0], tokens, table, variables);
    for (int i = 0; i < STRING_VARIABLES; ++i) {
        variables.strings[i] = detail::expand(parts[1 + i], tokens, table, variables);
        texts.string_tokens[i] = tokens[std::size_t(i)];
    }
    return texts;
}

// An upper bound of the work of reading texts.top: every character of every
// text reached through "X" counts `weight(c)`, and every place where a
// string's token appears counts as one "X" of that string, up to the
// nesting limit. Saturates at a large value.
template <typename Weight>
double expanded_cost(const FuzzTexts& texts, const FuzzVariables& variables, Weight weight)
{
    auto own_cost = [&](std::string_view text) {
        double cost = 1;
        for (char c : text)
            cost += weight(static_cast<unsigned char>(c));
        return cost;
    };
    // cost[level][j]: reading string j opened at `level` (2..5), with all it opens.
    double cost[NESTING_LEVELS + 2][STRING_VARIABLES] = {};
    for (int level = NESTING_LEVELS; level >= 2; --level) {
        for (int j = 0; j < STRING_VARIABLES; ++j) {
            double c = own_cost(variables.strings[j]);
            if (level < NESTING_LEVELS)
                for (int k = 0; k < STRING_VARIABLES; ++k)
                    c += double(detail::occurrences(variables.strings[j], texts.string_tokens[k])) * cost[level + 1][k];
            cost[level][j] = std::min(c, 1e18);
        }
    }
    double total = own_cost(texts.top);
    for (int k = 0; k < STRING_VARIABLES; ++k)
        total += double(detail::occurrences(texts.top, texts.string_tokens[k])) * cost[2][k];
    return std::min(total, 1e18);
}

}  // namespace fuzz
