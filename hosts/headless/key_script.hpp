// The key scripts of the headless host: blank-separated tokens, each a key,
// a group of keys joined by "+", "wait:MS" or "stop".
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "playkit/keys.hpp"

namespace playkit::headless {

struct KeyGroup {
    std::vector<Key> keys;  // enter the buffer together
};
struct IdleWait {
    long long milliseconds = 0;
};
struct StopRun {};

using ScriptStep = std::variant<KeyGroup, IdleWait, StopRun>;
using KeyScript = std::vector<ScriptStep>;

// Parses a script; on a bad token returns nothing and sets `error` to a
// message that names it.
std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error);

// The key a single key name or character stands for.
std::optional<Key> key_for_name(std::string_view name);

}  // namespace playkit::headless
