// The toys by name, for the runners.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "playkit/playkit.hpp"

struct ToyEntry {
    std::string_view name;
    playkit::ToyMain main;
};

std::span<const ToyEntry> all_toys();
const ToyEntry* find_toy(std::string_view name);
// The names, blank-separated.
std::string toy_names();
