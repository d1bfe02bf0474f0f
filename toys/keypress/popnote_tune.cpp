// popnote's tune table and its loading.
#include "keypress/popnote_tune.hpp"

#include <string_view>

#include "playkit/errors.hpp"

namespace keypress {

namespace {

// One line of the table and the index of its first item.
struct TuneLine {
    // Read only by the build check below; fill_tune_items numbers the items by counting as it
    // cuts, so this index never steers where an item is stored.
    std::size_t first_item;
    std::string_view text;
};

// Adding or dropping a comma in one line means shifting first_item in every line after it, and
// TUNE_ITEM_COUNT as well. The first line has seven commas, so it holds items 0 to 7 and the
// second line starts at 8.
constexpr std::array<TuneLine, 42> TUNE_LINES{{
    {0, "o3 L8 F#., A 16, A., F# 16, B 4, ML A 4, A 2, A 4"},
    {8, "MN P4, E., A 16, A., A 16, L2 ML A, A, A 4, MN L8 P4"},
    {17, "< B., > D 16, D., D 16, D., D 16, E., D 16"},
    {25, "F#., E 16, E., D 16, D 4, P8., < A 16, B., > D 16"},
    {34, "ML L2 D, D 4, D, D 4, MN L8 P8., D 16, F#., E 16, D 4, L2 ML D, D, D 4"},
    {46, "MN L8 P8., D 16, E., E16, E 4, E 4, E., F# 16"},
    {54, "E., D 16, D., D 16, D., D 16, E., D 16"},
    {62, "ML F#., E 16, MN D 4, ML L2 D, D, D 4, L8 MN P4"},
    {69, "o3 L8 F#., A 16, A., F# 16, B 4, ML A 4, A 2, A 4"},
    {77, "MN P4, E., A 16, A., A 16, L2 ML A, A, A 4, MN L8 P4"},
    {86, "< B., > D 16, D., D 16, D., D 16, E., D 16"},
    {94, "F#., E 16, E., D 16, D 4, P8., < A 16, B., > D 16"},
    {103, "ML L2 D, D 4, D, D 4, MN L8 P8., D 16, F#., E 16, D 4, L2 ML D, D, D 4"},
    {115, "MN L8 P8., D 16, E., E16, E 4, E 4, E., F# 16"},
    {123, "E., D 16, D., D 16, D., D 16, E., D 16"},
    {131, "F#., E 16, D 4, ML L2 D, D, D 4, L8 MN P8., A 16"},
    {139, "B., > D 16, D 4, D2, E., D 16, D., D 16, D 2"},
    {148, "< A., B 16, A., B 16, L4 > C#, < A, F#, A, P2"},
    {157, "> L8 C#., D 16, C#., D 16, L4 C#, < A, F#, A, P2"},
    {166, "L8 B., < B 16, > G., < B 16, > L4 G, F#, E, A, P2, P2, P2"},
    {177, "L8 F#., A 16, A., F# 16, B 4, ML A 2, A 2, A 4, MN P4"},
    {186, "E., A 16, A., A 16, ML L2 A, A, A 4, MN P4"},
    {194, "L8 < B., > D 16, D., D 16, D., D 16, E., D 16"},
    {202, "F#., E 16, E., D 16, D 4, P8., < A 16, B., > D 16"},
    {211, "ML L2 D, D 4, D, D 4, MN L8 P8., D 16, F#., E 16, D4, ML L2 D, D, D 4"},
    {223, "MN L8 P8., D 16, E., E 16, E 4, E 4, E., F# 16"},
    {231, "E., D 16, D., D 16, D., D 16, E., D 16"},
    {239, "ML F#., E 16, MN D 4, ML L2 D, D, D 4, MN L8 P8., A 16"},
    {247, "B., > D 16, D 4, D2, E., D 16, D., D 16, D 2"},
    {256, "< A., B 16, A., B 16, L4 > C#, < A, F#, A, P2"},
    {265, "> L8 C#., D 16, C#., D 16, L4 C#, < A, F#, A, P2"},
    {274, "L8 B., < B 16, > G., < B 16, > L4 G, F#, E, A, P2, P2, P2"},
    {285, "L8 F#., A 16, A., F# 16, B 4, ML A 4, A 2, A 4, MN P4"},
    {294, "E., A 16, A., A 16, ML L2 A, A, A 4, MN P4"},
    {302, "L8 < B., > D 16, D., D 16, D., D 16, E., D 16"},
    {310, "F#., E 16, E., D 16, D 4, P8., < A 16, B., > D 16"},
    {319, "ML L2 D, D 4, D, D 4, MN L8 P8., D 16, F#., E 16, D4, ML L2 D, D, D 4"},
    {331, "MN L8 P8., D 16, E., E 16, E 4, E 4, E., F# 16"},
    {339, "E., D 16, D., D 16, D., D 16, E., D 16"},
    {347, "ML F#., E 16, MN D 4, D 2, D 2, L8 P4, D., D 16"},
    {355, "L4 E, E, E, L8 E., F# 16, E., D 16, D 4"},
    {363, "ML F#., E 16, MN D 4, > ML L2 D, D, D, D 4, MN P4"},
}};

// Commas separate items rather than end them, so the count starts at 1: "A, A, A 4" has two commas
// and three items. This must match how fill_tune_items cuts.
constexpr std::size_t item_count(std::string_view line)
{
    std::size_t count = 1;
    for (char c : line)
        if (c == ',')
            ++count;
    return count;
}

// Every line holds as many items as the next line's first index says, and the
// last line ends at the last item: a slip in copying the table fails the build.
constexpr bool lines_fit_their_indices()
{
    for (std::size_t i = 0; i < TUNE_LINES.size(); ++i) {
        // The last line has no successor, so the total stands in for the next index: 363 plus its
        // 8 items gives 371.
        const std::size_t end = i + 1 < TUNE_LINES.size() ? TUNE_LINES[i + 1].first_item : TUNE_ITEM_COUNT;
        if (TUNE_LINES[i].first_item + item_count(TUNE_LINES[i].text) != end)
            return false;
    }
    // The loop compares neighbours only, so a table whose indices all began too high could still
    // end at the total; pinning the first index to 0 rules that out.
    return TUNE_LINES[0].first_item == 0;
}
static_assert(lines_fit_their_indices());

// Strips blanks at the ends only, so "A 16" keeps its inner one. The result is a view into the
// caller's text, not a copy.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    // A text of blanks alone has no first character to keep, and substr from npos would throw.
    if (first == std::string_view::npos)
        return {};
    // For " A 16" first is 1 and the last non-blank is at 4, which gives a length of 4.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void fill_tune_items(TuneItems& items)
{
    std::size_t next = 0;
    for (const TuneLine& line : TUNE_LINES) {
        std::string_view rest = line.text;
        while (true) {
            const auto comma = rest.find(',');
            // On the last item comma is npos, and substr then takes everything that is left.
            const std::string_view item = trimmed(rest.substr(0, comma));
            // The build check counts commas without looking between them, so a doubled comma
            // passes there as an extra item; the empty piece shows up only here.
            PLAYKIT_ASSERT(next < items.size() && !item.empty());
            // Assigns into the existing string object, so tokens that hold its address still point
            // at the item.
            items[next++] = std::string(item);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    PLAYKIT_ASSERT(next == items.size());
}

}  // namespace keypress
