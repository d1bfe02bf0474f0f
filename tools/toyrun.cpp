// toyrun: runs any toy under the headless host, for tests, for debugging and
// for a picture or a recording of a run.
//
//   toyrun TOY [--keys SCRIPT | --keys-file FILE] [--limit SECONDS] [--png FILE] [--sound FILE] [--wav FILE]
//              [--start "YYYY-MM-DD hh:mm:ss.cc"]
//   toyrun --help | -h
//   toyrun --list
//   toyrun --version
//
// Exit status: 0 after --help; the toy's own status when it ends; 3 when the run reaches the
// time limit or a "stop" in the script; 2 for a bad command line or script, or
// an output that could not be written.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "headless/headless_host.hpp"
#include "headless/printable.hpp"
#include "headless/run_outputs.hpp"
#include "headless/start_time.hpp"
#include "playkit/run_program.hpp"
#include "toy_list.hpp"

using namespace playkit;
using namespace playkit::headless;

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_STOPPED = 3;

struct Options {
    std::string toy;
    std::optional<std::string> keys;
    std::optional<std::string> keys_file;
    double limit_seconds = 600;
    RunOutputPaths outputs;
    TimeOfDay start_time{2000, 1, 1, 9, 0, 0, 0};
};

// Every message goes through printable(): it may quote the command line.
void complain(const std::string& message)
{
    std::fprintf(stderr, "toyrun: %s\n", printable(message).c_str());
}

void print_usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: toyrun TOY [--keys SCRIPT | --keys-file FILE] [--limit SECONDS] [--png FILE] [--sound FILE]"
                 " [--wav FILE] [--start \"YYYY-MM-DD hh:mm:ss.cc\"]\n"
                 "       TOY is one of: %s\n",
                 toy_names().c_str());
}

[[noreturn]] void usage(const std::string& message)
{
    complain(message);
    print_usage(stderr);
    std::exit(EXIT_USAGE);
}

// Asked for help, toyrun says how it is used on standard output and succeeds.
[[noreturn]] void help()
{
    print_usage(stdout);
    std::printf("       toyrun --list names the toys, one a line\n");
    std::printf("Runs a toy without a display, in virtual time, from a key script; see toyrun(1).\n");
    std::exit(std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
}

bool is_help(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

std::string output_path(std::string_view flag, const std::string& value)
{
    if (value.empty())
        usage("empty file name after " + std::string(flag));
    return value;
}

Options parse_options(int argc, char** argv)
{
    Options options;
    if (argc < 2)
        usage("no toy named");
    if (is_help(argv[1]))
        help();
    options.toy = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (is_help(flag))
            help();
        if (i + 1 >= argc)
            usage("missing value after " + std::string(flag));
        const std::string value = argv[++i];
        if (flag == "--keys")
            options.keys = value;
        else if (flag == "--keys-file")
            options.keys_file = output_path(flag, value);
        else if (flag == "--limit") {
            char* end = nullptr;
            options.limit_seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(options.limit_seconds >= 0) || options.limit_seconds > 1e7)
                usage("bad --limit: " + value);
        } else if (flag == "--png")
            options.outputs.png = output_path(flag, value);
        else if (flag == "--sound")
            options.outputs.sound = output_path(flag, value);
        else if (flag == "--wav")
            options.outputs.wav = output_path(flag, value);
        else if (flag == "--start") {
            std::string why;
            auto start = parse_start_time(value, why);
            if (!start)
                usage("bad --start \"" + value + "\": " + why);
            options.start_time = *start;
        } else
            usage("unknown option " + std::string(flag));
    }
    if (options.keys && options.keys_file)
        usage("--keys and --keys-file cannot both be given");
    const int to_standard_output =
        (options.outputs.png == "-") + (options.outputs.sound == "-") + (options.outputs.wav == "-") + 0;
    if (to_standard_output > 1)
        usage("only one output can go to standard output (-)");
    return options;
}

// A key file holds at most this much: two weeks of a key every 200 ms with a
// wait after each. /dev/zero or a wrong file must not fill the memory.
constexpr std::size_t KEY_FILE_LIMIT = 64 << 20;

// The whole of a key file ("-": standard input).
std::string read_key_file(const std::string& path)
{
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        usage("cannot read " + path + ": " + std::strerror(errno));
    std::string text;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        if (text.size() > KEY_FILE_LIMIT)
            usage("key file " + path + " is larger than 64 MiB");
    }
    const bool failed = std::ferror(file);
    const int cause = errno;
    if (file != stdin)
        std::fclose(file);
    if (failed)
        usage("cannot read " + path + ": " + std::strerror(cause));
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that goes away makes a write fail (and be reported), not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    // The toys' names, one a line, for scripts that go through every toy.
    if (argc == 2 && std::string_view(argv[1]) == "--list") {
        for (const ToyEntry& toy : all_toys())
            std::printf("%.*s\n", int(toy.name.size()), toy.name.data());
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("toyrun %s\n", PLAYKIT_VERSION);
        return 0;
    }
    const Options options = parse_options(argc, argv);
    const ToyEntry* toy = find_toy(options.toy);
    if (!toy)
        usage("unknown toy " + options.toy);
    std::string error;
    const std::string keys = options.keys_file ? read_key_file(*options.keys_file) : options.keys.value_or("");
    auto script = parse_key_script(keys, error);
    if (!script)
        usage(error);

    HeadlessOptions host_options;
    host_options.start_time = options.start_time;
    host_options.limit = Ticks{static_cast<std::int64_t>(options.limit_seconds * TICKS_PER_SECOND)};
    host_options.fatal_reports_to_stderr = true;
    host_options.record_sound = false;  // written as the run goes instead
    std::unique_ptr<RunOutputs> outputs =
        RunOutputs::open(options.outputs, host_options.limit.count / TICKS_PER_PERIOD + 1, error);
    if (!outputs) {
        complain(error);
        return EXIT_USAGE;
    }
    host_options.recorder = outputs.get();
    HeadlessHost host(std::move(*script), host_options);

    int status = 0;
    try {
        status = run_program(host, toy->main);
    } catch (const RunStopped&) {
        status = EXIT_STOPPED;
    }

    const std::vector<std::string> errors = outputs->finish(host.last_frame(), host.period());
    for (const std::string& failure : errors)
        complain(failure);
    return errors.empty() ? status : EXIT_USAGE;
}
