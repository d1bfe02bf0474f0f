// The one number syntax of toyrun's command line and key scripts: decimal
// digits, and where a fraction is allowed, optionally a point and more
// digits. Nothing else: no sign, blank, exponent, hexadecimal form, infinity
// or NaN, so that "-0", " 5", "0x10" and "1e-400" are refused like "soon".
#pragma once
#include <optional>
#include <string_view>

namespace playkit::headless {

// Digits only, from `lowest` to `highest` (0 <= lowest <= highest).
std::optional<long long> parse_whole_number(std::string_view text, long long lowest, long long highest);

// Digits with an optional fraction, at most `highest`: the double nearest to it.
std::optional<double> parse_decimal(std::string_view text, double highest);

}  // namespace playkit::headless
