// run_drawing_commands: the drawing-command reader (see drawing_commands.hpp
// for the reading rules). A DrawingReader lives for one call; its stack of
// nested texts is a fixed array and every index into a text is checked
// against its size, so no input can read outside a text or the tables.
#include "playkit/drawing_commands.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <variant>

#include "playkit/notation_text.hpp"
#include "playkit/service_arguments.hpp"

namespace playkit {

namespace {

constexpr const char* LOCATION = "run_drawing_commands";
constexpr int FRACTION_ONE = 256;  // fractions are in 1/256 of a pixel
constexpr int FRACTION_HALF = 128;

// π/180 as a single: the turn angle is n times this value.
constexpr float RADIANS_PER_DEGREE = float(std::numbers::pi / 180);
constexpr int MAX_TURN_DEGREES = 360;
constexpr int MAX_RIGHT_ANGLES = 3;
constexpr int MAX_SCALE = 255;

[[noreturn]] void illegal_function_call()
{
    raise(Error::illegal_function_call, LOCATION);
}

// The low 16 bits of an integer, read as a signed 16-bit value.
int signed_low_16(long long value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// A place the pen can go: a pixel and the fractions of both axes.
struct PenPlace {
    long long x = 0;
    long long y = 0;
    int fraction_x = FRACTION_HALF;
    int fraction_y = FRACTION_HALF;
};

// Adds an offset in pixels, rounded to 1/256, to one axis of a place: the
// floor of the rounded offset goes to the integer part, the rest to the
// fraction, and a fraction past 255 carries 1 into the integer part.
void add_offset(long double offset, long long& whole, int& fraction)
{
    const auto in_256ths = static_cast<long long>(round_half_even(offset * FRACTION_ONE));
    long long whole_part = in_256ths / FRACTION_ONE;
    long long rest = in_256ths % FRACTION_ONE;
    if (rest < 0) {
        rest += FRACTION_ONE;
        --whole_part;
    }
    fraction += int(rest);
    if (fraction >= FRACTION_ONE) {
        fraction -= FRACTION_ONE;
        ++whole_part;
    }
    whole += whole_part;
}

class DrawingReader {
public:
    DrawingReader(Program& program, std::string_view text)
        : m_program(program), m_text(text, program.variables, LOCATION)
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
    struct Command;
    using Handler = void (DrawingReader::*)(const Command& command);
    struct Command {
        int letter;
        Handler handler;
        int dx = 0;  // the direction of a one-letter move
        int dy = 0;
    };

    // Each command letter and its handler.
    void run_command(int c)
    {
        static constexpr std::array<Command, 17> COMMANDS = {{
            {'U', &DrawingReader::direction_move, 0, -1},
            {'D', &DrawingReader::direction_move, 0, 1},
            {'L', &DrawingReader::direction_move, -1, 0},
            {'R', &DrawingReader::direction_move, 1, 0},
            {'E', &DrawingReader::direction_move, 1, -1},
            {'F', &DrawingReader::direction_move, 1, 1},
            {'G', &DrawingReader::direction_move, -1, 1},
            {'H', &DrawingReader::direction_move, -1, -1},
            {'M', &DrawingReader::point_move},
            {'B', &DrawingReader::no_draw_mark},
            {'N', &DrawingReader::return_mark},
            {'T', &DrawingReader::turn_angle},
            {'A', &DrawingReader::right_angles},
            {'S', &DrawingReader::scale},
            {'C', &DrawingReader::colour},
            {'X', &DrawingReader::execute_text},
            {'P', &DrawingReader::paint},
        }};
        const Command* command = find_command(COMMANDS, c);
        if (!command)
            illegal_function_call();
        (this->*command->handler)(*command);
    }

    // --- characters ---------------------------------------------------

    int peek() { return m_text.peek(); }
    void advance() { m_text.advance(); }

    // --- numbers -------------------------------------------------------

    // A number, if one starts here: digits with an optional sign, or "=" and
    // a numeric token; a signed 16-bit value.
    std::optional<int> read_number()
    {
        const int c = peek();
        if (c == '=') {
            advance();
            return signed_low_16(m_text.read_reference_number());
        }
        const bool negative = c == '-';
        if (c == '+' || c == '-')
            advance();
        else if (!is_digit(c))
            return std::nullopt;
        unsigned digits = 0;
        for (int d = peek(); is_digit(d); d = peek()) {
            digits = (digits * 10 + unsigned(d - '0')) & 0xFFFFu;
            advance();
        }
        const int value = signed_low_16(digits);
        return signed_low_16(negative ? -value : value);
    }

    int read_required_number()
    {
        const std::optional<int> number = read_number();
        if (!number)
            illegal_function_call();
        return *number;
    }

    void expect_comma()
    {
        if (peek() != ',')
            illegal_function_call();
        advance();
    }

    // --- moves ---------------------------------------------------------

    PenPlace pen_place() const
    {
        const DrawState& draw = m_program.draw;
        return PenPlace{draw.last_point.x, draw.last_point.y, draw.pen.fraction_x, draw.pen.fraction_y};
    }

    // A move by (dx, dy), scaled and turned by the pen's settings.
    void move_by(long long dx, long long dy)
    {
        const Pen& pen = m_program.draw.pen;
        if (pen.scale != 0) {
            dx = dx * pen.scale / 4;  // integer division cuts toward zero
            dy = dy * pen.scale / 4;
        }
        PenPlace target = pen_place();
        if (pen.turn) {
            const long double c = pen.turn->c;
            const long double p = pen.turn->p;
            const long double q = pen.turn->q;
            const long double x = static_cast<long double>(dx) * c + static_cast<long double>(dy) * q;
            const long double y = static_cast<long double>(dy) * c + static_cast<long double>(dx) * p;
            add_offset(x, target.x, target.fraction_x);
            add_offset(y, target.y, target.fraction_y);
        } else {
            target.x += dx;
            target.y += dy;
        }
        move_to(target);
    }

    // Every move ends here: the line unless B came first, the pen's new place
    // unless N came first, then both marks are cleared.
    void move_to(const PenPlace& target)
    {
        if (target.x < -32768 || target.x > 32767 || target.y < -32768 || target.y > 32767)
            raise(Error::overflow, LOCATION);
        const Pixel end{int(target.x), int(target.y)};
        DrawState& draw = m_program.draw;
        if (!m_no_draw) {
            raster_line(m_program.screen.pixels, draw.last_point, end, std::uint8_t(draw.current_colour));
            m_program.screen.changed();
        }
        if (!m_return) {
            draw.last_point = end;
            draw.pen.fraction_x = target.fraction_x;
            draw.pen.fraction_y = target.fraction_y;
        }
        m_no_draw = false;
        m_return = false;
    }

    void set_turn(int degrees)
    {
        const double theta = double(degrees) * double(RADIANS_PER_DEGREE);
        // The pixel aspect k that the turn divides and multiplies by.
        const double k = m_program.screen.pixel_aspect();
        m_program.draw.pen.turn = Turn{float(std::cos(theta)), float(-std::sin(theta) * k), float(std::sin(theta) / k)};
    }

    // --- commands ------------------------------------------------------

    void direction_move(const Command& command)
    {
        const long long n = read_number().value_or(1);
        move_by(command.dx * n, command.dy * n);
    }

    // M x,y: relative when a sign comes right after the M, else absolute.
    void point_move(const Command&)
    {
        const int c = peek();
        const bool relative = c == '+' || c == '-';
        const int x = read_number().value_or(0);
        expect_comma();
        const int y = read_number().value_or(0);
        if (relative)
            move_by(x, y);
        else
            move_to(PenPlace{x, y, FRACTION_HALF, FRACTION_HALF});
    }

    void no_draw_mark(const Command&) { m_no_draw = true; }
    void return_mark(const Command&) { m_return = true; }

    // TA n: −360 to 360, a negative angle counting as n + 360.
    void turn_angle(const Command&)
    {
        if (peek() != 'A')
            illegal_function_call();
        advance();
        int degrees = read_required_number();
        if (degrees < -MAX_TURN_DEGREES || degrees > MAX_TURN_DEGREES)
            illegal_function_call();
        if (degrees < 0)
            degrees += MAX_TURN_DEGREES;
        set_turn(degrees);
    }

    void right_angles(const Command&)
    {
        const int n = read_required_number();
        if (n < 0 || n > MAX_RIGHT_ANGLES)
            illegal_function_call();
        set_turn(90 * n);
    }

    void scale(const Command&)
    {
        const int n = read_required_number();
        if (n < 1 || n > MAX_SCALE)
            illegal_function_call();
        m_program.draw.pen.scale = n;
    }

    void colour(const Command&)
    {
        m_program.draw.current_colour = resolve_colour(m_program, read_required_number(), LOCATION);
    }

    void execute_text(const Command&) { m_text.enter(m_text.read_string_token()); }

    // P f,b: a flood fill at the pen. Both colours are checked here so that
    // a bad one is reported as this text's error. The text's colour changes
    // only by C: the fill service makes its fill colour current, so the
    // current colour is put back.
    void paint(const Command&)
    {
        const int fill = read_required_number();
        expect_comma();
        const int border = read_required_number();
        resolve_colour(m_program, fill, LOCATION);
        resolve_colour(m_program, border, LOCATION);
        const Pixel pen = m_program.draw.last_point;
        const int colour = m_program.draw.current_colour;
        flood_fill(m_program, at(float(pen.x), float(pen.y)), fill, border);
        m_program.draw.current_colour = colour;
    }

    Program& m_program;
    NotationText m_text;
    bool m_no_draw = false;
    bool m_return = false;
};

}  // namespace

void run_drawing_commands(Program& program, std::string_view text)
{
    require_graphics(program, LOCATION);
    DrawingReader(program, text).read_all();
}

}  // namespace playkit
