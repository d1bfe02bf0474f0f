// Every field is a fixed run of digits, so no number can overflow, and the
// whole text must be used.
#include "headless/start_time.hpp"

#include <chrono>
#include <string>

namespace playkit::headless {

namespace {

// A cursor over the text that only moves forward. A failed number() doesn't give back the digits
// it took, so the parser must stop at the first failure.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // Reads `fewest` to `most` digits.
    std::optional<int> number(std::size_t fewest, std::size_t most)
    {
        int value = 0;
        std::size_t digits = 0;
        // Stops at `most` even when more digits follow: of "20245-01" the year takes 2024, and the
        // '-' expected next then fails on the 5.
        while (digits < most && m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
            value = value * 10 + (m_text[m_at++] - '0');
            ++digits;
        }
        if (digits < fewest)
            return std::nullopt;
        return value;
    }
    bool literal(char c)
    {
        // A mismatch leaves the position alone, which lets the caller try for an optional
        // character.
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    bool at_end() const { return m_at == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

}  // namespace

std::optional<TimeOfDay> parse_start_time(std::string_view text, std::string& error)
{
    Reader reader(text);
    TimeOfDay t;
    std::optional<int> year, month, day, hour, minute, second, hundredths = 0;
    // Each assignment is tested for holding a value, not for being nonzero, so an hour of 0
    // passes. The && chain stops at the first part that doesn't match.
    bool shaped = (year = reader.number(4, 4)) && reader.literal('-') && (month = reader.number(1, 2)) &&
                  reader.literal('-') && (day = reader.number(1, 2)) && reader.literal(' ') &&
                  (hour = reader.number(1, 2)) && reader.literal(':') && (minute = reader.number(1, 2)) &&
                  reader.literal(':') && (second = reader.number(1, 2));
    // Without a '.', hundredths keeps its initial 0; with one, exactly two digits must follow, so
    // ".5" is refused.
    if (shaped && reader.literal('.'))
        shaped = (hundredths = reader.number(2, 2)).has_value();
    if (!shaped || !reader.at_end()) {
        error = "expected \"YYYY-MM-DD hh:mm:ss\" or \"YYYY-MM-DD hh:mm:ss.cc\" (two digits of hundredths)";
        return std::nullopt;
    }
    t = TimeOfDay{*year, *month, *day, *hour, *minute, *second, *hundredths};
    // Only the lower bound needs a check, since four digits can't exceed 9999.
    if (t.year < 1980) {
        error = "the year must be 1980 to 9999";
        return std::nullopt;
    }
    if (t.month < 1 || t.month > 12) {
        error = "the month must be 1 to 12";
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{t.year}, std::chrono::month{unsigned(t.month)},
                                           std::chrono::day{unsigned(t.day)}};
    // Catches day 0 and days past the month's end, leap years included: 2023-02-29 is refused,
    // 2024-02-29 passes.
    if (!date.ok()) {
        error = "there is no day " + std::to_string(t.day) + " in " + std::to_string(t.year) + "-" +
                (t.month < 10 ? "0" : "") + std::to_string(t.month);
        return std::nullopt;
    }
    if (t.hour > 23 || t.minute > 59 || t.second > 59) {
        error = "the time of day must be 00:00:00 to 23:59:59";
        return std::nullopt;
    }
    return t;
}

}  // namespace playkit::headless
