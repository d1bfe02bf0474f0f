// The card's tune table: twelve constant data lines of comma-separated tune
// items, and the reading plan that turns them into the 264 items the card
// plays, one per drawing step. Program thread only.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace card {

inline constexpr int TUNE_ITEM_COUNT = 264;

// The table of tune items at positions 1 to 264; position 0 is never used.
using TuneItems = std::array<std::string, TUNE_ITEM_COUNT + 1>;

// The data lines, numbered from 1 (line n at index n - 1): 186 items in all.
inline constexpr std::array<std::string_view, 12> tune_lines = {
    "o3b,>c",
    "c+,a4,c+,a4,c+,a2.,a,b,o5c,c+,o4a,b,o5c+4,o4g+,b4,a2,p4,o3b",
    "o4c,c+,a4,c+,a4,c+,a,a2.,f+,e,d+,f+,a,>c+4,<b,a,f+,g+4,a4",
    "b4,o3b,>c,c+,a4,c+,a4,c+,a2.,a,b,>c,c+,<a,b,>c+4,<g+,b4,a2.",
    "a,b,>c+,<a,b,>c+4,<a,b,a,>c+,<a,b,>c+4,<a,b,a,>c+,<a,b,>c+4,<g+,b",
    "a2,p8,c+,d,d+",
    "o4e4,f+,e4,c+,d,d+,e4,f+,e4,>c+,<a,e,f+,g+,a,b,>c+,<b,a,b,e2,p8",
    "c+,d,d+,e4,f+,e4,c+,d,d+,e4,f+,e4,e,f+,g+,g,g+,g+,g+,g+,f+,d+,<b,>e2",
    "p8,c+,d,d+,e,f+,e4,c+,d,d+,e4,f+,e4,>c+,<a,e,f+,g+,a,b,>c+,<b",
    "a,b,a2,a,e,d+,e,a4,f+,a,f+,e,f+,g+,a4.,e4,f+4,a4,ml>c+,mn<b4.",
    "a2,p4,<b,>c",
    "a2.,p16,p16,p16,p16,p8,p8,p4,p4",
};

// Fills positions 1 to 264 from the data lines: lines 1 to 11 in order, then
// lines 2 to 5 again (the first section repeated), then line 12 (the ending).
// Every call starts from the first item of line 1 and gives the same table.
void load_tune_items(TuneItems& tune_items);

}  // namespace card
