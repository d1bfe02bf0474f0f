// playkit: the services of the toys, one line per operation.
// Every operation takes the program object first. A misused service does not
// return: it ends the program with the fatal report.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "playkit/errors.hpp"
#include "playkit/keys.hpp"
#include "playkit/points.hpp"
#include "playkit/rounding.hpp"

namespace playkit {

// All of a running program's state; the toys hold it only by reference.
class Program;
// A toy's main routine: it runs on a fresh program and ends through end_program.
using ToyMain = void (*)(Program&);

// ---- Screen and text ---------------------------------------------------------
enum class Legend { hidden, shown };
enum class LineEnd { none, newline };

void set_screen_mode(Program& program, int mode);    // 0, 1, 2 or 4
void set_text_width(Program& program, int columns);  // 40 or 80
void set_key_legend(Program& program, Legend legend);
void clear_screen(Program& program);
void set_colors(Program& program, int background, int palette);  // four-colour mode
void move_text_cursor(Program& program, int row, int column);    // both from 1
void print_text(Program& program, std::string_view text, LineEnd line_end);

// ---- Drawing -----------------------------------------------------------------
enum class LineKind { line, box, filled_box };
enum class BlockAction { copy };

void draw_line(Program& program, std::optional<Point> from, Point to, std::optional<int> colour,
               std::optional<std::uint16_t> mask, LineKind kind);
void draw_circle(Program& program, Point centre, float radius, std::optional<int> colour,
                 std::optional<float> start = std::nullopt, std::optional<float> end = std::nullopt,
                 std::optional<float> aspect = std::nullopt);
void flood_fill(Program& program, Point seed, std::optional<int> fill = std::nullopt,
                std::optional<int> border = std::nullopt);
void get_block(Program& program, Point corner1, Point corner2, std::span<std::int16_t> buffer);
void put_block(Program& program, Point top_left, std::span<const std::int16_t> buffer, BlockAction action);
void run_drawing_commands(Program& program, std::string_view text);
Pixel last_point(const Program& program);

// ---- Reference tokens --------------------------------------------------------
// Registers the variable with the program (once) and returns the three-byte
// token that names it inside tune texts and drawing commands.
std::string make_reference(Program& program, std::int16_t& variable);
std::string make_reference(Program& program, std::string& variable);
std::string make_reference(Program& program, float& variable);
std::string make_reference(Program& program, double& variable);

// ---- Sound -------------------------------------------------------------------
void play_tune(Program& program, std::string_view text);
void play_tone(Program& program, int hz, float ticks);  // ticks of 1/18.2 s

// ---- Keyboard, random numbers, clock, end -------------------------------------
KeyText poll_key(Program& program);
// Taps on the picture become the direction keys towards them from (x, y).
void aim_taps_from(Program& program, int x, int y);
float next_random(Program& program);
float next_random(Program& program, float x);
std::string clock_time_text(Program& program);  // "hh:mm:ss"
std::string clock_date_text(Program& program);  // "mm-dd-yyyy"
void set_print_screen_lock(Program& program, int value);
[[noreturn]] void end_program(Program& program);

}  // namespace playkit
