// The five toys by name, for the runners.
#pragma once
#include <string>
#include <string_view>

#include "playkit/program.hpp"

struct ToyEntry {
    std::string_view name;
    playkit::ToyMain main;  // null while the toy is not built yet
};

const ToyEntry* find_toy(std::string_view name);
std::string toy_names();
