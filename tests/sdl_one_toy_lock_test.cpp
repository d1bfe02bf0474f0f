// One toy at a time on a desktop: the lock in the session's runtime folder.
// flock locks belong to an open file, so two takes in one process stand for
// two toys.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    OneToyLock::Answer take(const char* display, const char* name)
    {
        return OneToyLock::take(dir.c_str(), display, name);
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

TEST_F(RuntimeDir, WithoutAUsableRuntimeFolderTheToyRunsAnyway)
{
    for (const char* folder : {static_cast<const char*>(nullptr), "", "relative/run", "/nonexistent/run/user/0"})
        EXPECT_EQ(OneToyLock::take(folder, ":5", "popnote").outcome, OneToyLock::Outcome::no_lock)
            << (folder ? folder : "unset");
}

}  // namespace
}  // namespace playkit::sdl
