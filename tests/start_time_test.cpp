// toyrun's --start values.
#include <gtest/gtest.h>

#include <array>

#include "headless/start_time.hpp"

namespace playkit::headless {
namespace {

// Every text here must parse, and all seven fields of the result must match, so a field read into
// the wrong place shows up: 2001-02-03 04:05:06.07 has a different value in each.
TEST(StartTime, ReadsEveryFieldOfADateThatExists)
{
    struct Case {
        const char* text;
        TimeOfDay expected;
    };
    // Hundredths left out read as 0, and .07 reads as 7, not 70. Month, day and clock fields may
    // have one digit, as in 1980-1-2 3:4:5.
    const Case cases[] = {
        {"2000-01-01 09:00:00", {2000, 1, 1, 9, 0, 0, 0}},         {"2001-02-03 04:05:06.07", {2001, 2, 3, 4, 5, 6, 7}},
        {"2000-02-29 23:59:59.99", {2000, 2, 29, 23, 59, 59, 99}},  // a leap year
        {"2024-12-31 00:00:00.50", {2024, 12, 31, 0, 0, 0, 50}},   {"1980-1-2 3:4:5", {1980, 1, 2, 3, 4, 5, 0}},
        {"9999-12-31 23:59:59", {9999, 12, 31, 23, 59, 59, 0}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = parse_start_time(c.text, error);
        // ASSERT leaves the test on a refusal, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << c.text << ": " << error;
        const TimeOfDay& t = *parsed;
        // The outer parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second, t.hundredths}),
                  (std::array{c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minute,
                              c.expected.second, c.expected.hundredths}))
            << c.text;
    }
}

TEST(StartTime, RefusesWhatIsNotADateAndTime)
{
    struct Case {
        const char* text;
        const char* reason;  // part of the error
    };
    // Well-formed texts with a value out of range get a reason naming that field or range;
    // malformed ones get "expected". 1900-02-29 is refused for its year, before its day matters to
    // the message.
    const Case cases[] = {
        {"2000-02-31 09:00:00", "no day 31 in 2000-02"},
        {"2001-02-29 09:00:00", "no day 29 in 2001-02"},
        {"1900-02-29 09:00:00", "1980 to 9999"},
        {"2000-04-31 09:00:00", "no day 31 in 2000-04"},
        {"2000-01-00 09:00:00", "no day 0"},
        {"2000-13-01 09:00:00", "month must be 1 to 12"},
        {"2000-00-01 09:00:00", "month must be 1 to 12"},
        {"2000-01-01 24:00:00", "00:00:00 to 23:59:59"},
        {"2000-01-01 09:60:00", "00:00:00 to 23:59:59"},
        {"2000-01-01 09:00:60", "00:00:00 to 23:59:59"},
        {"2000-01-01 09:00:00.5", "two digits of hundredths"},  // not 5 hundredths, nor 50
        {"2000-01-01 09:00:00.123", "two digits"},
        {"2000-01-01 09:00:00.", "two digits"},
        {"2000-01-01 09:00:00 ", "expected"},  // trailing garbage
        {"2000-01-01 09:00:00x", "expected"},
        {"2000-01-01 09:00:00.00junk", "expected"},
        {"2000-01-99999999999999999999 09:00:00", "expected"},  // no overflow
        {"99999999999-01-01 09:00:00", "expected"},
        {"+2000-01-01 09:00:00", "expected"},
        {"2000-01--1 09:00:00", "expected"},
        {"2000-01-01", "expected"},
        {"2000-01-01T09:00:00", "expected"},
        {"", "expected"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_start_time(c.text, error)) << c.text;
        // A substring is enough, so the wording around it may change, but a refusal for another
        // reason still fails.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
}  // namespace playkit::headless
