// The hosts' one way of quoting outside text in a message.
#include "common/printable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace playkit {
namespace {

TEST(Printable, EscapesWhatATerminalWouldActOn)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain key", "plain key"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string_view("nul\0byte", 8), "nul\\x00byte"},
        {"bell\a tab\t line\n cr\r del\x7f", "bell\\x07 tab\\t line\\n cr\\r del\\x7f"},
        {"back\\slash \"quoted\"", "back\\\\slash \\\"quoted\\\""},
        {"zo\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xbb", "zo\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xbb"},  // UTF-8 text stays
        {"c1 \xc2\x9b csi", "c1 \\xc2\\x9b csi"},  // a C1 control in UTF-8
        {"raw \x9b csi", "raw \\x9b csi"},         // not UTF-8
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        // Bidirectional controls would show the rest of the line reversed.
        {"file\xe2\x80\xaegnp.exe", "file\\xe2\\x80\\xaegnp.exe"},             // U+202E
        {"a\xe2\x80\x8f b\xe2\x80\x8e", "a\\xe2\\x80\\x8f b\\xe2\\x80\\x8e"},  // U+200F, U+200E
        {"\xe2\x80\xaa\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa9\xd8\x9c",
         "\\xe2\\x80\\xaa\\xe2\\x80\\xad\\xe2\\x81\\xa6\\xe2\\x81\\xa9\\xd8\\x9c"},  // U+202A, U+202D, U+2066, U+2069,
                                                                                     // U+061C
        {"line\xe2\x80\xa8para\xe2\x80\xa9", "line\\xe2\\x80\\xa8para\\xe2\\x80\\xa9"},
        // Neighbours of those ranges are ordinary text.
        {"\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(printable(text), shown) << printable(text);
}

// A long text is cut between characters (and between escapes) before the
// shown part grows past the bound, and says how much was left out.
TEST(Printable, QuotesAtMostALinesWorth)
{
    struct Case {
        std::string text;
        std::size_t longest;
        std::string shown;
    };
    const Case cases[] = {
        {std::string(100, 'a'), 100, std::string(100, 'a')},
        {std::string(101, 'a'), 100, std::string(100, 'a') + "... (1 more byte)"},
        {std::string(8 << 20, 'a'), 100, std::string(100, 'a') + "... (8388508 more bytes)"},
        {std::string(9, 'x') + "\xc3\xa9z", 10, std::string(9, 'x') + "... (3 more bytes)"},
        {std::string(8, 'x') + "\x1b", 10, std::string(8, 'x') + "... (1 more byte)"},
        {std::string(6, 'x') + "\x1b", 10, std::string(6, 'x') + "\\x1b"},
    };
    for (const Case& c : cases) {
        const std::string shown = printable(c.text, c.longest);
        EXPECT_EQ(shown, c.shown) << c.text.size() << " bytes, at most " << c.longest;
    }
}

}  // namespace
}  // namespace playkit
