// toyrun's outputs, key files and argument checks, run as a separate process:
// what each kind of output path is left holding, and what a failure says.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_bytes.hpp"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;     // the exit status; -1 when it did not exit
    int signal = 0;      // the signal that ended it, if one did
    std::string errors;  // what it wrote on stderr
};

// An ordinary user for the cases a shell refuses to anyone but root.
constexpr uid_t ORDINARY_USER = 65534;

struct RunSetup {
    int stdin_fd = -1;   // -1: /dev/null
    int stdout_fd = -1;  // -1: /dev/null
    rlim_t file_size_limit = RLIM_INFINITY;
    std::vector<int> closed{};  // standard descriptors it starts without
    bool as_ordinary_user = false;
};

struct Running {
    pid_t pid = -1;
    int errors_fd = -1;
};

// toyrun where the ordinary user can run it: the build tree may lie in a
// folder only root may enter (a clone in root's home, a private temporary
// folder), so a copy is made once in a folder of the test's own that anyone
// may enter, and removed when the tests end.
class ToyrunCopy {
public:
    ToyrunCopy()
    {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() / ("toyrun_for_user_" + std::to_string(::getpid()));
        std::error_code failed;
        fs::remove_all(m_folder, failed);
        fs::create_directories(m_folder, failed);
        fs::permissions(m_folder,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        failed);
        m_path = (m_folder / "toyrun").string();
        fs::copy_file(TOYRUN_PATH, m_path, fs::copy_options::overwrite_existing, failed);
        fs::permissions(m_path,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        failed);
    }
    ~ToyrunCopy()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    ToyrunCopy(const ToyrunCopy&) = delete;
    ToyrunCopy& operator=(const ToyrunCopy&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::string m_path;
};

const std::string& toyrun_for_ordinary_user()
{
    static const ToyrunCopy copy;
    return copy.path();
}

// Starts toyrun with `arguments` (no shell in between).
Running start_toyrun(const std::vector<std::string>& arguments, const RunSetup& setup = {})
{
    const bool as_user = setup.as_ordinary_user && ::geteuid() == 0;
    const std::string program = as_user ? toyrun_for_ordinary_user() : std::string(TOYRUN_PATH);
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(setup.stdin_fd >= 0 ? setup.stdin_fd : null, 0);
        ::dup2(setup.stdout_fd >= 0 ? setup.stdout_fd : null, 1);
        ::dup2(errors[1], 2);
        ::close(errors[0]);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ})
            std::signal(signal_number, SIG_DFL);
        if (setup.file_size_limit != RLIM_INFINITY) {
            const rlimit limit{setup.file_size_limit, setup.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (as_user && (::setgroups(0, nullptr) != 0 || ::setgid(ORDINARY_USER) != 0 || ::setuid(ORDINARY_USER) != 0))
            ::_exit(126);
        for (const int descriptor : setup.closed)
            ::close(descriptor);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errors[1]);
    return {child, errors[0]};
}

// Waits for it to end; one that has not ended after `deadline` is killed
// (a run cut short by a fault ends in well under a second).
RunResult wait_for(const Running& running, std::chrono::seconds deadline = std::chrono::seconds(60))
{
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    RunResult run;
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        pollfd wanted{running.errors_fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wanted, 1, int(left.count())) == 0) {
            ::kill(running.pid, SIGKILL);
            run.errors += "\n(killed: still running after the deadline)";
            break;
        }
        const ssize_t got = ::read(running.errors_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.errors.append(buffer, std::size_t(got));
    }
    ::close(running.errors_fd);
    int raw = 0;
    ::waitpid(running.pid, &raw, 0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    if (run.errors.find("(killed: still running") != std::string::npos)
        run.signal = 0;
    return run;
}

RunResult toyrun(const std::vector<std::string>& arguments, const RunSetup& setup = {})
{
    return wait_for(start_toyrun(arguments, setup));
}

using playkit::testing::file_bytes;

void write_file(const fs::path& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// What a folder holds: each entry's kind, and a regular file's bytes or a
// link's target.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        std::string what;
        if (fs::is_symlink(status))
            what = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_regular_file(status))
            what = "file " + file_bytes(entry.path());
        else if (fs::is_directory(status))
            what = "folder";
        else
            what = "other " + std::to_string(int(status.type()));
        entries[entry.path().filename().string()] = what;
    }
    return entries;
}

constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";

class ToyrunOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("toyrun_outputs_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(m_folder / "read-only", fs::perms::owner_all, ignored);
        fs::remove_all(m_folder, ignored);
    }
    fs::path m_folder;
};

// Each kind of thing an output can be pointed at, with what the run must end
// with and what the folder must hold afterwards. A failed run changes and
// removes nothing, and leaves no new file behind.
TEST_F(ToyrunOutputs, EachKindOfPathIsWrittenOrLeftAsItWas)
{
    const bool root = ::geteuid() == 0;
    const RunSetup as_user{.as_ordinary_user = true};
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // after "popnote" (and "--keys 'a wait:2000 stop'"); %F is the folder
        int status;
        const char* message;  // part of stderr
        RunSetup setup{};
        const char* stdin_file = nullptr;  // in the folder
        const char* stdout_file = nullptr;
    };
    const std::vector<Case> cases = {
        {"a folder", {"--png", "%F/folder"}, 2, "folder: Is a directory"},
        {"inside a file, as if a folder", {"--png", "%F/kept.png/x.png"}, 2, "Not a directory"},
        {"inside a missing folder", {"--sound", "%F/missing/x.log"}, 2, "No such file or directory"},
        {"a full device, the picture", {"--png", "%F/full"}, 2, "full: No space left on device"},
        {"a full device, the sound log", {"--sound", "%F/full"}, 2, "full: No space left on device"},
        {"a full device, the recording", {"--wav", "%F/full"}, 2, "full: No space left on device"},
        {"an existing file past the file size limit",
         {"--wav", "%F/kept.wav"},
         2,
         "File too large",
         RunSetup{.file_size_limit = 4096}},
        {"one good output and one that fails", {"--png", "%F/new.png", "--wav", "%F/folder"}, 2, "Is a directory"},
        // As a shell's ">" would: a file its user may not write is refused,
        // and so is a writable one in a folder where the new file cannot be made.
        {"a read-only file", {"--png", "%F/locked.png"}, 2, "locked.png: Permission denied", as_user},
        {"a writable file in a read-only folder",
         {"--png", "%F/read-only/open.png"},
         2,
         "read-only/open.png: the folder",
         as_user},
        {"a new file in a read-only folder", {"--png", "%F/read-only/x.png"}, 2, "Permission denied", as_user},
        // One file is never two of the run's files: the one would be lost.
        {"one path for two outputs", {"--png", "%F/same", "--wav", "%F/same"}, 2, "are the same file"},
        {"a link and the file it names", {"--png", "%F/link.png", "--sound", "%F/kept.png"}, 2, "are the same file"},
        {"two hard links of one file", {"--wav", "%F/kept.wav", "--sound", "%F/hard.wav"}, 2, "are the same file"},
        {"a dangling link and the file it would make",
         {"--png", "%F/dangling.png", "--wav", "%F/drawn.png"},
         2,
         "are the same file"},
        {"one new file spelt two ways", {"--png", "%F/x.png", "--sound", "%F/folder/../x.png"}, 2, "are the same file"},
        {"an output onto the key file",
         {"--keys-file", "%F/script.keys", "--wav", "%F/script.keys"},
         2,
         "would replace the key file"},
        {"an output onto the key file read from standard input",
         {"--keys-file", "-", "--png", "%F/script.keys"},
         2,
         "would replace the key file (--keys-file -)",
         {},
         "script.keys"},
        {"standard output onto a named output",
         {"--png", "-", "--wav", "%F/kept.wav"},
         2,
         "are the same file",
         {},
         nullptr,
         "kept.wav"},
        {"a device that takes anything, two outputs", {"--png", "%F/null", "--wav", "%F/null"}, 3, ""},
        // A closed standard stream is neither written nor read, nor lets a
        // file take its place.
        {"standard output closed, the picture to it",
         {"--png", "-", "--wav", "%F/x.wav"},
         2,
         "cannot write --png -: standard output is closed",
         RunSetup{.closed = {1}}},
        {"standard output closed, the sound log to it",
         {"--sound", "-", "--png", "%F/kept.png"},
         2,
         "standard output is closed",
         RunSetup{.closed = {1}}},
        {"standard input closed, the key file from it",
         {"--keys-file", "-", "--png", "%F/kept.png"},
         2,
         "cannot read --keys-file -: standard input is closed",
         RunSetup{.closed = {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "folder");
        fs::create_directories(m_folder / "read-only");
        write_file(m_folder / "kept.png", "a picture to keep");
        write_file(m_folder / "kept.wav", "a recording to keep");
        write_file(m_folder / "locked.png", "a picture no one may write");
        write_file(m_folder / "read-only/open.png", "a picture anyone may write");
        write_file(m_folder / "script.keys", "a wait:2000 stop");
        fs::create_symlink("kept.png", m_folder / "link.png");
        fs::create_symlink("drawn.png", m_folder / "dangling.png");
        fs::create_hard_link(m_folder / "kept.wav", m_folder / "hard.wav");
        fs::permissions(m_folder / "locked.png",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(m_folder / "read-only/open.png", fs::perms::all);
        if (root) {
            // The ordinary user's own folder, as a user's would be.
            for (const auto& entry : fs::recursive_directory_iterator(m_folder))
                ::lchown(entry.path().c_str(), ORDINARY_USER, ORDINARY_USER);
            ::lchown(m_folder.c_str(), ORDINARY_USER, ORDINARY_USER);
        }
        fs::permissions(m_folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        const bool with_device = root && ::mknod((m_folder / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0 &&
                                 ::mknod((m_folder / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
        const bool uses_device = std::any_of(c.arguments.begin(), c.arguments.end(), [](const std::string& argument) {
            return argument == "%F/full" || argument == "%F/null";
        });
        if (uses_device && !with_device) {
            std::printf("skipped \"%s\": making a device node needs root\n", c.name);
            continue;
        }
        const auto before = snapshot(m_folder);

        std::vector<std::string> arguments{"popnote"};
        if (std::find(c.arguments.begin(), c.arguments.end(), "--keys-file") == c.arguments.end())
            arguments.insert(arguments.end(), {"--keys", "a wait:2000 stop"});
        for (std::string argument : c.arguments) {
            if (const auto at = argument.find("%F"); at != std::string::npos)
                argument.replace(at, 2, m_folder.string());
            arguments.push_back(argument);
        }
        RunSetup setup = c.setup;
        if (c.stdin_file)
            setup.stdin_fd = ::open((m_folder / c.stdin_file).c_str(), O_RDONLY);
        if (c.stdout_file)
            setup.stdout_fd = ::open((m_folder / c.stdout_file).c_str(), O_WRONLY);
        const RunResult run = toyrun(arguments, setup);
        for (const int descriptor : {setup.stdin_fd, setup.stdout_fd})
            if (descriptor >= 0)
                ::close(descriptor);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(snapshot(m_folder), before);
        if (with_device) {
            for (const char* device : {"full", "null"}) {
                struct stat status {};
                EXPECT_EQ(::stat((m_folder / device).c_str(), &status), 0);
                EXPECT_TRUE(S_ISCHR(status.st_mode));
            }
        }
    }
}

// A run long enough to be stopped in the middle: over a day of virtual time.
const std::vector<std::string> LONG_RUN{"popnote", "--keys", "a wait:100000000 stop", "--limit", "1000000"};

std::vector<std::string> long_run_with(std::vector<std::string> outputs)
{
    std::vector<std::string> arguments = LONG_RUN;
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    return arguments;
}

// The names in a folder that begin with a dot: toyrun's unfinished files.
std::vector<std::string> hidden_files(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("."))
            names.push_back(entry.path().filename().string());
    return names;
}

// A signal that ends the run removes its unfinished files: the folder is
// left as it was, and toyrun ends by that signal, as it would have.
TEST_F(ToyrunOutputs, EndingSignalsLeaveNoUnfinishedFile)
{
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal_number));
        write_file(m_folder / "kept.wav", "a recording to keep");
        const auto before = snapshot(m_folder);
        const Running running =
            start_toyrun(long_run_with({"--png", (m_folder / "new.png").string(), "--sound",
                                        (m_folder / "new.log").string(), "--wav", (m_folder / "kept.wav").string()}));
        // Until all three unfinished files are there and the recording is
        // under way (a condition, with a deadline; the run lasts minutes).
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool under_way = false;
        while (!under_way && std::chrono::steady_clock::now() < give_up) {
            const std::vector<std::string> hidden = hidden_files(m_folder);
            under_way = hidden.size() == 3 && std::any_of(hidden.begin(), hidden.end(), [&](const std::string& name) {
                            std::error_code ignored;
                            return name.starts_with(".kept.wav.") && fs::file_size(m_folder / name, ignored) > 65536 &&
                                   !ignored;
                        });
            if (!under_way)
                ::poll(nullptr, 0, 10);
        }
        EXPECT_TRUE(under_way);
        ::kill(running.pid, signal_number);
        const RunResult run = wait_for(running);
        EXPECT_EQ(run.signal, signal_number) << run.errors;
        EXPECT_EQ(snapshot(m_folder), before);
    }
}

// A write that fails stops the run there and then (not at the end of a day
// of virtual time), with the reason, status 2 and every old file kept.
TEST_F(ToyrunOutputs, AFailedWriteStopsTheRun)
{
    // A tiny file system of the test's own, that fills within the first
    // seconds of a run; only root may mount one.
    const fs::path small = m_folder / "small";
    fs::create_directories(small);
    const bool mounted = ::mount("tmpfs", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
    struct Unmount {
        const fs::path& at;
        bool mounted;
        ~Unmount()
        {
            if (mounted)
                ::umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{small, mounted};

    struct Case {
        const char* name;
        const char* flag;
        fs::path path;
        const char* reason;
        RunSetup setup{};
    };
    const Case cases[] = {
        {"the recording, a full disk", "--wav", small / "kept", "No space left on device"},
        {"the sound log, a full disk", "--sound", small / "kept", "No space left on device"},
        {"the recording, the file size limit", "--wav", m_folder / "kept", "File too large",
         RunSetup{.file_size_limit = 65536}},
        {"the sound log, the file size limit", "--sound", m_folder / "kept", "File too large",
         RunSetup{.file_size_limit = 16384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!mounted && c.path.parent_path() == small) {
            std::printf("skipped \"%s\": mounting a small file system needs root\n", c.name);
            continue;
        }
        write_file(c.path, "a file to keep");
        write_file(m_folder / "kept.png", "a picture to keep");
        const auto before = snapshot(m_folder);
        const auto small_before = snapshot(small);
        const RunResult run =
            toyrun(long_run_with({"--png", (m_folder / "kept.png").string(), c.flag, c.path.string()}), c.setup);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find("cannot write " + c.path.string() + ": " + c.reason), std::string::npos)
            << run.errors;
        EXPECT_EQ(snapshot(m_folder), before);
        EXPECT_EQ(snapshot(small), small_before);
    }
}

// Into a pipe the recording goes as it is made: the reader has the header
// and the first samples long before the run would end, and when it goes
// away the run stops.
TEST_F(ToyrunOutputs, APipeHearsTheRecordingAsItIsMade)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);  // the reader's end is the test's alone
    const Running running = start_toyrun(long_run_with({"--wav", "-"}), RunSetup{.stdout_fd = ends[1]});
    ::close(ends[1]);
    std::string received;
    char buffer[4096];
    while (received.size() < 65536) {
        pollfd wanted{ends[0], POLLIN, 0};
        if (::poll(&wanted, 1, 30000) != 1)
            break;
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        received.append(buffer, std::size_t(got));
    }
    ::close(ends[0]);
    const RunResult run = wait_for(running);
    ASSERT_GE(received.size(), 65536u);
    EXPECT_EQ(received.substr(0, 8), std::string("RIFF\xff\xff\xff\xff", 8));
    EXPECT_EQ(received.substr(36, 8), std::string("data\xff\xff\xff\xff", 8));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("cannot write -: Broken pipe"), std::string::npos) << run.errors;
}

// Any name the folder takes can be written, up to the longest (255 bytes),
// whether it exists or not, in characters of one byte or more.
TEST_F(ToyrunOutputs, TheLongestNamesAreWritten)
{
    struct Case {
        std::string name;
        bool exists;
    };
    std::string accented;
    while (accented.size() < 254)
        accented += "\xc3\xa9";
    const Case cases[] = {
        {std::string(254, 'p'), false},
        {std::string(254, 'q'), true},
        {std::string(255, 'r'), true},
        {accented + "s", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        if (c.exists)
            write_file(m_folder / c.name, "old");
        const RunResult run = toyrun({"popnote", "--keys", "a stop", "--png", (m_folder / c.name).string()});
        EXPECT_EQ(run.status, 3) << run.errors;
        EXPECT_TRUE(file_bytes(m_folder / c.name).starts_with(PNG_SIGNATURE));
        EXPECT_EQ(snapshot(m_folder).size(), 1u);
    }
}

// What --list, --help and --version write goes to standard output; when it
// cannot be written, the reason and status 2.
TEST_F(ToyrunOutputs, AnswersThatCannotBeWrittenSaySo)
{
    int closed_pipe[2];
    ASSERT_EQ(::pipe(closed_pipe), 0);
    ::close(closed_pipe[0]);
    const int file = ::open((m_folder / "answer").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    struct Case {
        const char* name;
        RunSetup setup;
        const char* reason;
    };
    const Case cases[] = {
        {"a reader that has gone", RunSetup{.stdout_fd = closed_pipe[1]}, "Broken pipe"},
        {"a file at its size limit", RunSetup{.stdout_fd = file, .file_size_limit = 4}, "File too large"},
        {"standard output closed", RunSetup{.closed = {1}}, "standard output is closed"},
    };
    for (const Case& c : cases)
        for (const char* asked : {"--list", "--help", "-h", "--version"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + asked);
            const RunResult run = toyrun({asked}, c.setup);
            EXPECT_EQ(run.status, 2) << run.errors;
            EXPECT_NE(run.errors.find(std::string("toyrun: cannot write the ")), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        }
    ::close(closed_pipe[1]);
    ::close(file);
}

TEST_F(ToyrunOutputs, ASymbolicLinkKeepsPointingAtTheNewFile)
{
    write_file(m_folder / "picture.png", "old");
    fs::create_symlink("picture.png", m_folder / "link.png");
    fs::create_symlink("drawn.png", m_folder / "dangling.png");
    const RunResult run = toyrun({"popnote", "--keys", "a stop", "--png", (m_folder / "link.png").string(), "--wav",
                                  (m_folder / "dangling.png").string()});
    EXPECT_EQ(run.status, 3) << run.errors;
    EXPECT_TRUE(fs::is_symlink(m_folder / "link.png"));
    EXPECT_TRUE(file_bytes(m_folder / "picture.png").starts_with(PNG_SIGNATURE));
    EXPECT_TRUE(fs::is_symlink(m_folder / "dangling.png"));
    EXPECT_TRUE(file_bytes(m_folder / "drawn.png").starts_with("RIFF"));
    EXPECT_EQ(snapshot(m_folder).size(), 4u);  // nothing else left behind
}

TEST_F(ToyrunOutputs, APipeIsWrittenAndKept)
{
    const fs::path fifo = m_folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading first, so that toyrun's open does not wait; the
    // picture is far smaller than the pipe's buffer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const RunResult run = toyrun({"popnote", "--keys", "a stop", "--png", fifo.string()});
    EXPECT_EQ(run.status, 3) << run.errors;
    std::string received(4096, '\0');
    const ssize_t got = ::read(reader, received.data(), received.size());
    ::close(reader);
    ASSERT_GT(got, 0);
    EXPECT_TRUE(received.starts_with(PNG_SIGNATURE));
    struct stat status {};
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(ToyrunOutputs, DashIsStandardOutput)
{
    const std::vector<std::string> run_args{"popnote", "--keys", "a wait:1500 b stop"};
    for (const char* flag : {"--png", "--sound", "--wav"}) {
        SCOPED_TRACE(flag);
        const fs::path named = m_folder / "named";
        const fs::path captured = m_folder / "captured";
        std::vector<std::string> arguments = run_args;
        arguments.insert(arguments.end(), {flag, named.string()});
        ASSERT_EQ(toyrun(arguments).status, 3);

        const int out = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        arguments = run_args;
        arguments.insert(arguments.end(), {flag, "-"});
        const RunResult run = toyrun(arguments, RunSetup{.stdout_fd = out});
        ::close(out);
        EXPECT_EQ(run.status, 3) << run.errors;
        EXPECT_FALSE(file_bytes(named).empty());
        EXPECT_EQ(file_bytes(captured), file_bytes(named));
        EXPECT_FALSE(fs::exists(m_folder / "-"));
    }

    // A reader that has gone: the write fails and says so.
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ::close(pipe_ends[0]);
    const RunResult broken = toyrun({"popnote", "--keys", "a stop", "--png", "-"}, RunSetup{.stdout_fd = pipe_ends[1]});
    ::close(pipe_ends[1]);
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.errors.find("Broken pipe"), std::string::npos) << broken.errors;
}

TEST_F(ToyrunOutputs, KeyFileRunsLikeTheSameKeysGiven)
{
    const std::string keys = "x a b\nup c wait:4000\n\td f5 e+g h shift-tab\n";
    write_file(m_folder / "script.keys", keys);
    ASSERT_EQ(toyrun({"popnote", "--keys", keys, "--png", (m_folder / "given.png").string()}).status, 0);
    const RunResult from_file = toyrun({"popnote", "--keys-file", (m_folder / "script.keys").string(), "--png",
                                        (m_folder / "from_file.png").string()});
    EXPECT_EQ(from_file.status, 0) << from_file.errors;
    const int in = ::open((m_folder / "script.keys").c_str(), O_RDONLY);
    const RunResult from_stdin = toyrun(
        {"popnote", "--keys-file", "-", "--png", (m_folder / "from_stdin.png").string()}, RunSetup{.stdin_fd = in});
    ::close(in);
    EXPECT_EQ(from_stdin.status, 0) << from_stdin.errors;
    const std::string given = file_bytes(m_folder / "given.png");
    EXPECT_FALSE(given.empty());
    EXPECT_EQ(file_bytes(m_folder / "from_file.png"), given);
    EXPECT_EQ(file_bytes(m_folder / "from_stdin.png"), given);
}

// Bad command lines: a clear message, exit 2, and no run.
TEST(ToyrunArguments, AreRefusedWithAClearMessage)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"popnote", "--png", ""}, "empty file name after --png"},
        {{"popnote", "--wav", ""}, "empty file name after --wav"},
        {{"popnote", "--keys-file", ""}, "empty file name after --keys-file"},
        {{"popnote", "--keys-file", "/nonexistent/keys"}, "cannot read /nonexistent/keys: No such file"},
        {{"popnote", "--keys", "a", "--keys-file", "-"}, "cannot both be given"},
        {{"popnote", "--keys-file", "/dev/zero"}, "key file /dev/zero is larger than 64 MiB"},
        {{"popnote", "--keys-file", "/"}, "cannot read /: Is a directory"},
        {{"popnote", "--png", "-", "--wav", "-"}, "only one output can go to standard output"},
        {{"popnote", "--start", "2000-02-31 09:00:00"}, "bad --start \"2000-02-31 09:00:00\": there is no day 31"},
        {{"popnote", "--start", "2000-01-01 09:00:00.5"}, "two digits of hundredths"},
        // Control bytes of a bad token are shown escaped, never sent to the terminal.
        {{"popnote", "--keys", "a \x1b[2J\x07oops\x9b"}, "unknown key in key script: \\x1b[2J\\x07oops\\x9b\n"},
        {{"popnote\x1b]0;x\x07"}, "unknown toy popnote\\x1b]0;x\\x07\n"},
        // And so are the controls that would show the rest of the line reversed.
        {{"popnote", "--keys", "a \xe2\x80\xaex"}, "unknown key in key script: \\xe2\\x80\\xaex\n"},
        {{"popnote", "--png", "/nonexistent/\xe2\x80\x8fx.png"},
         "cannot write /nonexistent/\\xe2\\x80\\x8fx.png: No such file or directory\n"},
        {{"popnote", "--keys-file", "/nonexistent/\x1b[1mkeys"}, "cannot read /nonexistent/\\x1b[1mkeys: No such file"},
        {{"popnote", "--bogus\x1b=1"}, "unknown option --bogus\\x1b=1\n"},
        // The options as getopt_long reads them.
        {{"--list", "popnote"}, "--list takes no toy and no other option"},
        {{"popnote", "--list"}, "--list takes no toy and no other option"},
        {{"popnote", "--li"}, "ambiguous option --li: --limit --list"},
        {{"popnote", "--list=x"}, "--list takes no value"},
        {{"popnote", "--png"}, "missing value after --png"},
        {{"popnote", "--png="}, "empty file name after --png"},
        {{"popnote", "popbeep"}, "unexpected argument popbeep after the toy popnote"},
        {{"--", "popnote", "--keys", "a"}, "unexpected argument --keys after the toy popnote"},
        {{"--keys", "a"}, "no toy named"},
    };
    for (const Case& c : cases) {
        const RunResult run = toyrun(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\x1b'), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("\xe2\x80"), std::string::npos) << run.errors;
    }
}

// A message quotes at most a line's worth of what it names, and says how
// long the rest was: an 8 MiB token is not echoed back.
TEST_F(ToyrunOutputs, AHugeTokenIsQuotedShort)
{
    write_file(m_folder / "huge.keys", "a " + std::string(8 << 20, 'x') + " b");
    const RunResult run = toyrun({"popnote", "--keys-file", (m_folder / "huge.keys").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("unknown key in key script: " + std::string(100, 'x') + "... (8388508 more bytes)\n"),
              std::string::npos)
        << run.errors.substr(0, 300);
    EXPECT_LT(run.errors.size(), 1000u);
}

// One number syntax for every number toyrun reads: decimal digits, and for
// seconds an optional fraction; nothing a library parser would also take.
TEST(ToyrunArguments, NumbersAreDigitsOnly)
{
    struct Case {
        std::vector<std::string> arguments;  // after "popnote"
        bool taken;
    };
    const Case cases[] = {
        {{"--limit", "2"}, true},        {{"--limit", "2.5"}, true},
        {{"--limit", "0"}, true},        {{"--limit", "007"}, true},
        {{"--limit", "10000000"}, true}, {{"--limit", "10000000.1"}, false},
        {{"--limit", " 5"}, false},      {{"--limit", "5 "}, false},
        {{"--limit", "+5"}, false},      {{"--limit", "-0"}, false},
        {{"--limit", "0x10"}, false},    {{"--limit", "1e3"}, false},
        {{"--limit", "1e-400"}, false},  {{"--limit", "nan"}, false},
        {{"--limit", "inf"}, false},     {{"--limit", ".5"}, false},
        {{"--limit", "5."}, false},      {{"--limit", ""}, false},
        {{"--keys", "ext:0"}, true},     {{"--keys", "code:1"}, true},
        {{"--keys", "wait:0"}, true},    {{"--keys", "f01"}, true},
        {{"--keys", "code:0"}, false},   {{"--keys", "code:256"}, false},
        {{"--keys", "ext:-0"}, false},   {{"--keys", "ext:+1"}, false},
        {{"--keys", "ext:0x10"}, false}, {{"--keys", "wait:-0"}, false},
        {{"--keys", "wait:1.5"}, false}, {{"--keys", "wait:1e3"}, false},
        {{"--keys", "f1.0"}, false},     {{"--keys", "code:99999999999999999999999"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"popnote"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        if (c.arguments[0] == "--limit")
            arguments.insert(arguments.end(), {"--keys", "stop"});
        else
            arguments.back() += " stop";
        const RunResult run = toyrun(arguments);
        SCOPED_TRACE(c.arguments[0] + " \"" + c.arguments[1] + "\"");
        EXPECT_EQ(run.status, c.taken ? 3 : 2) << run.errors;
        if (!c.taken) {
            EXPECT_NE(run.errors.find(c.arguments[0] == "--limit" ? "bad --limit" : "in key script"), std::string::npos)
                << run.errors;
        }
    }
}

}  // namespace
