// The tune-notation reader (see tune_reader.hpp for the reading rules).
// A TuneReader lives for one read_tune call; its stack of nested texts is a
// fixed array, and every index into a text is checked against its size, so no
// input can read outside the text or make the reader allocate.
#include "playkit/tune_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "playkit/errors.hpp"
#include "playkit/notation_text.hpp"

namespace playkit {

namespace {

constexpr const char* LOCATION = "play_tune";

// Frequencies in hertz of the semitones C to B of octave 6; lower octaves
// halve them.
constexpr std::array<int, 12> OCTAVE_6_HZ = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};

// Semitone of the letters A to G within their octave.
constexpr std::array<int, 7> SEMITONE_OF_LETTER = {9, 11, 0, 2, 4, 5, 7};

constexpr int MAX_LENGTH = 64;
constexpr int MAX_OCTAVE = 6;
constexpr int MIN_TEMPO = 32;
constexpr int MAX_NOTE_NUMBER = 84;
// One note of length 1 at tempo 1 lasts this many units of 1.5 periods.
constexpr int UNITS_PER_WHOLE_AT_TEMPO_1 = 96000;

[[noreturn]] void illegal_function_call()
{
    raise(Error::illegal_function_call, LOCATION);
}

class TuneReader {
public:
    TuneReader(std::string_view text, TuneSettings& settings, TuneSink& sink, const VariableTable& variables)
        : m_settings(settings), m_sink(sink), m_text(text, variables, LOCATION)
    {
    }

    void read_all()
    {
        for (int c = peek(); c != END_OF_TEXT; c = peek()) {
            advance();
            run_command(c);
        }
    }

private:
    // Each command letter and its handler.
    void run_command(int c)
    {
        using Handler = void (TuneReader::*)(int command);
        struct Command {
            int letter;
            Handler handler;
        };
        static constexpr std::array<Command, 16> COMMANDS = {{
            {'A', &TuneReader::note_letter},
            {'B', &TuneReader::note_letter},
            {'C', &TuneReader::note_letter},
            {'D', &TuneReader::note_letter},
            {'E', &TuneReader::note_letter},
            {'F', &TuneReader::note_letter},
            {'G', &TuneReader::note_letter},
            {'P', &TuneReader::pause},
            {'L', &TuneReader::default_length},
            {'O', &TuneReader::octave},
            {'>', &TuneReader::octave_step},
            {'<', &TuneReader::octave_step},
            {'T', &TuneReader::tempo},
            {'M', &TuneReader::music_mode},
            {'N', &TuneReader::note_number},
            {'X', &TuneReader::execute_text},
        }};
        const Command* command = find_command(COMMANDS, c);
        if (!command)
            illegal_function_call();
        (this->*command->handler)(c);
    }

    // --- characters ---------------------------------------------------

    int peek() { return m_text.peek(); }
    void advance() { m_text.advance(); }

    // --- numbers -------------------------------------------------------

    // Plain digits, and a ";" right after them; nothing when no digit comes
    // next. The low 8 bits of the number.
    std::optional<int> read_digits()
    {
        if (!is_digit(peek()))
            return std::nullopt;
        unsigned value = 0;
        for (int c = peek(); is_digit(c); c = peek()) {
            value = (value * 10 + unsigned(c - '0')) & 0xFFFFu;
            advance();
        }
        if (peek() == ';')
            advance();
        return int(value & 0xFFu);
    }

    // A number that must be there: digits with an optional sign, or "=" and
    // a numeric token. The low 8 bits of it, 0-255.
    int read_required_number()
    {
        const int c = peek();
        if (c == '=') {
            advance();
            return int(m_text.read_reference_number() & 0xFF);
        }
        const bool negative = c == '-';
        if (c == '+' || c == '-')
            advance();
        const std::optional<int> digits = read_digits();
        if (!digits)
            illegal_function_call();
        return (negative ? -*digits : *digits) & 0xFF;
    }

    // --- sounds --------------------------------------------------------

    // Units of a note or rest of the given length (1-64), with the dots that
    // follow it.
    int read_dotted_units(int length)
    {
        int units = UNITS_PER_WHOLE_AT_TEMPO_1 / (m_settings.tempo * length);
        int step = units;
        while (peek() == '.') {
            advance();
            step /= 2;
            units += step;
            if (units > 0xFFFF)
                illegal_function_call();
        }
        return units;
    }

    // The length after a note: 0 or none is the default length.
    int read_note_length()
    {
        int length = read_digits().value_or(0);
        if (length > MAX_LENGTH)
            illegal_function_call();
        if (length == 0)
            length = m_settings.default_length;
        return length;
    }

    void append(std::uint16_t hz, int units, EntryKind kind)
    {
        m_sink.append(SoundEntry{hz, periods_of_units(units), kind});
    }

    void sound_note(std::uint16_t hz, int units)
    {
        int sound = units;
        int gap = 0;
        switch (m_settings.articulation) {
        case Articulation::legato: break;
        case Articulation::normal:
            sound = std::max(1, 7 * units / 8);
            gap = units / 8;
            break;
        case Articulation::staccato:
            sound = std::max(1, 3 * units / 4);
            gap = units / 4;
            break;
        }
        append(hz, sound, EntryKind::note);
        if (gap > 0)
            append(0, gap, EntryKind::gap);
    }

    // --- commands ------------------------------------------------------

    void note_letter(int letter)
    {
        int semitone = SEMITONE_OF_LETTER[std::size_t(letter - 'A')];
        const int c = peek();
        if (c == '#' || c == '+') {
            advance();
            if (letter == 'B' || letter == 'E')
                illegal_function_call();
            ++semitone;
        } else if (c == '-') {
            // The sharp of the letter below in the same octave: C- and F-
            // would be B# and E#.
            advance();
            if (letter == 'C' || letter == 'F')
                illegal_function_call();
            --semitone;
        }
        const int length = read_note_length();
        sound_note(note_frequency(semitone, m_settings.octave), read_dotted_units(length));
    }

    void note_number(int)
    {
        const int number = read_required_number();
        if (number == 0) {
            append(0, UNITS_PER_WHOLE_AT_TEMPO_1 / (m_settings.tempo * m_settings.default_length), EntryKind::rest);
            return;
        }
        if (number > MAX_NOTE_NUMBER)
            illegal_function_call();
        const int length = read_note_length();
        sound_note(note_frequency((number - 1) % 12, (number - 1) / 12), read_dotted_units(length));
    }

    void pause(int)
    {
        const int length = read_required_number();
        if (length > MAX_LENGTH)
            illegal_function_call();
        if (length == 0) {
            while (peek() == '.')
                advance();
            return;
        }
        append(0, read_dotted_units(length), EntryKind::rest);
    }

    void default_length(int)
    {
        const int length = read_required_number();
        if (length < 1 || length > MAX_LENGTH)
            illegal_function_call();
        m_settings.default_length = length;
    }

    void octave(int)
    {
        const int octave = read_required_number();
        if (octave > MAX_OCTAVE)
            illegal_function_call();
        m_settings.octave = octave;
    }

    void octave_step(int command)
    {
        if (command == '>' && m_settings.octave < MAX_OCTAVE)
            ++m_settings.octave;
        else if (command == '<' && m_settings.octave > 0)
            --m_settings.octave;
    }

    void tempo(int)
    {
        const int tempo = read_required_number();
        if (tempo < MIN_TEMPO)
            illegal_function_call();
        m_settings.tempo = tempo;
    }

    void music_mode(int)
    {
        const int c = peek();
        if (c == END_OF_TEXT)
            illegal_function_call();
        advance();
        switch (c) {
        case 'L': m_settings.articulation = Articulation::legato; break;
        case 'N': m_settings.articulation = Articulation::normal; break;
        case 'S': m_settings.articulation = Articulation::staccato; break;
        case 'F': m_settings.mode = PlayMode::foreground; break;
        case 'B': m_settings.mode = PlayMode::background; break;
        default: illegal_function_call();
        }
    }

    void execute_text(int) { m_text.enter(m_text.read_string_token()); }

    TuneSettings& m_settings;
    TuneSink& m_sink;
    NotationText m_text;
};

}  // namespace

std::uint16_t note_frequency(int semitone, int octave)
{
    PLAYKIT_ASSERT(semitone >= 0 && semitone < 12 && octave >= 0 && octave <= MAX_OCTAVE);
    const int hz = OCTAVE_6_HZ[std::size_t(semitone)];
    const int shift = MAX_OCTAVE - octave;
    if (shift == 0)
        return std::uint16_t(hz);
    // Halves round up: add the last bit shifted out.
    return std::uint16_t((hz >> shift) + ((hz >> (shift - 1)) & 1));
}

void read_tune(std::string_view text, TuneSettings& settings, TuneSink& sink, const VariableTable& variables)
{
    PLAYKIT_ASSERT(settings.octave >= 0 && settings.octave <= MAX_OCTAVE);
    PLAYKIT_ASSERT(settings.default_length >= 1 && settings.default_length <= MAX_LENGTH);
    PLAYKIT_ASSERT(settings.tempo >= MIN_TEMPO && settings.tempo <= 255);
    TuneReader(text, settings, sink, variables).read_all();
}

}  // namespace playkit
