// The greeting card: its tune table and colour table, and whole runs under
// the headless host, checked by what they showed and sounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "card/card.hpp"
#include "card/tune_table.hpp"
#include "headless/headless_host.hpp"
#include "playkit/font.hpp"
#include "playkit/playkit.hpp"
#include "playkit/program.hpp"
#include "playkit/run_program.hpp"
#include "playkit/tune_reader.hpp"
#include "test_support.hpp"

namespace card::testing {
namespace {

using namespace playkit;
using namespace playkit::headless;

// ---- Fixtures -----------------------------------------------------------------

// A headless host that keeps a copy of every distinct screen the program
// showed, at polls and waits alike, with the number of polls made before it.
// After `poll_cap` polls the run stops.
class RecordingHost {
public:
    explicit RecordingHost(const std::string& keys, long long poll_cap = 300, HeadlessOptions options = {})
        : m_headless(playkit::testing::script(keys), with_poll_limit(options, poll_cap))
    {
        m_headless.on_show = [this](const Screen& screen) {
            if (m_frames.empty() || m_frames.back().screen.generation != screen.generation)
                m_frames.push_back(Frame{polls(), screen});
        };
        m_headless.on_poll = [this](const Screen&, const KeyboardBuffer& keys) {
            m_poll_frames.push_back(m_frames.size() - 1);
            m_key_taken.push_back(!keys.empty());
        };
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    long long polls() const { return static_cast<long long>(m_poll_frames.size()); }
    // The screen that poll `number` (from 1) showed.
    const Screen& at_poll(long long number) const
    {
        return m_frames.at(m_poll_frames.at(std::size_t(number - 1))).screen;
    }
    // Whether poll `number` returned a key.
    bool key_taken_at(long long number) const { return m_key_taken.at(std::size_t(number - 1)); }
    // The first graphics screen shown after poll `number` (0: the first of
    // the run).
    const Screen& first_picture_after_poll(long long number) const
    {
        for (const Frame& frame : m_frames)
            if (frame.polls_before >= number && frame.screen.is_graphics())
                return frame.screen;
        throw std::out_of_range("no screen shown after that poll");
    }
    HeadlessHost& headless() { return m_headless; }
    const HeadlessHost& headless() const { return m_headless; }

private:
    struct Frame {
        long long polls_before;
        Screen screen;
    };

    static HeadlessOptions with_poll_limit(HeadlessOptions options, long long poll_cap)
    {
        options.poll_limit = poll_cap;
        return options;
    }

    HeadlessHost m_headless;
    std::vector<Frame> m_frames;
    std::vector<std::size_t> m_poll_frames;
    std::vector<bool> m_key_taken;
};

playkit::testing::RunResult run_card(RecordingHost& host)
{
    return playkit::testing::run_toy(host.headless(), hoorayla_main);
}

// The animation polls once per ellipse: poll p of a cycle (from 1) follows
// tune item p and lies in picture (p - 1) div 15. Item 264 has no poll after
// it, so a cycle that runs to the end makes 263 animation polls.
constexpr int LAST_ANIMATION_POLL = 263;

int picture_of_poll(int poll)
{
    return (poll - 1) / (CIRCLES_PER_PICTURE * ELLIPSES_PER_CIRCLE);
}

// A first animation poll of picture X that has an odd number (see below).
int poll_in_picture(int picture)
{
    return 15 * picture + (picture % 2 == 0 ? 1 : 2);
}

// Keys that the animation takes and drops at polls 1 to `poll` - 1, so that
// the script's next key is taken at poll `poll`. The headless host hands a
// script key over at a poll that finds the buffer empty after an empty poll,
// so a single key holds two polls and a pair of keys three.
std::string keys_dropped_before_poll(int poll)
{
    std::string keys;
    if (poll % 2 == 0) {
        EXPECT_GE(poll, 4);
        keys = "x+up ";
        poll -= 3;
    }
    for (int i = 1; i < poll; i += 2)
        keys += "x ";
    return keys;
}

// The text in `length` cells of a text row of the four-colour screen, read
// back through the font; '?' for a cell that holds no character.
std::string text_in_row(const Screen& screen, int row, int first_column, int length)
{
    std::string text;
    for (int column = first_column; column < first_column + length; ++column) {
        std::uint8_t bits[8] = {};
        bool is_text = true;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int pixel = screen.pixels.at((column - 1) * 8 + x, (row - 1) * 8 + y);
                if (pixel == screen.default_foreground())
                    bits[y] |= std::uint8_t(0x80 >> x);
                else if (pixel != 0)
                    is_text = false;
            }
        char found = '?';
        for (int c = 32; c < 127 && is_text; ++c)
            if (std::equal(bits, bits + 8, &font_8x8[c * 8])) {
                found = char(c);
                break;
            }
        text += found;
    }
    return text;
}

bool shows_prompt(const Screen& screen)
{
    return text_in_row(screen, 24, 1, int(PROMPT_CONTINUE.size())) == PROMPT_CONTINUE &&
           text_in_row(screen, 25, 1, int(PROMPT_QUIT.size())) == PROMPT_QUIT;
}

void expect_banner(const Screen& screen, int background, int palette, const std::string& context)
{
    EXPECT_EQ(screen.mode, ScreenMode::four_colour) << context;
    EXPECT_EQ(screen.background, background) << context;
    EXPECT_EQ(screen.palette, palette) << context;
    const std::string empty(40, ' ');
    for (int row : {1, 2, 3, 10, 11, 12, 19, 24, 25})
        EXPECT_EQ(text_in_row(screen, row, 1, 40), empty) << context << ", row " << row;
    for (int line = 0; line < 12; ++line) {
        const int row = line < 6 ? 4 + line : 7 + line;
        const std::string_view banner = BANNER_LINES[std::size_t(line)];
        EXPECT_EQ(text_in_row(screen, row, 1, 40), std::string(banner) + std::string(40 - banner.size(), ' '))
            << context << ", row " << row;
    }
}

class EntryCollector final : public TuneSink {
public:
    void append(const SoundEntry& entry) override { entries.push_back(entry); }
    std::vector<SoundEntry> entries;
};

// The entries that playing "L8" and then these tune items should queue.
std::vector<SoundEntry> entries_of_items(const std::vector<int>& positions)
{
    TuneItems items;
    load_tune_items(items);
    TuneSettings settings;
    VariableTable no_variables;
    EntryCollector collector;
    read_tune("L8", settings, collector, no_variables);
    for (int position : positions)
        read_tune(items[std::size_t(position)], settings, collector, no_variables);
    return collector.entries;
}

std::vector<int> positions(int first, int last)
{
    std::vector<int> list;
    for (int position = first; position <= last; ++position)
        list.push_back(position);
    return list;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<SoundEntry> logged_entries(const HeadlessHost& host)
{
    std::vector<SoundEntry> entries;
    for (const SoundLogEntry& logged : host.sound_log())
        entries.push_back(logged.entry);
    return entries;
}

// ---- The tune table -----------------------------------------------------------

TEST(CardTuneTable, ReadingPlanFillsThePositions)
{
    TuneItems items;
    load_tune_items(items);
    struct Case {
        int position;
        const char* item;
    };
    const Case cases[] = {
        {1, "o3b"},   {2, ">c"},      {3, "c+"},       {18, "a2"},  {20, "o3b"}, {21, "o4c"}, {80, "b"},
        {81, "a2"},   {172, "ml>c+"}, {173, "mn<b4."}, {174, "a2"}, {177, ">c"}, {178, "c+"}, {255, "b"},
        {256, "a2."}, {257, "p16"},   {260, "p16"},    {261, "p8"}, {262, "p8"}, {263, "p4"}, {264, "p4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items[std::size_t(c.position)], c.item) << "position " << c.position;
    for (int position = 178; position <= 255; ++position)
        EXPECT_EQ(items[std::size_t(position)], items[std::size_t(position - 175)]) << "position " << position;
}

TEST(CardTuneTable, DataLinesHoldTheirItemCounts)
{
    const std::size_t counts[] = {2, 18, 19, 19, 22, 5, 22, 24, 22, 20, 4, 9};
    for (std::size_t line = 0; line < tune_lines.size(); ++line) {
        EXPECT_EQ(std::size_t(std::count(tune_lines[line].begin(), tune_lines[line].end(), ',')) + 1, counts[line])
            << "line " << line + 1;
        EXPECT_EQ(tune_lines[line].find(' '), std::string_view::npos) << "line " << line + 1;
        EXPECT_NE(tune_lines[line].front(), ',') << "line " << line + 1;
        EXPECT_NE(tune_lines[line].back(), ',') << "line " << line + 1;
        EXPECT_EQ(tune_lines[line].find(",,"), std::string_view::npos) << "line " << line + 1;
    }
}

TEST(CardTuneTable, EveryItemIsOneNoteOrRest)
{
    TuneItems items;
    load_tune_items(items);
    TuneSettings settings;
    VariableTable no_variables;
    for (int position = 1; position <= TUNE_ITEM_COUNT; ++position) {
        EntryCollector collector;
        read_tune(items[std::size_t(position)], settings, collector, no_variables);
        EXPECT_EQ(std::count_if(collector.entries.begin(), collector.entries.end(),
                                [](const SoundEntry& entry) { return entry.begins_note(); }),
                  1)
            << "position " << position << ": " << items[std::size_t(position)];
    }
}

// ---- Colours, banner and picture values ---------------------------------------

TEST(CardColours, OnlyCirclesThatWouldVanishIntoTheBackgroundChangeColour)
{
    CircleColours colours;
    build_circle_colours(colours);
    const int replacement[] = {0, 3, 0, 1};  // by circle: 1 takes 3, 2 takes 0, 3 takes 1
    int replaced = 0;
    for (int palette = 0; palette < PALETTE_COUNT; ++palette)
        for (int background = 0; background < BACKGROUND_COUNT; ++background) {
            Screen screen;
            screen.mode = ScreenMode::four_colour;
            screen.background = background;
            screen.palette = palette;
            for (int circle = 1; circle <= CIRCLES_PER_PICTURE; ++circle) {
                const bool vanishes = shown_colour(screen, circle) == shown_colour(screen, 0);
                replaced += vanishes;
                EXPECT_EQ(colours.at(palette, background, circle), vanishes ? replacement[circle] : circle)
                    << "palette " << palette << ", background " << background << ", circle " << circle;
            }
        }
    EXPECT_EQ(replaced, 12);
}

TEST(CardBanner, LinesHaveTheirLengthsAndLeadingBlanks)
{
    struct Shape {
        std::size_t length;
        std::size_t leading_blanks;
    };
    const Shape shapes[12] = {{38, 4}, {38, 4}, {38, 4}, {39, 4}, {39, 4}, {39, 4},
                              {35, 5}, {35, 4}, {35, 4}, {35, 7}, {35, 4}, {35, 5}};
    for (std::size_t line = 0; line < BANNER_LINES.size(); ++line) {
        EXPECT_EQ(BANNER_LINES[line].size(), shapes[line].length) << "line " << line + 1;
        EXPECT_EQ(BANNER_LINES[line].find_first_not_of(' '), shapes[line].leading_blanks) << "line " << line + 1;
        EXPECT_EQ(BANNER_LINES[line].back(), ' ') << "line " << line + 1;
    }
}

TEST(CardPicture, LatePicturesReseedTheirDraws)
{
    HeadlessHost fresh_host;
    HeadlessHost stepped_host;
    Program fresh(fresh_host);
    Program stepped(stepped_host);
    for (int i = 0; i < 5; ++i)
        next_random(stepped);

    const PictureValues ten = draw_picture_values(fresh, 10);
    EXPECT_FLOAT_EQ(ten.centre_x / 320, ten.centre_y / 200) << "second draw of picture 10 repeats the first";

    const PictureValues fresh_eleven = draw_picture_values(fresh, 11);
    const PictureValues stepped_eleven = draw_picture_values(stepped, 11);
    EXPECT_NE(fresh_eleven.centre_x, stepped_eleven.centre_x);
    EXPECT_EQ(fresh_eleven.centre_y, stepped_eleven.centre_y);
    EXPECT_EQ(fresh_eleven.size, stepped_eleven.size);

    for (int picture = 12; picture <= 17; ++picture) {
        const PictureValues a = draw_picture_values(fresh, picture);
        const PictureValues b = draw_picture_values(stepped, picture);
        EXPECT_EQ(a.centre_x, b.centre_x) << "picture " << picture;
        EXPECT_EQ(a.centre_y, b.centre_y) << "picture " << picture;
        EXPECT_EQ(a.size, b.size) << "picture " << picture;
        EXPECT_GE(a.size, 0.25f);
        EXPECT_LT(a.size, 1.25f);
    }
}

// ---- Whole runs -----------------------------------------------------------------

TEST(CardCycle, FirstCycleShowsBannerPlaysWholeTuneAndPromptsOverPicture17)
{
    RecordingHost host("", LAST_ANIMATION_POLL + 40);
    EXPECT_TRUE(run_card(host).stopped);

    expect_banner(host.first_picture_after_poll(0), 0, 1, "first banner");
    EXPECT_EQ(logged_entries(host.headless()), entries_of_items(positions(1, 18) + positions(1, 264)));

    // The last animation poll follows item 263; then item 264 is played, the
    // ninth ellipse of picture 17 is drawn, and the prompt comes without a poll.
    const Screen& before = host.at_poll(LAST_ANIMATION_POLL);
    const Screen& prompt = host.at_poll(LAST_ANIMATION_POLL + 1);
    EXPECT_FALSE(shows_prompt(before));
    EXPECT_TRUE(shows_prompt(prompt));
    EXPECT_EQ(prompt.background, 1);
    EXPECT_EQ(prompt.palette, 1);
    // Above the prompt the picture stands as it was, plus that ninth ellipse:
    // an outline of circle 2, colour 2 on background 1.
    int changed = 0;
    for (int y = 0; y < 23 * 8; ++y)
        for (int x = 0; x < 320; ++x)
            if (before.pixels.at(x, y) != prompt.pixels.at(x, y)) {
                ++changed;
                ASSERT_EQ(prompt.pixels.at(x, y), 2) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(host.at_poll(LAST_ANIMATION_POLL + 40 - 1).generation, prompt.generation) << "the wait draws nothing";
}

TEST(CardCycle, EscapeEndsAtThePromptAndAgainEndsTheProgram)
{
    // Escape waits behind an extended key and a letter: one key is taken per
    // ellipse, so it acts at poll 3, and the prompt stands from poll 4.
    RecordingHost host("up+x+esc esc");
    Program program(host.headless());
    int status = -1;
    try {
        hoorayla_main(program);
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ(status, 0);
    for (int poll = 1; poll <= 3; ++poll)
        EXPECT_FALSE(shows_prompt(host.at_poll(poll))) << "poll " << poll;
    EXPECT_TRUE(shows_prompt(host.at_poll(4)));
    EXPECT_EQ(host.at_poll(4).background, 0);
    EXPECT_EQ(host.at_poll(4).palette, 0);
    EXPECT_TRUE(host.key_taken_at(5));
    EXPECT_EQ(host.polls(), 5);

    EXPECT_EQ(program.screen.mode, ScreenMode::text);
    EXPECT_EQ(program.screen.text_columns, 80);
    EXPECT_TRUE(program.sound.queue.empty());
    ASSERT_FALSE(host.headless().speaker_changes().empty());
    EXPECT_EQ(host.headless().speaker_changes().back().hz, 0);
}

TEST(CardCycle, EscapeAtThePromptEndsWithStatusZero)
{
    RecordingHost host("esc esc");
    EXPECT_EQ(run_card(host).status, 0);
}

TEST(CardCycle, RestartShowsBannerOnTheLastPicturesColours)
{
    struct Case {
        int escape_picture;  // -1: the tune runs to its end
        const char* restart_key;
        int background;
        int palette;
    };
    const Case cases[] = {
        {0, "a", 0, 0}, {3, "up", 3, 1}, {10, "space", 10, 0}, {15, "f1", 15, 1}, {16, "enter", 0, 0}, {-1, "b", 1, 1},
    };
    for (const Case& c : cases) {
        const std::string context = (c.escape_picture < 0 ? std::string("tune's end")
                                                          : "escape in picture " + std::to_string(c.escape_picture)) +
                                    ", then " + c.restart_key;
        int restart_poll = 0;
        std::string keys;
        if (c.escape_picture >= 0) {
            const int escape_poll = poll_in_picture(c.escape_picture);
            keys = keys_dropped_before_poll(escape_poll) + "esc " + c.restart_key;
            restart_poll = escape_poll + 2;
        } else {
            // A key at every other poll up to the last animation poll, all dropped.
            keys = keys_dropped_before_poll(LAST_ANIMATION_POLL + 2) + c.restart_key;
            restart_poll = LAST_ANIMATION_POLL + 2;
        }
        RecordingHost host(keys, restart_poll);
        EXPECT_TRUE(run_card(host).stopped) << context;
        ASSERT_EQ(host.polls(), restart_poll) << context;
        EXPECT_TRUE(host.key_taken_at(restart_poll)) << context;
        EXPECT_TRUE(shows_prompt(host.at_poll(restart_poll))) << context;
        EXPECT_FALSE(shows_prompt(host.at_poll(restart_poll - 2))) << context;
        expect_banner(host.first_picture_after_poll(restart_poll), c.background, c.palette, context);
    }
}

TEST(CardCycle, PicturesFromTwelveOnAreTheSameInEveryRunAndCycle)
{
    // Run A escapes in picture 3 and runs a second cycle; run B is a first
    // cycle started at another time of day.
    const int escape_poll = poll_in_picture(3);
    const int restart_poll = escape_poll + 2;
    RecordingHost a(keys_dropped_before_poll(escape_poll) + "esc a", restart_poll + LAST_ANIMATION_POLL + 1);
    HeadlessOptions other_time;
    other_time.start_time = TimeOfDay{2024, 6, 30, 17, 45, 12, 37};
    RecordingHost b("", LAST_ANIMATION_POLL + 1, other_time);
    EXPECT_TRUE(run_card(a).stopped);
    EXPECT_TRUE(run_card(b).stopped);

    auto same = [](const Screen& x, const Screen& y) {
        return x.pixels == y.pixels && x.background == y.background && x.palette == y.palette;
    };
    for (int poll = 1; poll < escape_poll; ++poll)
        EXPECT_TRUE(same(a.at_poll(poll), b.at_poll(poll))) << "first cycles differ at poll " << poll;
    for (int poll = 1; poll <= LAST_ANIMATION_POLL + 1; ++poll) {
        const bool reseeded = picture_of_poll(poll) >= 12;
        EXPECT_EQ(same(a.at_poll(restart_poll + poll), b.at_poll(poll)), reseeded)
            << "picture " << picture_of_poll(poll) << ", poll " << poll;
    }
}

TEST(CardCycle, LegatoLeftByAnEscapeCarriesIntoTheNextCycle)
{
    // The poll after item 172 ("ml>c+") takes the Escape; item 173, which
    // would set normal articulation again, is not played in this cycle.
    const int escape_poll = 172;
    const int restart_poll = escape_poll + 2;
    RecordingHost host(keys_dropped_before_poll(escape_poll) + "esc a", restart_poll + 30);
    EXPECT_TRUE(run_card(host).stopped);

    const std::vector<SoundEntry> expected =
        entries_of_items(positions(1, 18) + positions(1, 172) + positions(1, 18) + positions(1, 40));
    const std::vector<SoundEntry> logged = logged_entries(host.headless());
    const std::size_t second_intro_end =
        entries_of_items(positions(1, 18) + positions(1, 172) + positions(1, 18)).size();
    ASSERT_GT(logged.size(), second_intro_end);
    EXPECT_TRUE(std::equal(logged.begin(), logged.end(), expected.begin()));
    // The second intro sounds without gaps.
    const std::size_t first_cycle_end = entries_of_items(positions(1, 18) + positions(1, 172)).size();
    for (std::size_t i = first_cycle_end; i < second_intro_end; ++i)
        EXPECT_NE(logged[i].kind, EntryKind::gap) << "entry " << i;
}

}  // namespace
}  // namespace card::testing
