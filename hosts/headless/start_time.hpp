// Reading toyrun's --start value: "YYYY-MM-DD hh:mm:ss" or
// "YYYY-MM-DD hh:mm:ss.cc", a date that exists from 1980 to 9999.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "playkit/time.hpp"

namespace playkit::headless {

// On a bad value returns nothing and sets `error` to what is wrong with it.
std::optional<TimeOfDay> parse_start_time(std::string_view text, std::string& error);

}  // namespace playkit::headless
