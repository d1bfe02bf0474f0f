// The table of toys.
#include "toys/toy_list.hpp"

#include "toys/doodlepad/doodlepad.hpp"
#include "toys/card/card.hpp"
#include "toys/keypress/keypress_toy.hpp"

namespace {

// Finds a toy by its exact name and lists the known names, both from one constant table, so a new
// row here reaches both.
constexpr ToyEntry TOYS[] = {
    {"popnote", keypress::popnote_main},
    {"popbeep", keypress::popbeep_main},
    {"hoorayla", card::hoorayla_main},
    {"draw", doodlepad::draw_main},
    {"scribbo", doodlepad::scribbo_main},
};

}  // namespace

// The pointer refers to the static table and stays valid; an unknown name gives null.
const ToyEntry* find_toy(std::string_view name)
{
    for (const ToyEntry& toy : TOYS)
        if (toy.name == name)
            return &toy;
    return nullptr;
}

std::string toy_names()
{
    std::string names;
    for (const ToyEntry& toy : TOYS) {
        if (!names.empty())
            names += ' ';
        names += toy.name;
    }
    return names;
}
