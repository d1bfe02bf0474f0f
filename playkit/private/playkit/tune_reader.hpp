// The tune-notation reader: turns a tune text into sound-queue entries and
// changes the player settings as it goes. It is pure: it knows nothing of the
// queue, the player or its lock; every entry goes to a sink, which may block
// until the queue has room. Runs on the program thread only.
//
// Reading rules, including the corner cases this reader had to settle:
// - A blank (code 32) is skipped wherever it stands, also inside a number
//   ("L1 6" is L16) and between a note and its sharp, length or dots. Codes of
//   96 or more are read as the code minus 32. The three bytes of a reference
//   token are taken raw: never folded, never skipped (blanks before the
//   token's first byte are skipped like any others).
// - A text reached by "X" is read in place: when it ends, reading goes on in
//   the enclosing text, so a number or a run of dots may carry on across the
//   end of a nested text. A token, though, must lie whole in the text that
//   holds its "X" or "=". A text that has been read to its end stays on the
//   stack until a character is next looked for, so an "X" that ends a text
//   still counts that text as a level: at most 5 levels, the top text being
//   the first; an "X" that would open a sixth raises Out of memory (after its
//   token has been checked).
// - Numbers: digits, "+digits", "-digits" or "=" and a numeric token. Digits
//   are accumulated modulo 2^16, so any number of them is safe; a ";" right
//   after the digits is part of the number (not after a token). A token's
//   value is rounded to the nearest integer, halves to even, and cut to its
//   low 16 bits; a value that is not finite raises Overflow. Then only the
//   low 8 bits are used, and only after that is the range checked: T300 is
//   T44, T288 is T32, T-200 is T56, L-1 is L255 (an error).
// - The length after a note (or after N's number) is plain digits and also
//   uses the low 8 bits: A320 is A64 and A256 is A with the default length.
//   N's own number ends at the first non-digit, so its length must come after
//   a ";" ("N34;8"); "N348" is note number 348 mod 256 = 92, an error. N0 is a
//   rest of the default length and reads no length or dots after it.
// - P0 does nothing, but dots after it are still read ("P0." is no error).
// - A dotted length beyond 16 bits raises Illegal function call; with the
//   tempo and length limits (at most 3000 units before dots, and the dots add
//   less than that) it cannot be reached, but the reader checks it anyway.
#pragma once
#include <cstdint>
#include <string_view>

#include "playkit/notation_text.hpp"
#include "playkit/sound_entry.hpp"
#include "playkit/sound_state.hpp"
#include "playkit/variables.hpp"

namespace playkit {

class TuneSink {
public:
    virtual ~TuneSink() = default;
    // Takes one whole entry; may block until the queue has room.
    virtual void append(const SoundEntry& entry) = 0;
};

// Reads the whole text, changing settings and appending entries as it goes.
// Errors raise(..., "play_tune"); entries appended before the error stay
// appended and settings changed before it stay changed.
void read_tune(std::string_view text, TuneSettings& settings, TuneSink& sink, const VariableTable& variables);

// The deepest nesting of texts by "X", the top text counting as the first.
inline constexpr int TUNE_NESTING_LEVELS = NOTATION_NESTING_LEVELS;

// The queue length in periods of a sound of the given units of 1.5 periods:
// u + u div 2, at most 65535.
inline std::uint16_t periods_of_units(int units)
{
    const long periods = long(units) + long(units) / 2;
    return static_cast<std::uint16_t>(periods > 65535 ? 65535 : periods < 0 ? 0 : periods);
}

// The frequency in hertz of semitone 0-11 (C to B) of octave 0-6.
std::uint16_t note_frequency(int semitone, int octave);

}  // namespace playkit
