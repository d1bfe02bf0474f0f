// Reading toyrun's options. Option values and arguments are quoted in
// messages through printable(): they may hold anything.
#include "toyrun_command_line.hpp"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/printable.hpp"
#include "headless/decimal_number.hpp"
#include "headless/start_time.hpp"
#include "toy_list.hpp"

using playkit::all_toys;
using playkit::printable;
using playkit::toy_names;
using playkit::ToyEntry;

namespace toyrun {

namespace {

// The longest virtual run: 10 million seconds (about 116 days).
constexpr double LONGEST_LIMIT = 1e7;

// Values getopt_long returns. Options with only a long form start at 256, above the range of a
// char, so they can't collide with a short option letter or with the ':' and '?' it returns for
// errors. -h and --help share 'h' and so one case.
enum Code : int {
    OPERAND = 1,  // a toy, as getopt_long hands it over in order ("-" in the option string)
    HELP = 'h',
    KEYS = 256,
    KEYS_FILE,
    LIMIT,
    PNG,
    SOUND,
    WAV,
    START,
    LIST,
    VERSION,
};

// With a null flag pointer in each entry, getopt_long returns the fourth field. It needs the
// all-null last entry to find the end; unknown_option() walks that entry too, hence its tests of
// known.name.
constexpr option LONG_OPTIONS[] = {
    {"keys", required_argument, nullptr, KEYS},
    {"keys-file", required_argument, nullptr, KEYS_FILE},
    {"limit", required_argument, nullptr, LIMIT},
    {"png", required_argument, nullptr, PNG},
    {"sound", required_argument, nullptr, SOUND},
    {"wav", required_argument, nullptr, WAV},
    {"start", required_argument, nullptr, START},
    {"help", no_argument, nullptr, HELP},
    {"list", no_argument, nullptr, LIST},
    {"version", no_argument, nullptr, VERSION},
    {nullptr, 0, nullptr, 0},
};

std::string usage_text()
{
    return "usage: toyrun TOY [--keys SCRIPT | --keys-file FILE] [--limit SECONDS] [--png FILE] [--sound FILE]"
           " [--wav FILE] [--start \"YYYY-MM-DD hh:mm:ss.cc\"]\n"
           "       TOY is one of: " +
           toy_names() + "\n";
}

// Writes an answer on standard output and ends: status 0 once it is out, 2
// with the reason when it cannot be written.
[[noreturn]] void answer(const std::string& text, const char* what, StandardOutput standard_output)
{
    if (standard_output == StandardOutput::closed) {
        complain(std::string("cannot write the ") + what + ": standard output is closed");
        std::exit(EXIT_USAGE);
    }
    // Cleared so that an error left by an earlier call isn't reported as the cause; if the failed
    // write sets none, EIO stands in.
    errno = 0;
    // fwrite may only fill the buffer, so the flush is what brings a full disk or a broken pipe to
    // light before status 0 is given.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        complain(std::string("cannot write the ") + what + ": " + std::strerror(errno ? errno : EIO));
        std::exit(EXIT_USAGE);
    }
    std::exit(EXIT_SUCCESS);
}

std::string help_text()
{
    std::string text = usage_text();
    text += "       toyrun --list names the toys, one a line; toyrun --version says which toyrun this is\n";
    text += "Runs a toy without a display, in virtual time, from a key script; see toyrun(1).\n";
    return text;
}

std::string list_text()
{
    std::string text;
    for (const ToyEntry& toy : all_toys())
        text += std::string(toy.name) + "\n";
    return text;
}

// A file named on the command line (an output, or the key file).
std::string file_argument(const char* flag, const char* value)
{
    // An empty path means "not asked for" in the output options, so --png= would otherwise be
    // dropped without a word.
    if (*value == '\0')
        usage(std::string("empty file name after ") + flag);
    return value;
}

// What getopt_long could not match, said plainly.
std::string unknown_option(std::string_view text)
{
    if (!text.starts_with("--"))
        return "unknown option " + printable(text);
    // For "--png=x" the '=' is at 5, so 3 characters are taken: "png". Without '=' the count is
    // huge and substr stops at the end of the text.
    const std::string_view name = text.substr(2, text.find('=') - 2);
    std::vector<std::string_view> matches;
    for (const option& known : LONG_OPTIONS) {
        if (known.name && std::string_view(known.name) == name && known.has_arg == no_argument)
            return "--" + std::string(name) + " takes no value";
        // getopt_long accepts a shortened name if it fits one option. "--s" fits sound and start,
        // so it arrives here and both are listed.
        if (known.name && std::string_view(known.name).starts_with(name))
            matches.push_back(known.name);
    }
    // An empty name, as in "--=x", is a prefix of every option, and listing them all would not
    // help.
    if (matches.size() > 1 && !name.empty()) {
        std::string message = "ambiguous option " + printable(text) + ":";
        for (const std::string_view match : matches)
            message += " --" + std::string(match);
        return message;
    }
    return "unknown option " + printable(text);
}

}  // namespace

void complain(const std::string& message)
{
    std::fprintf(stderr, "toyrun: %s\n", message.c_str());
}

// Callers rely on this not returning: parse_options() dereferences *limit and *start straight
// after the tests that end here.
[[noreturn]] void usage(const std::string& message)
{
    complain(message);
    std::fputs(usage_text().c_str(), stderr);
    std::exit(EXIT_USAGE);
}

Options parse_options(int argc, char** argv, StandardOutput standard_output)
{
    Options options;
    std::vector<std::string> operands;
    const char* alone = nullptr;  // --list or --version, which take nothing else
    int others = 0;               // options besides those
    // Silences getopt_long's own messages; the ':' and default cases below report instead.
    opterr = 0;
    // "-": operands come back in order, whatever POSIXLY_CORRECT says, so the
    // toy may stand before its options as it always has; ":": a missing
    // value is told apart from an unknown option.
    for (int code; (code = getopt_long(argc, argv, "-:h", LONG_OPTIONS, nullptr)) != -1;) {
        // A toy that comes back as OPERAND is counted too. --list and --version are not, so when
        // both are given the later one is answered.
        others += code != LIST && code != VERSION;
        switch (code) {
        case OPERAND: operands.emplace_back(optarg); break;
        // Answered on the spot, so nothing after --help is looked at, while a mistake before it is
        // still reported. answer() doesn't return, so no break is needed.
        case HELP: answer(help_text(), "usage", standard_output);
        case LIST: alone = "--list"; break;
        case VERSION: alone = "--version"; break;
        case KEYS: options.keys = optarg; break;
        case KEYS_FILE: options.keys_file = file_argument("--keys-file", optarg); break;
        case LIMIT: {
            const auto limit = playkit::headless::parse_decimal(optarg, LONGEST_LIMIT);
            if (!limit)
                usage("bad --limit \"" + printable(optarg) + "\": give seconds as digits, with a fraction if need be");
            options.limit_seconds = *limit;
            break;
        }
        case PNG: options.outputs.png = file_argument("--png", optarg); break;
        case SOUND: options.outputs.sound = file_argument("--sound", optarg); break;
        case WAV: options.outputs.wav = file_argument("--wav", optarg); break;
        case START: {
            std::string why;
            const auto start = playkit::headless::parse_start_time(optarg, why);
            if (!start)
                usage("bad --start \"" + printable(optarg) + "\": " + why);
            options.start_time = *start;
            break;
        }
        // getopt_long has already stepped past the option that lacks its value, so that option is
        // at optind - 1.
        case ':': usage("missing value after " + printable(argv[optind - 1]));
        default: {
            // A long option is quoted whole, with any "=value", for unknown_option() to take
            // apart; for a short one the letter is in optopt.
            const std::string_view text = argv[optind - 1];
            usage(unknown_option(text.starts_with("--") ? std::string(text) : std::string("-") + char(optopt)));
        }
        }
    }
    for (int i = optind; i < argc; ++i)  // after "--"
        operands.emplace_back(argv[i]);

    // Operands after "--" never pass through the loop's count, so they are tested separately.
    if (alone && (others > 0 || !operands.empty()))
        usage(std::string(alone) + " takes no toy and no other option");
    if (alone && std::string_view(alone) == "--list")
        answer(list_text(), "list", standard_output);
    if (alone)
        answer("toyrun (playkit toys) " PLAYKIT_VERSION "\n", "version", standard_output);
    if (operands.empty())
        usage("no toy named");
    // In toyrun draw --keys a b the script is just "a", and "b" lands here as a second operand,
    // hence the hint about quotes.
    if (operands.size() > 1)
        usage("unexpected argument " + printable(operands[1]) + " after the toy " + printable(operands[0]) +
              " (a key script with blanks goes in quotes)");
    options.toy = operands[0];
    // Tests whether the options were given, not what they hold: --keys "" also conflicts with
    // --keys-file.
    if (options.keys && options.keys_file)
        usage("--keys and --keys-file cannot both be given");
    // Each comparison adds 0 or 1: --png - with --wav - makes 2 and is refused, as the two would
    // mix in one stream.
    const int to_standard_output =
        (options.outputs.png == "-") + (options.outputs.sound == "-") + (options.outputs.wav == "-");
    if (to_standard_output > 1)
        usage("only one output can go to standard output (-)");
    return options;
}

}  // namespace toyrun
