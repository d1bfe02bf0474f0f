// Tests of the tune-notation reader: the entries a text turns into, the
// settings it leaves, its errors, nesting by "X" and reference tokens.
#include "playkit/tune_reader.hpp"

#include <gtest/gtest.h>

#include "fuzz_checks.hpp"
#include "random_texts.hpp"
#include "sound_entries.hpp"
#include "tune_checks.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "playkit/errors.hpp"

namespace playkit {
namespace {

class RecordingSink : public TuneSink {
public:
    void append(const SoundEntry& entry) override { entries.push_back(entry); }
    std::vector<SoundEntry> entries;
};

// clang-format off
using testing::note;
// clang-format on
using testing::gap;
using testing::rest;

struct Played {
    std::vector<SoundEntry> entries;
    TuneSettings settings;
};

Played play(std::string_view text, const VariableTable& variables = {}, TuneSettings settings = {})
{
    RecordingSink sink;
    read_tune(text, settings, sink, variables);
    return {sink.entries, settings};
}

// The error that reading the text raises, checking that it names play_tune.
std::optional<Error> error_of(std::string_view text, const VariableTable& variables = {})
{
    try {
        play(text, variables);
    } catch (const ServiceError& error) {
        EXPECT_STREQ(error.location, "play_tune") << "text: " << text;
        return error.error;
    }
    return std::nullopt;
}

std::string escaped(std::string_view text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127) {
            out += char(c);
        } else {
            out += "\\x";
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 15];
        }
    }
    return out;
}

TEST(TuneReader, TextsGiveTheirEntries)
{
    struct Case {
        const char* text;
        std::vector<SoundEntry> entries;
    };
    const Case cases[] = {
        // Quarter note at 120: 200 units, 175 sounding and a gap of 25.
        {"A", {note(1760, 262), gap(37)}},
        // d = 75, dotted 112: sound 98 units, gap 14.
        {"T160L8F#.", {note(1480, 147), gap(21)}},
        {"O3T160L8F#.", {note(740, 147), gap(21)}},
        {"o3b", {note(988, 262), gap(37)}},
        // Legato: one entry of the whole 200 units; > takes octave 4 to 5.
        {"ml>c+", {note(2218, 300)}},
        // Staccato: 150 units and a gap of 50.
        {"MSA", {note(1760, 225), gap(75)}},
        // A rest is one entry whatever the articulation; P8 is 100 units.
        {"P8.", {rest(225)}},
        {"MSP4", {rest(300)}},
        {"P0", {}},
        {"P0..", {}},
        {"", {}},
        {"   ", {}},
        // Two dots: 200 + 100 + 50 = 350 units.
        {"A..", {note(1760, 459), gap(64)}},
        // Dots stop adding once the step is 0: 200+100+50+25+12+6+3+1.
        {"A....................", {note(1760, 520), gap(73)}},
        // The shortest note: 12 units at 120, gap of 1 unit (1 period).
        {"A64", {note(1760, 15), gap(1)}},
        // At the fastest tempo and shortest length, 5 units: the gap is 0
        // units and is not queued.
        {"T255L64A", {note(1760, 6)}},
        {"T255MSL64A", {note(1760, 4), gap(1)}},
        // Note numbers: N1 is C of octave 0, N84 B of octave 6, N0 a rest.
        {"N1", {note(65, 262), gap(37)}},
        {"N84", {note(7902, 262), gap(37)}},
        {"N0", {rest(300)}},
        {"L8N0", {rest(150)}},
        {"N34;8", {note(440, 130), gap(18)}},
        {"N34;8.", {note(440, 196), gap(27)}},
        // Blanks anywhere, also inside a number and before sharps and dots.
        {" A # 1 6 . ", {note(1865, 97), gap(13)}},
        {"T 1 6 0 L 8 F # .", {note(1480, 147), gap(21)}},
        {"M L A", {note(1760, 300)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(play(c.text).entries, c.entries) << "text: " << c.text;
}

TEST(TuneReader, PitchTable)
{
    struct Case {
        const char* text;
        std::uint16_t hz;
    };
    const Case cases[] = {
        // clang-format off
        {"O0C", 65},   {"O2C", 262},  {"O2A", 440},  {"O3C", 523},  {"O3A", 880},
        {"O4C", 1047}, {"O4A", 1760}, {"O6C", 4186}, {"O6B", 7902}, {"O5G#", 3323},
        {"O0B", 123},  {"O1F#", 185}, {"O4D#", 1245},
        // clang-format on
    };
    for (const Case& c : cases) {
        const Played played = play(c.text);
        ASSERT_FALSE(played.entries.empty()) << c.text;
        EXPECT_EQ(played.entries[0].hz, c.hz) << "text: " << c.text;
    }
}

// Texts that must read exactly alike, entries and settings both.
TEST(TuneReader, EquivalentTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        // Flats are the sharp of the letter below in the same octave.
        {"A-", "G#"},
        {"B-", "A+"},
        {"D-", "C#"},
        {"E-", "D#"},
        {"G-", "F#"},
        // Lower case is folded to capitals, and so is every code of 96 or more.
        {"o3b", "O3B"},
        {"mbmlt200l16", "MBMLT200L16"},
        // Length 0 is the default length; the length uses the low 8 bits.
        {"A0", "A"},
        {"A4", "A"},
        {"A320", "A64"},
        {"A256", "A"},
        // Only the low 8 bits of a number are used, before the range check.
        {"T300A", "T44A"},
        {"T288A", "T32A"},
        {"L320A", "L64A"},
        {"T-200A", "T56A"},
        {"O+3A", "O3A"},
        {"L65552A", "L16A"},
        {"L0000000000000000000000000000016A", "L16A"},
        {"O100000000000000000003A", "O3A"},  // 10^20 is 0 modulo 256
        // A ";" right after the digits is part of the number.
        {"L8;A", "L8A"},
        {"A8;B", "A8B"},
        {"L8 ;A", "L8A"},
        // N: note number n is semitone (n-1) mod 12 of octave (n-1) div 12,
        // and leaves the octave setting as it was.
        {"O2N34", "O2A"},
        {"O3N37;16", "O3C16"},
        {"O1N13.", "O1C."},
    };
    for (const auto& [text, equivalent] : cases) {
        const Played a = play(text);
        const Played b = play(equivalent);
        EXPECT_EQ(a.entries, b.entries) << text << " vs " << equivalent;
        EXPECT_EQ(a.settings.octave, b.settings.octave) << text;
        EXPECT_EQ(a.settings.tempo, b.settings.tempo) << text;
        EXPECT_EQ(a.settings.default_length, b.settings.default_length) << text;
        EXPECT_EQ(a.settings.articulation, b.settings.articulation) << text;
        EXPECT_EQ(a.settings.mode, b.settings.mode) << text;
    }
}

TEST(TuneReader, SettingsStayFromCallToCall)
{
    TuneSettings settings;
    RecordingSink sink;
    const VariableTable variables;
    read_tune("T160L8O5MLMB", settings, sink, variables);
    EXPECT_EQ(settings.tempo, 160);
    EXPECT_EQ(settings.default_length, 8);
    EXPECT_EQ(settings.octave, 5);
    EXPECT_EQ(settings.articulation, Articulation::legato);
    EXPECT_EQ(settings.mode, PlayMode::background);
    read_tune("A", settings, sink, variables);
    // 96000 / (160 * 8) = 75 units, legato, octave 5.
    EXPECT_EQ(sink.entries, std::vector<SoundEntry>{note(3520, 112)});
    read_tune("MNMF", settings, sink, variables);
    EXPECT_EQ(settings.articulation, Articulation::normal);
    EXPECT_EQ(settings.mode, PlayMode::foreground);
}

TEST(TuneReader, OctaveStepsStopAtTheEnds)
{
    EXPECT_EQ(play("O0<").settings.octave, 0);
    EXPECT_EQ(play("O0<<>").settings.octave, 1);
    EXPECT_EQ(play("O6>").settings.octave, 6);
    EXPECT_EQ(play("O6>><").settings.octave, 5);
    EXPECT_EQ(play(">>>>>>>>").settings.octave, 6);
}

TEST(TuneReader, ErrorsAndTheirMessages)
{
    struct Case {
        std::string text;
        Error error;
    };
    const Error illegal = Error::illegal_function_call;
    const Case cases[] = {
        // Characters that start no command.
        {",", illegal},
        {";", illegal},
        {"1", illegal},
        {"A;", illegal},  // ";" belongs to a number only right after its digits
        {"Z", illegal},
        {"#", illegal},
        {".", illegal},
        {"=", illegal},
        {std::string("\0", 1), illegal},
        {"\t", illegal},
        {"\xC1", illegal},  // 193 - 32 = 161: not a letter
        {"A#-", illegal},
        // Forbidden sharps and flats.
        {"B#", illegal},
        {"E+", illegal},
        {"C-", illegal},
        {"F-", illegal},
        {"b+", illegal},
        // Missing required numbers.
        {"L", illegal},
        {"O", illegal},
        {"T", illegal},
        {"P", illegal},
        {"N", illegal},
        {"LA", illegal},
        {"L-", illegal},
        {"O+", illegal},
        {"PX", illegal},
        // Values out of range (after taking the low 8 bits).
        {"L0", illegal},
        {"L65", illegal},
        {"L-1", illegal},
        {"O7", illegal},
        {"O-1", illegal},
        {"T31", illegal},
        {"T256", illegal},
        {"P65", illegal},
        {"P8;9", illegal},  // P9 is fine, but "9" after the ";" is a digit out of place
        {"N85", illegal},
        {"N348", illegal},
        {"A65", illegal},
        {"L99999999999999999999999999999999", illegal},  // 10^32 - 1 is 255 modulo 256
        {"A8;1", illegal},
        {"N0.", illegal},
        {"N0;4", illegal},
        // Articulation and mode.
        {"M", illegal},
        {"MX", illegal},
        {"M1", illegal},
        // An error after good commands still raises.
        {"ABCDEFG,", illegal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.text), c.error) << "text: " << escaped(c.text);
}

TEST(TuneReader, EntriesBeforeAnErrorStayAppended)
{
    TuneSettings settings;
    RecordingSink sink;
    EXPECT_THROW(read_tune("L8AO9", settings, sink, VariableTable{}), ServiceError);
    EXPECT_EQ(sink.entries.size(), 2u);
    EXPECT_EQ(settings.default_length, 8);
}

// A fixture of string variables and their tokens.
class TuneNesting : public ::testing::Test {
protected:
    std::array<std::string, 8> strings;
    VariableTable variables;
    std::string token(int i) { return variables.make_reference(strings[std::size_t(i)]); }
};

TEST_F(TuneNesting, XReadsTheStringInPlace)
{
    strings[0] = "L8";
    strings[1] = "A1";
    const std::string x0 = "X" + token(0);
    const std::string x1 = "X" + token(1);
    // The string's settings hold for what follows it.
    EXPECT_EQ(play(x0 + "A", variables).entries, play("L8A").entries);
    // Reading goes on after the token; blanks before the token are skipped.
    EXPECT_EQ(play("B X " + token(1) + " C", variables).entries, play("BA1C").entries);
    // A number goes on across the end of the nested text.
    EXPECT_EQ(play(x1 + "6", variables).entries, play("A16").entries);
    EXPECT_EQ(play(x1 + ".", variables).entries, play("A1.").entries);
    // The value is read when the text reaches the token.
    strings[0] = "L2";
    EXPECT_EQ(play(x0 + "A", variables).settings.default_length, 2);
}

TEST_F(TuneNesting, FiveLevelsReadSixAreOutOfMemory)
{
    // strings[i] holds "X" and the token of strings[i+1]; the top text is the
    // first level, so reaching strings[i] opens level i+2. Every "X" ends its
    // text, which still counts as a level while the next one is read.
    for (int i = 0; i < 7; ++i)
        strings[std::size_t(i)] = "X" + token(i + 1);
    // Level 5 is strings[3].
    strings[3] = "C";
    EXPECT_EQ(play("X" + token(0), variables).entries, play("C").entries);
    strings[3] = "X" + token(4);
    strings[4] = "C";
    EXPECT_EQ(error_of("X" + token(0), variables), Error::out_of_memory);
    // A text that refers to itself ends at the sixth level too.
    strings[5] = "A X" + token(5);
    EXPECT_EQ(error_of("X" + token(5), variables), Error::out_of_memory);
    // A finished nested text frees its level for the next "X".
    strings[6] = "X" + token(7);
    strings[7] = "D";
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += "X" + token(6);
    EXPECT_EQ(play(many, variables).entries.size(), 40u);
}

TEST_F(TuneNesting, TokensOfEveryKind)
{
    std::int16_t integer = 3;
    float single = 2.5f;
    double real = 65552.0;
    strings[0] = "A";
    const std::string integer_token = variables.make_reference(integer);
    const std::string single_token = variables.make_reference(single);
    const std::string double_token = variables.make_reference(real);
    const std::string string_token = token(0);

    EXPECT_EQ(play("O=" + integer_token, variables).settings.octave, 3);
    // 2.5 rounds to 2 (halves to even), 3.5 to 4.
    EXPECT_EQ(play("O=" + single_token, variables).settings.octave, 2);
    single = 3.5f;
    EXPECT_EQ(play("O=" + single_token, variables).settings.octave, 4);
    single = -0.5f;
    EXPECT_EQ(play("O=" + single_token, variables).settings.octave, 0);
    // 65552 is cut to 16 bits (16); -65520 too.
    EXPECT_EQ(play("L=" + double_token, variables).settings.default_length, 16);
    real = -65520.0;
    EXPECT_EQ(play("L=" + double_token, variables).settings.default_length, 16);
    // A huge value keeps its low bits: 2^40 + 32 gives 32.
    real = std::ldexp(1.0, 40) + 32.0;
    EXPECT_EQ(play("T=" + double_token, variables).settings.tempo, 32);
    integer = 300;
    EXPECT_EQ(play("T=" + integer_token, variables).settings.tempo, 44);
    integer = 30;
    EXPECT_EQ(error_of("T=" + integer_token, variables), Error::illegal_function_call);
    integer = 4;
    // clang-format off
    EXPECT_EQ(play("N=" + integer_token + "P=" + integer_token, variables).entries,
              play("N4P4").entries);
    // clang-format on
    // No ";" after a token: it starts no command.
    EXPECT_EQ(error_of("L=" + integer_token + ";", variables), Error::illegal_function_call);
    // A value that is no number cannot be converted.
    single = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(error_of("L=" + single_token, variables), Error::overflow);
    real = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(error_of("L=" + double_token, variables), Error::overflow);

    struct Case {
        std::string text;
        Error error;
    };
    const Error illegal = Error::illegal_function_call;
    const Case cases[] = {
        {"X", illegal},
        {"X" + string_token.substr(0, 2), illegal},
        {"O=" + integer_token.substr(0, 1), illegal},
        {"X" + std::string("\x09\x00\x00", 3), illegal},
        {"X" + std::string("\xFF\x00\x00", 3), illegal},
        {"X" + std::string("\x03\x40\x00", 3), illegal},  // no variable 64
        {"X" + std::string("\x03\x00\x01", 3), illegal},  // no variable 256
        {"X" + std::string("\x04\x00\x00", 3), illegal},  // variable 0 is an integer, not a single
        {"X" + std::string("\x00\x00\x00", 3), illegal},
        {"X" + integer_token, Error::type_mismatch},
        {"X" + single_token, Error::type_mismatch},
        {"X" + double_token, Error::type_mismatch},
        {"L=" + string_token, Error::type_mismatch},
        {"N=" + string_token, Error::type_mismatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.text, variables), c.error) << "text: " << escaped(c.text);
}

TEST_F(TuneNesting, TokenBytesAreTakenRaw)
{
    // Variables 32 (a blank as the index byte) and 97 ("a") must be found as
    // they are, neither skipped nor folded to 65.
    std::vector<std::string> many(100);
    std::vector<std::string> tokens;
    for (std::string& s : many)
        tokens.push_back(variables.make_reference(s));
    many[32] = "C";
    many[97] = "D";
    many[65] = "E";
    ASSERT_EQ(tokens[32][1], ' ');
    ASSERT_EQ(tokens[97][1], 'a');
    EXPECT_EQ(play("X" + tokens[32] + "X" + tokens[97], variables).entries, play("CD").entries);
    // A token cut short at the end of a nested text does not run on into the
    // enclosing text.
    many[0] = "X" + tokens[1].substr(0, 1);
    EXPECT_EQ(error_of("X" + tokens[0] + tokens[1].substr(1), variables), Error::illegal_function_call);
}

// Any byte string ends normally or with a service error naming one of the
// system's messages, leaving only entries the notation can make and settings
// in range (the fuzz target's checks): never a crash, a hang or a read
// outside the text (run under the sanitizers to see the latter).
TEST_F(TuneNesting, AnyBytesEndNormallyOrRaise)
{
    std::int16_t integer = 7;
    strings[0] = "A";
    strings[1] = "X";
    const std::vector<std::string> pieces = {
        // clang-format off
        "A", "b", "C", "#", "+", "-", ".", ";", "=", "0", "1", "4", "9", " ", "L", "O", "T", "P",
        "N", "M", "X", "<", ">", "S", "F", ",", std::string(1, '\0'), "\x03", "\xFF",
        token(0), token(1), variables.make_reference(integer), "X" + token(0), "X" + token(1),
        // clang-format on
    };
    std::mt19937 random(12345);
    for (int run = 0; run < 20000; ++run) {
        const std::string text = testing::random_text(random, pieces, 12);
        strings[1] = "X" + token(int(random() % 2)) + text.substr(0, text.size() / 2);
        SCOPED_TRACE("text: " + escaped(text));
        RecordingSink sink;
        TuneSettings settings;
        try {
            read_tune(text, settings, sink, variables);
        } catch (const ServiceError& error) {
            const char* fault = fuzz::service_error_fault(error);
            ASSERT_EQ(fault, nullptr) << fault;
        }
        const char* fault = fuzz::tune_settings_fault(settings);
        ASSERT_EQ(fault, nullptr) << fault;
        for (const SoundEntry& entry : sink.entries) {
            fault = fuzz::tune_entry_fault(entry);
            ASSERT_EQ(fault, nullptr) << fault;
        }
    }
}

}  // namespace
}  // namespace playkit
