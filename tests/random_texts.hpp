// Random notation texts for the readers' any-bytes tests: pieces drawn from
// a table, so that commands, numbers, tokens and stray bytes meet in every
// order.
#pragma once
#include <random>
#include <string>
#include <vector>

namespace playkit::testing {

// Up to `most_pieces` - 1 pieces, each drawn at random.
inline std::string random_text(std::mt19937& random, const std::vector<std::string>& pieces, int most_pieces)
{
    std::string text;
    const int length = int(random() % unsigned(most_pieces));
    for (int i = 0; i < length; ++i)
        text += pieces[random() % pieces.size()];
    return text;
}

}  // namespace playkit::testing
