// The clock texts, read from the host's time of day.
#include <cstdio>

#include "playkit/playkit.hpp"
#include "playkit/program.hpp"

namespace playkit {

std::string clock_time_text(Program& program)
{
    const TimeOfDay now = program.host.time_of_day();
    // Hundredths of 50 or more round up to the next second; the carry runs
    // into the minutes and hours, so hour 24 can appear just before midnight.
    int second = now.second + (now.hundredths >= 50 ? 1 : 0);
    int minute = now.minute + second / 60;
    second %= 60;
    const int hour = now.hour + minute / 60;
    minute %= 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour % 100, minute, second);
    return text;
}

std::string clock_date_text(Program& program)
{
    const TimeOfDay now = program.host.time_of_day();
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100, now.year % 10000);
    return text;
}

void set_print_screen_lock(Program& program, int value)
{
    program.host.set_print_screen_status(std::uint8_t(value));
}

}  // namespace playkit
