// Characters, tokens and nesting of the notation texts.
#include "playkit/notation_text.hpp"

namespace playkit {

namespace {

constexpr int BLANK = 32;

// Going through unsigned char keeps codes of 128 and up positive; a plain signed char would turn
// byte 255 into -1, the value of END_OF_TEXT.
int byte_at(std::string_view text, std::size_t position)
{
    return static_cast<unsigned char>(text[position]);
}

}  // namespace

int NotationText::peek()
{
    for (;;) {
        Level& level = current();
        while (level.position < level.text.size() && byte_at(level.text, level.position) == BLANK)
            ++level.position;
        if (level.position < level.text.size()) {
            const int c = byte_at(level.text, level.position);
            return c >= 96 ? c - 32 : c;
        }
        // The outermost level is never dropped, so current() keeps a valid index and further peeks
        // at the end give END_OF_TEXT again.
        if (m_depth == 1)
            return END_OF_TEXT;
        --m_depth;
    }
}

VariableRef NotationText::read_token(bool want_string)
{
    Level& level = current();
    while (level.position < level.text.size() && byte_at(level.text, level.position) == BLANK)
        ++level.position;
    // Near the end of the text substr gives fewer than three bytes, which the lookup reports as
    // bad_token.
    const std::string_view token = level.text.substr(level.position, VariableTable::TOKEN_LENGTH);
    const VariableTable::Resolved resolved =
        want_string ? m_variables.resolve(token, VariableType::string) : m_variables.resolve_numeric(token);
    if (resolved.lookup == VariableTable::Lookup::bad_token)
        illegal_function_call();
    if (resolved.lookup == VariableTable::Lookup::wrong_type)
        raise(Error::type_mismatch, m_location);
    // Moves on only once both checks have passed.
    level.position += VariableTable::TOKEN_LENGTH;
    return resolved.variable;
}

const std::string& NotationText::read_string_token()
{
    return *std::get<std::string*>(read_token(true));
}

double NotationText::read_numeric_token()
{
    return numeric_value(read_token(false));
}

unsigned NotationText::read_reference_number()
{
    const double value = read_numeric_token();
    if (!std::isfinite(value))
        raise(Error::overflow, m_location);
    // fmod keeps the sign of its first argument, so negatives are shifted up: -1 becomes 65535,
    // while 70000 gives 4464.
    long double low_16 = std::fmod(round_half_even(value), 65536.0L);
    if (low_16 < 0)
        low_16 += 65536.0L;
    return static_cast<unsigned>(low_16);
}

void NotationText::enter(const std::string& text)
{
    if (m_depth == NOTATION_NESTING_LEVELS)
        raise(Error::out_of_memory, m_location);
    // The level only views the string, which must stay alive and unchanged while it is being read.
    m_levels[std::size_t(m_depth)] = Level{text, 0};
    ++m_depth;
}

}  // namespace playkit
