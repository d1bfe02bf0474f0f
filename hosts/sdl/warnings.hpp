// The SDL host's lines for the parent, in one place: every warning and error
// the host writes (a hold the desktop does not give, sound lost and back, a
// display that cannot be opened, a fatal error) goes through a Warnings,
// which writes it as one line on standard error, or hands it to a test's
// sink instead. The program's name is given once, where the host is opened
// for it, and begins the lines that end the program ("NAME: why"). Cheap to
// copy: each part of the host keeps its own. Program thread only.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace playkit::sdl {

class Warnings {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Lines of the program `program`; on standard error unless `sink` is given.
    explicit Warnings(std::string_view program, Sink sink = {});

    const std::string& program() const { return m_program; }
    // A line as it is.
    void say(std::string_view line) const;
    // A line that ends the program, after the program's name.
    void say_fatal(std::string_view line) const;

private:
    std::string m_program;
    Sink m_sink;
};

}  // namespace playkit::sdl
