// toyrun's command line: what it asks for, read with getopt_long, so that
// "--png=FILE", "--png FILE", options before or after the toy, and "--"
// before a toy all work. A bad command line ends the program with a message
// and status 2; --help, --list and --version are answered at once.
#pragma once
#include <optional>
#include <string>

#include "headless/run_outputs.hpp"
#include "playkit/time.hpp"

namespace toyrun {

inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_STOPPED = 3;

struct Options {
    std::string toy;
    std::optional<std::string> keys;
    std::optional<std::string> keys_file;
    double limit_seconds = 600;
    playkit::headless::RunOutputPaths outputs;
    playkit::TimeOfDay start_time{2000, 1, 1, 9, 0, 0, 0};
};

// What standard output can take: nothing when it was closed at start.
enum class StandardOutput { open, closed };

Options parse_options(int argc, char** argv, StandardOutput standard_output);

// A message on standard error, "toyrun: " before it; outside text in it must
// have gone through printable().
void complain(const std::string& message);
// The message, then the usage, and status 2.
[[noreturn]] void usage(const std::string& message);

}  // namespace toyrun
