// The toys by name, for the runners that offer them all (toyrun, the web
// module, the tests); each desktop program links only its own toy instead.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "playkit/playkit.hpp"

namespace playkit {

struct ToyEntry {
    std::string_view name;
    ToyMain main;
};

std::span<const ToyEntry> all_toys();
const ToyEntry* find_toy(std::string_view name);
// The names, blank-separated.
std::string toy_names();

}  // namespace playkit
