// The host's lines; see warnings.hpp.
#include "sdl/warnings.hpp"

#include <cstdio>
#include <utility>

namespace playkit::sdl {

// Hands each line to the sink or, where that is empty, prints it to standard error with a newline;
// fatal lines take the same path behind the program's name.
Warnings::Warnings(std::string_view program, Sink sink) : m_program(program), m_sink(std::move(sink)) {}

void Warnings::say(std::string_view line) const
{
    if (m_sink)
        m_sink(std::string(line));
    else
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

void Warnings::say_fatal(std::string_view line) const
{
    say(m_program + ": " + std::string(line));
}

}  // namespace playkit::sdl
