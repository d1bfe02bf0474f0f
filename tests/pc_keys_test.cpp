// The PC key codes by the key's place and the modifiers held: every key that
// types no character in each of its four shift states, the keypad with Num
// Lock off, and Alt with the keys of the typing block.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/pc_keys.hpp"

namespace playkit {
namespace {

using enum KeyPosition;

// An expected result of no key at all, as distinct from a key whose code happens to be small.
constexpr std::optional<Key> NO = std::nullopt;
constexpr std::optional<Key> chr(std::uint8_t c)
{
    return Key::ordinary(c);
}
constexpr std::optional<Key> ext(std::uint8_t s)
{
    return Key::extended(s);
}

// Turns a lookup result into text, so that a failed comparison prints readable words. Only one
// number of a key takes part: the character if it is not zero, otherwise the scan code. The scan
// code of an ordinary key is therefore not compared by these tests.
std::string describe(const std::optional<Key>& key)
{
    if (!key)
        return "nothing";
    if (key->character != 0)
        return "character " + std::to_string(key->character);
    return "scan code " + std::to_string(key->scan_code);
}

// Counts from letter_a in alphabetical order, so 'q' is 16 places on. Needs a lower-case letter.
constexpr KeyPosition letter(char c)
{
    return key_position_at(letter_a, c - 'a');
}
// Zero has its own position, digit_0, and can't be reached this way: '0' would give an offset of
// -1.
constexpr KeyPosition digit(char c)  // 1 to 9
{
    return key_position_at(digit_1, c - '1');
}

constexpr Modifiers PLAIN{};
constexpr Modifiers SHIFT{.shift = true};
constexpr Modifiers CTRL{.ctrl = true};
constexpr Modifiers ALT{.alt = true};

// One key with its expected result in each shift state. Rows are filled by position, so the order
// of the four results must stay that of the table columns.
struct Row {
    const char* name;
    KeyPosition position;
    std::optional<Key> plain, shift, ctrl, alt;
};

// Looks up each row four times, once per shift state. keypad_digits goes unchanged to every lookup
// and matters for the keypad positions: true means that the keypad is typing digits.
void expect_rows(std::initializer_list<Row> rows, bool keypad_digits = false)
{
    for (const Row& row : rows) {
        // Pairs each modifier set with its column and with a prefix for the failure message, which
        // then reads like "Ctrl+F7".
        const struct {
            const char* held;
            Modifiers modifiers;
            std::optional<Key> expected;
        } states[] = {
            {"", PLAIN, row.plain}, {"Shift+", SHIFT, row.shift}, {"Ctrl+", CTRL, row.ctrl}, {"Alt+", ALT, row.alt}};
        for (const auto& state : states) {
            const std::optional<Key> got = key_by_position(row.position, state.modifiers, keypad_digits);
            // A mismatch doesn't end the loop, so one run reports every wrong cell of a table.
            EXPECT_EQ(describe(got), describe(state.expected)) << state.held << row.name;
        }
    }
}

// F1 to F10 keep a fixed distance between states: Shift adds 25 to the plain code, Ctrl 35 and Alt
// 45, so F7 goes 65, 90, 100, 110. F11 and F12 break that pattern and go up by 2 per state,
// interleaved.
TEST(PcKeys, KeysThatTypeNoCharacterInEveryShiftState)
{
    // clang-format off
    expect_rows({
        //               position       plain     shift     ctrl      alt
        {"Escape",       escape,        chr(27),  chr(27),  chr(27),  NO},
        {"Enter",        enter,         chr(13),  chr(13),  chr(10),  NO},
        {"keypad Enter", keypad_enter,  chr(13),  chr(13),  chr(10),  NO},
        {"Backspace",    backspace,     chr(8),   chr(8),   chr(127), NO},
        {"Tab",          tab,           chr(9),   ext(15),  NO,       NO},
        {"Space",        space,         chr(32),  chr(32),  chr(32),  chr(32)},
        {"Home",         home,          ext(71),  ext(71),  ext(119), NO},
        {"Up",           up,            ext(72),  ext(72),  NO,       NO},
        {"PgUp",         page_up,       ext(73),  ext(73),  ext(132), NO},
        {"Left",         left,          ext(75),  ext(75),  ext(115), NO},
        {"Right",        right,         ext(77),  ext(77),  ext(116), NO},
        {"End",          end,           ext(79),  ext(79),  ext(117), NO},
        {"Down",         down,          ext(80),  ext(80),  NO,       NO},
        {"PgDn",         page_down,     ext(81),  ext(81),  ext(118), NO},
        {"Ins",          insert,        ext(82),  ext(82),  NO,       NO},
        {"Del",          delete_key,    ext(83),  ext(83),  NO,       NO},
        {"F1",           f1,            ext(59),  ext(84),  ext(94),  ext(104)},
        {"F2",           f2,            ext(60),  ext(85),  ext(95),  ext(105)},
        {"F7",           f7,            ext(65),  ext(90),  ext(100), ext(110)},
        {"F10",          f10,           ext(68),  ext(93),  ext(103), ext(113)},
        {"F11",          f11,           ext(133), ext(135), ext(137), ext(139)},
        {"F12",          f12,           ext(134), ext(136), ext(138), ext(140)},
    });
    // clang-format on
}

// Each keypad key must match its twin in the table above, so keypad 1 repeats the End row. Keypad
// 5 has no twin there and has its own code, 76.
TEST(PcKeys, KeypadWithNumLockOffGivesTheCursorKeys)
{
    // clang-format off
    expect_rows({
        {"keypad 1",     keypad_1,      ext(79),  ext(79),  ext(117), NO},
        {"keypad 2",     keypad_2,      ext(80),  ext(80),  NO,       NO},
        {"keypad 3",     keypad_3,      ext(81),  ext(81),  ext(118), NO},
        {"keypad 4",     keypad_4,      ext(75),  ext(75),  ext(115), NO},
        {"keypad 5",     keypad_5,      ext(76),  ext(76),  NO,       NO},
        {"keypad 6",     keypad_6,      ext(77),  ext(77),  ext(116), NO},
        {"keypad 7",     keypad_7,      ext(71),  ext(71),  ext(119), NO},
        {"keypad 8",     keypad_8,      ext(72),  ext(72),  NO,       NO},
        {"keypad 9",     keypad_9,      ext(73),  ext(73),  ext(132), NO},
        {"keypad 0",     keypad_0,      ext(82),  ext(82),  NO,       NO},
        {"keypad point", keypad_point,  ext(83),  ext(83),  NO,       NO},
    });
    // clang-format on
    // Typing digits, the keypad gives nothing here: its digit comes as text.
    expect_rows({{"keypad 7 typing digits", keypad_7, NO, NO, NO, NO}}, true);
}

// The letters' codes follow the keyboard's rows, not the alphabet: Q to P run from 16 to 25, A
// starts again at 30 and Z at 44. The digit row runs on from 120 for 1, with 0 after 9. A position
// that is not known gives nothing even with Alt.
TEST(PcKeys, AltWithTheTypingBlockGivesTheKeysScanCodes)
{
    // clang-format off
    expect_rows({
        {"Q",            letter('q'),   NO,       NO,       NO,       ext(16)},
        {"P",            letter('p'),   NO,       NO,       NO,       ext(25)},
        {"A",            letter_a,      NO,       NO,       NO,       ext(30)},
        {"L",            letter('l'),   NO,       NO,       NO,       ext(38)},
        {"Z",            letter_z,      NO,       NO,       NO,       ext(44)},
        {"M",            letter('m'),   NO,       NO,       NO,       ext(50)},
        {"1",            digit_1,       NO,       NO,       NO,       ext(120)},
        {"9",            digit('9'),    NO,       NO,       NO,       ext(128)},
        {"0",            digit_0,       NO,       NO,       NO,       ext(129)},
        {"-",            minus,         NO,       NO,       NO,       ext(130)},
        {"=",            equals,        NO,       NO,       NO,       ext(131)},
        {"unknown",      other,         NO,       NO,       NO,       NO},
    });
    // clang-format on
}

// Uses keys whose codes differ between states, so that the result shows which modifier was obeyed.
TEST(PcKeys, AltWinsOverCtrlAndCtrlOverShift)
{
    const Modifiers all{.shift = true, .ctrl = true, .alt = true};
    const Modifiers ctrl_shift{.shift = true, .ctrl = true};
    EXPECT_EQ(describe(key_by_position(f3, all)), describe(ext(106)));
    EXPECT_EQ(describe(key_by_position(f3, ctrl_shift)), describe(ext(96)));
    EXPECT_EQ(describe(key_by_position(page_down, ctrl_shift)), describe(ext(118)));
    // Alt decides even where it gives nothing: the lookup must not fall back to the 118 of Ctrl or
    // the 81 of Shift.
    EXPECT_EQ(describe(key_by_position(page_down, all)), describe(NO));
}

}  // namespace
}  // namespace playkit
