// toyrun's outputs, key files and argument checks, run as a separate process:
// what each kind of output path is left holding, and what a failure says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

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
    int status = -1;
    std::string errors;  // what it wrote on stderr
};

struct RunSetup {
    int stdin_fd = -1;   // -1: /dev/null
    int stdout_fd = -1;  // -1: /dev/null
    rlim_t file_size_limit = RLIM_INFINITY;
};

// Runs toyrun with `arguments` (no shell in between).
RunResult toyrun(const std::vector<std::string>& arguments, const RunSetup& setup = {})
{
    int errors[2];
    if (::pipe(errors) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(setup.stdin_fd >= 0 ? setup.stdin_fd : null, 0);
        ::dup2(setup.stdout_fd >= 0 ? setup.stdout_fd : null, 1);
        ::dup2(errors[1], 2);
        ::close(errors[0]);
        if (setup.file_size_limit != RLIM_INFINITY) {
            // A write past the limit then fails with EFBIG, as root too.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{setup.file_size_limit, setup.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(TOYRUN_PATH)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(TOYRUN_PATH, argv.data());
        ::_exit(127);
    }
    ::close(errors[1]);
    RunResult run;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(errors[0], buffer, sizeof buffer)) > 0)
        run.errors.append(buffer, std::size_t(got));
    ::close(errors[0]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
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
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // after "popnote --keys 'a wait:2000 stop'"; %F is the folder
        int status;
        const char* message;  // part of stderr
        RunSetup setup{};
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
         RunSetup{-1, -1, 4096}},
        {"one good output and one that fails", {"--png", "%F/new.png", "--wav", "%F/folder"}, 2, "Is a directory"},
        {"a read-only folder", {"--png", "%F/read-only/x.png"}, 2, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "a read-only folder" && root) {
            std::printf("skipped \"%s\": root may write in a read-only folder\n", c.name);
            continue;
        }
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "folder");
        fs::create_directories(m_folder / "read-only");
        fs::permissions(m_folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        write_file(m_folder / "kept.png", "a picture to keep");
        write_file(m_folder / "kept.wav", "a recording to keep");
        const bool with_device = root && ::mknod((m_folder / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
        if (std::string(c.name).starts_with("a full device") && !with_device) {
            std::printf("skipped \"%s\": making a device node needs root\n", c.name);
            continue;
        }
        const auto before = snapshot(m_folder);

        std::vector<std::string> arguments{"popnote", "--keys", "a wait:2000 stop"};
        for (std::string argument : c.arguments) {
            if (const auto at = argument.find("%F"); at != std::string::npos)
                argument.replace(at, 2, m_folder.string());
            arguments.push_back(argument);
        }
        const RunResult run = toyrun(arguments, c.setup);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(snapshot(m_folder), before);
        if (with_device) {
            struct stat status {};
            EXPECT_EQ(::stat((m_folder / "full").c_str(), &status), 0);
            EXPECT_TRUE(S_ISCHR(status.st_mode));
        }
    }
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
        const RunResult run = toyrun(arguments, RunSetup{-1, out});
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
    const RunResult broken = toyrun({"popnote", "--keys", "a stop", "--png", "-"}, RunSetup{-1, pipe_ends[1]});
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
    const RunResult from_stdin =
        toyrun({"popnote", "--keys-file", "-", "--png", (m_folder / "from_stdin.png").string()}, RunSetup{in});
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
    };
    for (const Case& c : cases) {
        const RunResult run = toyrun(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\x1b'), std::string::npos) << run.errors;
    }
}

}  // namespace
