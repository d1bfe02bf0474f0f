// Reading decimal numbers strictly: the text is checked character by
// character before any conversion, so no library parser's leniency (blanks,
// signs, exponents, "nan") gets in.
#include "headless/decimal_number.hpp"

#include <cstdlib>
#include <string>

namespace playkit::headless {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of digits at the start of `text`.
std::size_t digits_at_start(std::string_view text)
{
    std::size_t count = 0;
    while (count < text.size() && is_digit(text[count]))
        ++count;
    return count;
}

}  // namespace

std::optional<long long> parse_whole_number(std::string_view text, long long lowest, long long highest)
{
    if (text.empty() || digits_at_start(text) != text.size())
        return std::nullopt;
    long long value = 0;
    for (const char digit : text) {
        value = value * 10 + (digit - '0');
        if (value > highest)  // stops long before an overflow
            return std::nullopt;
    }
    if (value < lowest)
        return std::nullopt;
    return value;
}

std::optional<double> parse_decimal(std::string_view text, double highest)
{
    const std::size_t whole = digits_at_start(text);
    if (whole == 0)
        return std::nullopt;
    if (whole < text.size()) {
        const std::string_view fraction = text.substr(whole + 1);
        if (text[whole] != '.' || fraction.empty() || digits_at_start(fraction) != fraction.size())
            return std::nullopt;
    }
    // Now plain digits and a point: strtod reads them exactly as written (the
    // program never changes the C locale, whose point is '.').
    const std::string digits(text);
    const double value = std::strtod(digits.c_str(), nullptr);
    if (!(value <= highest))
        return std::nullopt;
    return value;
}

}  // namespace playkit::headless
