// popnote's tune: 371 short tune texts, one played per cycle, held as 42
// lines cut at their commas. Runs on the program thread only.
#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace keypress {

inline constexpr std::size_t TUNE_ITEM_COUNT = 371;

// The items live in a fixed-size array so that their strings keep their
// addresses for the program's life: the reference tokens that name them in
// play_tune's texts point at these very objects.
using TuneItems = std::array<std::string, TUNE_ITEM_COUNT>;

// Fills the items from the table's lines: each line is cut at its commas and
// each piece loses the blanks around it.
void fill_tune_items(TuneItems& items);

}  // namespace keypress
