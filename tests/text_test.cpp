/*
 * Checks where printed text lands on the screen, when it wraps or scrolls, and which cursor
 * positions are refused. Most tests print through the program and then compare whole rows of
 * character cells and the cursor with what is expected. Those share a fixture that fixes the width
 * first, because the row helpers assume 40 cells to a row. The last test uses the plain program
 * fixture instead and reads pixels in a graphics mode.
 */
#include <string>

#include "test_support.hpp"

namespace playkit::testing {
namespace {

// A 40-column text screen with the legend hidden.
struct TextTest : ProgramFixture {
    void SetUp() override
    {
        set_text_width(program, 40);
        set_key_legend(program, Legend::hidden);
    }
    // The characters of one row (from 1), trailing blanks kept.
    std::string row(int r) const
    {
        std::string text;
        // Cells lie row after row, so row 2 starts at index (2 - 1) * 40 = 40.
        for (int c = 0; c < 40; ++c)
            text += char(program.screen.cells[std::size_t(r - 1) * 40 + c].character);
        return text;
    }
    // The text must be at most 40 characters: the subtraction is unsigned and would wrap round to
    // a huge count.
    static std::string padded(const std::string& text) { return text + std::string(40 - text.size(), ' '); }
};

TEST_F(TextTest, TextThatDoesNotFitStartsOnTheNextRow)
{
    print_text(program, "abc", LineEnd::none);
    // Three characters are already on the row, and 3 + 38 = 41 is one too many, so the whole
    // string moves down unsplit.
    print_text(program, std::string(38, 'x'), LineEnd::none);
    EXPECT_EQ(row(1), padded("abc"));
    EXPECT_EQ(row(2), padded(std::string(38, 'x')));
    EXPECT_EQ(program.cursor.row, 2);
    EXPECT_EQ(program.cursor.column, 39);
}

TEST_F(TextTest, TextLongerThanARowWrapsFromColumnOne)
{
    print_text(program, std::string(43, 'w'), LineEnd::newline);
    EXPECT_EQ(row(1), std::string(40, 'w'));
    EXPECT_EQ(row(2), padded("www"));
    EXPECT_EQ(program.cursor.row, 3);
    EXPECT_EQ(program.cursor.column, 1);
}

TEST_F(TextTest, AFullRowWithALineEndMovesDownOnce)
{
    print_text(program, std::string(40, 'f'), LineEnd::newline);
    print_text(program, "next", LineEnd::none);
    EXPECT_EQ(row(2), padded("next"));
}

TEST_F(TextTest, PastRow24TheWindowScrollsAndRow25Stays)
{
    move_text_cursor(program, 25, 1);
    print_text(program, "legend row", LineEnd::none);
    move_text_cursor(program, 1, 1);
    // Only the 24th line end passes the window's bottom, so everything moves up by one row.
    for (int r = 1; r <= 24; ++r)
        print_text(program, "row " + std::to_string(r), LineEnd::newline);
    EXPECT_EQ(row(1), padded("row 2"));
    EXPECT_EQ(row(23), padded("row 24"));
    EXPECT_EQ(row(24), padded(""));
    EXPECT_EQ(row(25), padded("legend row"));
    EXPECT_EQ(program.cursor.row, 24);
}

TEST_F(TextTest, AStripFromColumn35OfRow24ScrollsTwice)
{
    move_text_cursor(program, 1, 1);
    print_text(program, "top", LineEnd::none);
    move_text_cursor(program, 24, 35);
    // Six columns are left, so the strip first moves to a new row (one scroll), fills it with 40
    // dashes and needs another for the last 3 (the second scroll).
    print_text(program, std::string(43, '-'), LineEnd::none);
    EXPECT_EQ(row(23), std::string(40, '-'));
    EXPECT_EQ(row(24), padded("---"));
    EXPECT_NE(row(1), padded("top"));  // scrolled away
}

TEST_F(TextTest, CursorLimits)
{
    EXPECT_FATAL(move_text_cursor(program, 0, 1), Error::illegal_function_call);
    EXPECT_FATAL(move_text_cursor(program, 26, 1), Error::illegal_function_call);
    EXPECT_FATAL(move_text_cursor(program, 1, 41), Error::illegal_function_call);
    move_text_cursor(program, 25, 40);  // row 25 is usable with the legend hidden
    set_key_legend(program, Legend::shown);
    EXPECT_FATAL(move_text_cursor(program, 25, 1), Error::illegal_function_call);
}

TEST_F(ProgramFixture, GraphicsTextDrawsTheFontInTheDefaultForegroundOnColourZero)
{
    set_screen_mode(program, 1);
    // Colours the first cell beforehand, so that a blank which painted nothing would be noticed.
    draw_line(program, at(0, 0), at(7, 7), 1, std::nullopt, LineKind::filled_box);
    move_text_cursor(program, 1, 1);
    print_text(program, " ", LineEnd::none);  // a blank paints its cell in colour 0
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(program.screen.pixels.at(x, y), 0);
    print_text(program, "I", LineEnd::none);
    int lit = 0;
    // The blank moved the cursor on one cell, so this glyph covers x from 8 to 15.
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) {
            const int colour = program.screen.pixels.at(x, y);
            EXPECT_TRUE(colour == 0 || colour == 3);
            lit += colour == 3;
        }
    EXPECT_GT(lit, 6);
}

}  // namespace
}  // namespace playkit::testing
