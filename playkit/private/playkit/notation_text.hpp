// Reading the characters of the two notations, tunes and drawing commands:
// a text with the texts nested in it by "X", blanks skipped, codes of 96 and
// more folded to capitals, and reference tokens resolved through the
// program's variable table. The stack of nested texts is a fixed array and
// every index into a text is checked, so no input reads outside a text or the
// table, or makes the reader allocate.
#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "playkit/errors.hpp"
#include "playkit/rounding.hpp"
#include "playkit/variables.hpp"

namespace playkit {

inline constexpr int END_OF_TEXT = -1;
// Texts may be nested this deep, the outermost one included.
inline constexpr int NOTATION_NESTING_LEVELS = 5;

inline bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// The command of a notation's table (entries with a `letter`) that the
// letter c names, or null when it names none.
template <typename Command, std::size_t N>
const Command* find_command(const std::array<Command, N>& commands, int c)
{
    for (const Command& command : commands)
        if (command.letter == c)
            return &command;
    return nullptr;
}

class NotationText {
public:
    NotationText(std::string_view text, const VariableTable& variables, const char* location)
        : m_variables(variables), m_location(location)
    {
        m_levels[0] = Level{text, 0};
    }

    // The next character, blanks skipped and codes of 96 or more folded;
    // END_OF_TEXT once the outermost text is read. A nested text read to its
    // end is left here, and reading goes on in the enclosing one, so a number
    // or a mark can run on across the end of a nested text.
    int peek();
    // Takes the character that peek() just returned.
    void advance() { ++current().position; }

    // The variable named by the reference token that comes next in the
    // current text (after blanks); the token's bytes are taken raw. A token
    // that is short or names no registered variable is an illegal function
    // call; one of the wrong type is a type mismatch.
    const std::string& read_string_token();
    double read_numeric_token();
    // "=" has been read: the value of the numeric token that follows,
    // rounded halves to even and cut to its low 16 bits (0 to 65535).
    unsigned read_reference_number();

    // Reads `text` in place from here on. A text that has been read to its end
    // still counts as a level until the next character is read, so a text that
    // calls itself last stops at the deepest level with "Out of memory".
    void enter(const std::string& text);

    [[noreturn]] void illegal_function_call() const { raise(Error::illegal_function_call, m_location); }
    const char* location() const { return m_location; }

private:
    struct Level {
        std::string_view text;
        std::size_t position = 0;
    };
    Level& current() { return m_levels[std::size_t(m_depth - 1)]; }
    VariableRef read_token(bool want_string);

    const VariableTable& m_variables;
    const char* m_location;
    std::array<Level, NOTATION_NESTING_LEVELS> m_levels{};
    int m_depth = 1;
};

}  // namespace playkit
