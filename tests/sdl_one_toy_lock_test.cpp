// One toy at a time on a desktop: the lock in the session's runtime folder.
// flock locks belong to an open file, so two takes in one process stand for
// two toys.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "sdl/one_toy_lock.hpp"

namespace playkit::sdl {
namespace {

struct RuntimeDir : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("one_toy_lock_" + std::to_string(::getpid()));
    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);  // whatever the umask
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // No user's own folder to fall back on, unless a test gives one.
    std::string nowhere = (dir / "no-such-folder").string();
    OneToyLock::Answer take(const char* display, const char* name)
    {
        return OneToyLock::take(dir.c_str(), display, name, nowhere);
    }
    static mode_t mode_of(const std::filesystem::path& path)
    {
        struct stat status {};
        EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }
};

TEST_F(RuntimeDir, ASecondStartFindsTheFirstAndAsksItToTheFront)
{
    OneToyLock::Answer first = take(":5", "popnote");
    ASSERT_EQ(first.outcome, OneToyLock::Outcome::taken);
    EXPECT_FALSE(first.lock->front_asked());

    for (const char* second : {"popnote", "draw"}) {
        SCOPED_TRACE(second);
        const OneToyLock::Answer answer = take(":5.0", second);  // the same display, another way to write it
        EXPECT_EQ(answer.outcome, OneToyLock::Outcome::another_runs);
        EXPECT_EQ(answer.lock, nullptr);
        EXPECT_EQ(answer.running, "popnote");
        EXPECT_TRUE(first.lock->front_asked());
        EXPECT_FALSE(first.lock->front_asked()) << "asked once, answered once";
    }
    // A toy on another desktop of the same user is not in the way.
    EXPECT_EQ(take("wayland-1", "draw").outcome, OneToyLock::Outcome::taken);

    first.lock.reset();  // the first toy ends: the next one starts
    EXPECT_EQ(take(":5", "draw").outcome, OneToyLock::Outcome::taken);
}

// A toy that crashed or was killed leaves its socket file; the lock itself
// went with its process. The next start is not held back, and answers later
// starts on a socket of its own.
TEST_F(RuntimeDir, WhatACrashedToyLeftDoesNotStopTheNextStart)
{
    const std::filesystem::path socket_path = dir / "playkit-toys-_5.socket";
    std::ofstream(dir / "playkit-toys-_5.lock") << "popnote\n";
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket_path.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);  // bound and never listened on again: what a killed toy leaves
    }
    OneToyLock::Answer next = take(":5", "draw");
    ASSERT_EQ(next.outcome, OneToyLock::Outcome::taken);
    EXPECT_EQ(take(":5", "popbeep").running, "draw");
    EXPECT_TRUE(next.lock->front_asked());
    next.lock.reset();
    EXPECT_FALSE(std::filesystem::exists(socket_path)) << "a toy that ends takes its socket away";
}

// Where XDG_RUNTIME_DIR cannot be used the user's own runtime folder is, so
// that two toys never fight over the keyboard.
TEST_F(RuntimeDir, WithoutXdgRuntimeDirTheUsersOwnFolderHoldsTheLock)
{
    const std::filesystem::path file = dir / "a-file";
    std::ofstream(file) << "";
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/run", file.c_str()}) {
        SCOPED_TRACE(runtime ? runtime : "unset");
        OneToyLock::Answer first = OneToyLock::take(runtime, ":5", "popnote", dir.string());
        ASSERT_EQ(first.outcome, OneToyLock::Outcome::taken);
        const OneToyLock::Answer second = OneToyLock::take(runtime, ":5", "draw", dir.string());
        EXPECT_EQ(second.outcome, OneToyLock::Outcome::another_runs);
        EXPECT_TRUE(second.front_asked);
        EXPECT_TRUE(first.lock->front_asked());
    }
}

// With neither folder the toy runs, and its line says why.
TEST_F(RuntimeDir, WithoutAUsableRuntimeFolderTheToyRunsAndSaysWhy)
{
    const struct {
        const char* runtime;
        const char* said;
    } cases[] = {
        {nullptr, "XDG_RUNTIME_DIR is not set"},
        {"", "XDG_RUNTIME_DIR is empty"},
        {"relative/run", "\"relative/run\" is not an absolute path"},
        {"/nonexistent/run/user/0", "\"/nonexistent/run/user/0\": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const OneToyLock::Answer answer = OneToyLock::take(c.runtime, ":5", "popnote", nowhere);
        EXPECT_EQ(answer.outcome, OneToyLock::Outcome::no_lock);
        const std::string line = no_lock_line(answer);
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_NE(line.find("no-such-folder\": No such file"), std::string::npos) << line;
        EXPECT_NE(line.find("another toy started now runs beside this one"), std::string::npos) << line;
    }
}

// Another user who can write in the folder could hold a lock there that
// stops every toy from starting: such a folder is not used, nor another
// user's lock file.
TEST_F(RuntimeDir, NoOtherUserCanHoldTheLock)
{
    const std::filesystem::path open_folder = dir / "everyones";
    std::filesystem::create_directory(open_folder);
    ASSERT_EQ(chmod(open_folder.c_str(), 0777), 0);
    const std::filesystem::path own = dir / "own";
    std::filesystem::create_directory(own);
    ASSERT_EQ(chmod(own.c_str(), 0700), 0);
    // What the other user leaves: a lock file anyone can open, held.
    auto held_lock = [](const std::filesystem::path& path) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(fchmod(fd, 0666), 0);
        if (geteuid() == 0) {
            EXPECT_EQ(fchown(fd, 65534, 65534), 0);
        }
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    };
    const int others = held_lock(open_folder / "playkit-toys-_5.lock");
    OneToyLock::Answer first = OneToyLock::take(open_folder.c_str(), ":5", "popnote", own.string());
    ASSERT_EQ(first.outcome, OneToyLock::Outcome::taken) << "a lock in a folder others can write stops the toy";
    EXPECT_TRUE(std::filesystem::exists(own / "playkit-toys-_5.lock"));
    first.lock.reset();
    const OneToyLock::Answer none = OneToyLock::take(open_folder.c_str(), ":5", "popnote", nowhere);
    EXPECT_EQ(none.outcome, OneToyLock::Outcome::no_lock);
    EXPECT_NE(none.why_no_lock.find("can be written by other users"), std::string::npos) << none.why_no_lock;
    close(others);

    if (geteuid() != 0)
        GTEST_SKIP() << "another user's file in the user's own folder needs root to make";
    const int planted = held_lock(own / "playkit-toys-_5.lock");
    const OneToyLock::Answer refused = OneToyLock::take(own.c_str(), ":5", "popnote", nowhere);
    EXPECT_EQ(refused.outcome, OneToyLock::Outcome::no_lock);
    EXPECT_NE(refused.why_no_lock.find("belongs to another user"), std::string::npos) << refused.why_no_lock;
    close(planted);
}

// Root may use the folder of the one user who owns it and alone writes in it
// (a desktop run as that user, a toy started with sudo): the lock file in it
// is root's own.
TEST_F(RuntimeDir, RootUsesAFolderOnlyItsOwnerWrites)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's folder needs root to make";
    const std::filesystem::path theirs = dir / "theirs";
    std::filesystem::create_directory(theirs);
    ASSERT_EQ(chmod(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    OneToyLock::Answer taken = OneToyLock::take(theirs.c_str(), ":5", "popnote", nowhere);
    EXPECT_EQ(taken.outcome, OneToyLock::Outcome::taken) << taken.why_no_lock;
    taken.lock.reset();
    ASSERT_EQ(chmod(theirs.c_str(), 0770), 0);
    const OneToyLock::Answer refused = OneToyLock::take(theirs.c_str(), ":5", "popnote", nowhere);
    EXPECT_EQ(refused.outcome, OneToyLock::Outcome::no_lock);
    EXPECT_NE(refused.why_no_lock.find("can be written by other users"), std::string::npos) << refused.why_no_lock;
}

// Only the user reads who runs and asks a toy to the front, whatever the
// umask or an older lock file's mode.
TEST_F(RuntimeDir, TheLockAndTheSocketAreTheUsersOnly)
{
    std::ofstream(dir / "playkit-toys-_5.lock") << "draw\n";
    ASSERT_EQ(chmod((dir / "playkit-toys-_5.lock").c_str(), 0666), 0);
    const mode_t before = umask(0);
    OneToyLock::Answer first = take(":5", "popnote");
    umask(before);
    ASSERT_EQ(first.outcome, OneToyLock::Outcome::taken);
    EXPECT_EQ(mode_of(dir / "playkit-toys-_5.lock"), 0600);
    EXPECT_EQ(mode_of(dir / "playkit-toys-_5.socket"), 0600);
}

// A runtime folder whose path is too long for a socket's address still gets
// the request through; a toy whose request did not arrive does not say it
// did.
TEST_F(RuntimeDir, ALongFolderPathStillBringsTheToyToTheFront)
{
    const std::filesystem::path deep = dir / std::string(100, 'd') / std::string(100, 'e');
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.string().size(), sizeof(sockaddr_un::sun_path));
    OneToyLock::Answer first = OneToyLock::take(deep.c_str(), ":5", "popnote", nowhere);
    ASSERT_EQ(first.outcome, OneToyLock::Outcome::taken);
    OneToyLock::Answer second = OneToyLock::take(deep.c_str(), ":5", "popnote", nowhere);
    EXPECT_EQ(second.outcome, OneToyLock::Outcome::another_runs);
    EXPECT_TRUE(second.front_asked);
    EXPECT_TRUE(first.lock->front_asked());
    EXPECT_EQ(already_running_line("popnote", second), "popnote is already running: brought it to the front");

    std::filesystem::remove(deep / "playkit-toys-_5.socket");  // the request can no longer arrive
    second = OneToyLock::take(deep.c_str(), ":5", "draw", nowhere);
    EXPECT_FALSE(second.front_asked);
    EXPECT_EQ(already_running_line("draw", second),
              "popnote is already running (one toy at a time), and it could not be asked to come to the front");
}

}  // namespace
}  // namespace playkit::sdl
