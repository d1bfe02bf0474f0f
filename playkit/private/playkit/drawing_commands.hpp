// The drawing-command reader: carries out a drawing-commands text with the
// pen of the last point, its fractions, scale and turn. Runs on the program
// thread only; the public entry is run_drawing_commands (playkit.hpp).
//
// Reading rules, including the corner cases this reader had to settle:
// - A blank (code 32) is skipped wherever it stands, also inside a number and
//   between "T" and "A". Codes of 96 or more are read as the code minus 32.
//   The three bytes of a reference token are taken raw: never folded, never
//   skipped (blanks before the token's first byte are skipped like others).
// - Numbers: digits, "+digits", "-digits" or "=" and a numeric token. A sign
//   with no digits after it is the number 0. Digits are accumulated modulo
//   2^16 and the result is read as a signed 16-bit value, so any number of
//   digits is safe. A token's value is rounded to the nearest integer, halves
//   to even, and cut to its signed low 16 bits; a value that is not finite
//   raises Overflow.
// - A move with no number moves by 1; A, S, C and both numbers of P need
//   their number; a missing coordinate of M counts as 0. P needs its ",".
// - A text reached by "X" is read in place: when it ends, reading goes on in
//   the enclosing text, so a number may carry on across the end of a nested
//   text. A token must lie whole in the text that holds its "X" or "=". A
//   text read to its end stays on the stack until a character is next looked
//   for, so an "X" that ends a text still counts that text as a level; this
//   keeps a string that runs itself last from looping for ever. At most
//   DRAWING_NESTING_LEVELS levels, the top text being the first; an "X" that
//   would open one more raises Out of memory (after its token is checked).
// - The B and N marks belong to one run_drawing_commands call: they start
//   clear and are not carried into the next call, but they do carry across
//   the ends of nested texts.
// - Relative moves with a turn are computed in long double (the x87 80-bit
//   format on the machines we build for) from the single-precision c, p, q.
// - P fills through flood_fill, which evaluates the pen's point and so sets
//   both fractions to 128, as every drawing service does.
#pragma once
#include "playkit/notation_text.hpp"

namespace playkit {

// The deepest nesting of texts by "X", the top text counting as the first.
inline constexpr int DRAWING_NESTING_LEVELS = NOTATION_NESTING_LEVELS;

}  // namespace playkit
