// What several services do with their arguments: rounding numbers, evaluating
// points, resolving colours, requiring a graphics mode; and resetting the
// drawing state after a clear.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>

#include "playkit/playkit.hpp"
#include "playkit/program.hpp"

namespace playkit {

// Rounds to the nearest integer, halves to even, as a 16-bit value;
// a value outside the 16-bit range is an overflow of `location`.
std::int16_t round_to_int16(double value, const char* location);

// Evaluates a point: rounds it, adds the last point if it is relative, and
// makes it the last point (with the pen's fractions at 128).
Pixel evaluate_point(Program& program, Point point, const char* location);

// A colour argument as a drawable colour index: omitted gives the default
// foreground, higher colours draw as the highest, negative ones are misuse.
int resolve_colour(const Program& program, std::optional<int> colour, const char* location);

// Requires a graphics mode.
void require_graphics(const Program& program, const char* location);

// Last point at the centre, current colour the default, pen reset.
void reset_drawing_state(Program& program);

}  // namespace playkit
