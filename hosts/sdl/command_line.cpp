// --help, --version and the refusal of anything else; see command_line.hpp.
#include "sdl/command_line.hpp"

#include <cstdio>
#include <string>

#include "common/printable.hpp"

namespace playkit::sdl {

namespace {

constexpr int EXIT_USAGE = 2;

// Written whole or not at all: a closed standard output is a failure, so that
// `popnote --help >&-` does not end 0 having said nothing.
int put(const std::string& text)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

std::optional<int> answer_command_line(const ProgramTexts& texts, int argc, const char* const* argv)
{
    if (argc <= 1)
        return std::nullopt;
    const std::string name(texts.name);
    const std::string_view first = argv[1] ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h"))
        return put("usage: " + name + " [--help | --version]\n" + name + ": " + std::string(texts.summary) +
                   ".\nIt fills the screen and holds the keyboard; it takes no arguments. " + std::string(texts.quit) +
                   "\nman " + name + " says the rest.\n");
    if (argc == 2 && first == "--version")
        return put(name + " (playkit toys) " + std::string(texts.version) + "\n");
    const std::string line = name + ": takes no arguments, not \"" + printable(first) + "\"" +
                             (argc > 2 ? " and " + std::to_string(argc - 2) + " more" : std::string()) + " (" + name +
                             " --help says what it does)\n";
    std::fputs(line.c_str(), stderr);
    return EXIT_USAGE;
}

}  // namespace playkit::sdl
