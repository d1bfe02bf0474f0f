// toyrun: runs any toy under the headless host, for tests, for debugging and
// for a picture or a recording of a run.
//
//   toyrun TOY [--keys SCRIPT | --keys-file FILE] [--limit SECONDS] [--png FILE] [--sound FILE] [--wav FILE]
//              [--start "YYYY-MM-DD hh:mm:ss.cc"]
//   toyrun --help | -h
//   toyrun --list
//   toyrun --version
//
// Exit status: 0 after --help, --list or --version; the toy's own status when
// it ends; 3 when the run reaches the time limit or a "stop" in the script; 2
// for a bad command line or script, or an output that could not be written.
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/printable.hpp"
#include "files/file_identity.hpp"
#include "headless/headless_host.hpp"
#include "headless/run_outputs.hpp"
#include "headless/standard_descriptors.hpp"
#include "playkit/run_program.hpp"
#include "toy_list.hpp"
#include "toyrun_command_line.hpp"

using namespace playkit;
using namespace playkit::headless;
using namespace toyrun;

namespace {

// A key file holds at most this much: two weeks of a key every 200 ms with a
// wait after each. /dev/zero or a wrong file must not fill the memory.
constexpr std::size_t KEY_FILE_LIMIT = 64 << 20;

// The whole of a key file ("-": standard input).
std::string read_key_file(const std::string& path)
{
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        usage("cannot read " + printable(path) + ": " + std::strerror(errno));
    std::string text;
    // Read into room of the file's size, so that the text takes no more.
    struct stat status;
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        text.reserve(std::min(std::size_t(status.st_size), KEY_FILE_LIMIT + 1));
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        if (text.size() > KEY_FILE_LIMIT)
            usage("key file " + printable(path) + " is larger than 64 MiB");
    }
    const bool failed = std::ferror(file);
    const int cause = errno;
    if (file != stdin)
        std::fclose(file);
    if (failed)
        usage("cannot read " + printable(path) + ": " + std::strerror(cause));
    return text;
}

// Each output's option and path (empty: not asked for).
std::array<std::pair<const char*, const std::string&>, 3> outputs_named(const Options& options)
{
    return {{{"--png", options.outputs.png}, {"--sound", options.outputs.sound}, {"--wav", options.outputs.wav}}};
}

// A file the run reads or writes, as the command line named it.
struct NamedFile {
    std::string role;  // "--png FILE", for messages
    std::optional<files::FileIdentity> identity;
    bool is_key_file = false;
};

// No two outputs may be one file (the one would be lost), and no output may
// be the key file (it would be replaced). "-" is the file standard input or
// output is open on. Terminals and other character devices may be shared.
void refuse_shared_files(const Options& options)
{
    std::vector<NamedFile> files;
    if (options.keys_file) {
        const std::string& path = *options.keys_file;
        files.push_back({"--keys-file " + printable(path),
                         path == "-" ? files::identity_of_descriptor(0) : files::identity_for_writing(path), true});
    }
    for (const auto& [flag, path] : outputs_named(options))
        if (!path.empty())
            files.push_back({std::string(flag) + " " + printable(path),
                             path == "-" ? files::identity_of_descriptor(1) : files::identity_for_writing(path),
                             false});
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (!files[i].identity || files[i].identity != files[j].identity)
                continue;
            if (files[i].is_key_file)
                usage(files[j].role + " would replace the key file (" + files[i].role + ")");
            usage(files[i].role + " and " + files[j].role + " are the same file: one would be lost");
        }
}

void refuse_closed_streams(const Options& options, const ClosedAtStart& closed)
{
    if (closed.input && options.keys_file == "-")
        usage("cannot read --keys-file -: standard input is closed");
    if (!closed.output)
        return;
    for (const auto& [flag, path] : outputs_named(options))
        if (path == "-")
            usage(std::string("cannot write ") + flag + " -: standard output is closed");
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything is opened: a file must never take a standard stream's place.
    const ClosedAtStart closed = open_closed_standard_descriptors();
    // A reader that goes away, or a file that reaches the size limit, makes a
    // write fail (and be reported, the old file kept), not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const Options options = parse_options(argc, argv, closed.output ? StandardOutput::closed : StandardOutput::open);
    const ToyEntry* toy = find_toy(options.toy);
    if (!toy)
        usage("unknown toy " + printable(options.toy));
    refuse_closed_streams(options, closed);
    refuse_shared_files(options);

    std::string error;
    std::string keys = options.keys_file ? read_key_file(*options.keys_file) : options.keys.value_or("");
    auto script = parse_key_script(std::move(keys), error);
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
