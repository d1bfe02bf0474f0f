// A toy's command line. A toy takes no arguments: it is started from a menu
// and holds the keyboard at once. So that a grown-up who asks it for help in a
// terminal is not locked into a full-screen toy, `--help` and `--version`
// answer on standard output and end the program before anything is opened,
// and any other argument is refused in one line (status 2). With no argument
// the toy runs.
#pragma once
#include <optional>
#include <string_view>

namespace playkit::sdl {

struct ProgramTexts {
    std::string_view name;     // the program's name, as in its menu entry
    std::string_view summary;  // what it does, one line
    std::string_view quit;     // how a grown-up ends it, one sentence
    std::string_view version;
};

// The exit status when the command line was answered here; nothing when the
// toy is to run.
std::optional<int> answer_command_line(const ProgramTexts& texts, int argc, const char* const* argv);

}  // namespace playkit::sdl
