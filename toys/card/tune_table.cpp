// The reading plan of the tune table: a cursor that walks the items of the
// data lines and is moved twice, to repeat the first section before the end.
#include "card/tune_table.hpp"

#include "playkit/playkit.hpp"

namespace card {

namespace {

// Before this position is read the cursor goes back to line 2, so that
// positions 178 to 255 repeat lines 2 to 5.
constexpr int REPEAT_POSITION = 178;
constexpr int REPEAT_LINE = 2;
// Before this position is read the cursor goes to line 12, the ending.
constexpr int ENDING_POSITION = 256;
constexpr int ENDING_LINE = 12;

// Reads the items of the data lines one after the other: left to right in a
// line, then on to the first item of the next line. An item is the text
// between two commas or between a comma and an end of its line.
class ItemCursor {
public:
    void move_to_line(int line)
    {
        m_line = line;
        m_offset = 0;
    }

    std::string read()
    {
        PLAYKIT_ASSERT(m_line >= 1 && m_line <= int(tune_lines.size()));
        const std::string_view text = tune_lines[std::size_t(m_line - 1)];
        const std::size_t comma = text.find(',', m_offset);
        if (comma == std::string_view::npos) {
            std::string item(text.substr(m_offset));
            move_to_line(m_line + 1);
            return item;
        }
        std::string item(text.substr(m_offset, comma - m_offset));
        m_offset = comma + 1;
        return item;
    }

private:
    int m_line = 1;
    std::size_t m_offset = 0;
};

}  // namespace

void load_tune_items(TuneItems& tune_items)
{
    ItemCursor cursor;
    for (int position = 1; position <= TUNE_ITEM_COUNT; ++position) {
        if (position == REPEAT_POSITION)
            cursor.move_to_line(REPEAT_LINE);
        if (position == ENDING_POSITION)
            cursor.move_to_line(ENDING_LINE);
        tune_items[std::size_t(position)] = cursor.read();
    }
}

}  // namespace card
