// toyrun: runs any toy under the headless host, for tests, for debugging and
// for a picture or a recording of a run.
//
//   toyrun TOY [--keys SCRIPT] [--limit SECONDS] [--png FILE] [--sound FILE] [--wav FILE]
//              [--start "YYYY-MM-DD hh:mm:ss.cc"]
//
// Exit status: the toy's own status when it ends; 3 when the run reaches the
// time limit or a "stop" in the script; 2 for a bad command line or script.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/headless/headless_host.hpp"
#include "hosts/headless/png_file.hpp"
#include "hosts/headless/run_outputs.hpp"
#include "toys/toy_list.hpp"

using namespace playkit;

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_STOPPED = 3;

struct Options {
    std::string toy;
    std::string keys;
    double limit_seconds = 600;
    std::string png_path;
    std::string sound_path;
    std::string wav_path;
    TimeOfDay start_time{2000, 1, 1, 9, 0, 0, 0};
};

[[noreturn]] void usage(const std::string& message)
{
    std::fprintf(stderr, "toyrun: %s\n", message.c_str());
    std::fprintf(stderr,
                 "usage: toyrun TOY [--keys SCRIPT] [--limit SECONDS] [--png FILE] [--sound FILE] [--wav FILE]"
                 " [--start \"YYYY-MM-DD hh:mm:ss.cc\"]\n"
                 "       TOY is one of: %s\n",
                 toy_names().c_str());
    std::exit(EXIT_USAGE);
}

std::optional<TimeOfDay> parse_start(const std::string& text)
{
    TimeOfDay t;
    char tail = 0;
    const int fields = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d%c", &t.year, &t.month, &t.day, &t.hour,
                                   &t.minute, &t.second, &t.hundredths, &tail);
    if (fields < 6 || fields > 7)
        return std::nullopt;
    if (fields == 6)
        t.hundredths = 0;
    if (t.year < 1980 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 ||
        t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 || t.hundredths < 0 ||
        t.hundredths > 99)
        return std::nullopt;
    return t;
}

Options parse_options(int argc, char** argv)
{
    Options options;
    if (argc < 2)
        usage("no toy named");
    options.toy = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc)
            usage("missing value after " + std::string(flag));
        const std::string value = argv[++i];
        if (flag == "--keys")
            options.keys = value;
        else if (flag == "--limit") {
            char* end = nullptr;
            options.limit_seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(options.limit_seconds >= 0) ||
                options.limit_seconds > 1e7)
                usage("bad --limit: " + value);
        } else if (flag == "--png")
            options.png_path = value;
        else if (flag == "--sound")
            options.sound_path = value;
        else if (flag == "--wav")
            options.wav_path = value;
        else if (flag == "--start") {
            auto start = parse_start(value);
            if (!start)
                usage("bad --start: " + value);
            options.start_time = *start;
        } else
            usage("unknown option " + std::string(flag));
    }
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parse_options(argc, argv);
    const ToyEntry* toy = find_toy(options.toy);
    if (!toy)
        usage("unknown toy " + options.toy);
    if (!toy->main) {
        std::fprintf(stderr, "toyrun: %s is not built yet\n", options.toy.c_str());
        return EXIT_USAGE;
    }
    std::string error;
    auto script = parse_key_script(options.keys, error);
    if (!script)
        usage(error);

    HeadlessOptions host_options;
    host_options.start_time = options.start_time;
    host_options.limit = Ticks{static_cast<std::int64_t>(options.limit_seconds * TICKS_PER_SECOND)};
    host_options.fatal_reports_to_stderr = true;
    host_options.record_sound = !options.sound_path.empty() || !options.wav_path.empty();
    HeadlessHost host(std::move(*script), host_options);

    int status = 0;
    try {
        status = run_program(host, toy->main);
    } catch (const RunStopped&) {
        status = EXIT_STOPPED;
    }

    bool written = true;
    if (!options.png_path.empty() && !write_png(options.png_path, render_rgb(host.last_frame()), error)) {
        std::fprintf(stderr, "toyrun: %s\n", error.c_str());
        written = false;
    }
    if (!options.sound_path.empty() && !write_sound_log(options.sound_path, host, error)) {
        std::fprintf(stderr, "toyrun: %s\n", error.c_str());
        written = false;
    }
    if (!options.wav_path.empty() && !write_speaker_wav(options.wav_path, host, error)) {
        std::fprintf(stderr, "toyrun: %s\n", error.c_str());
        written = false;
    }
    return written ? status : EXIT_USAGE;
}
