// What a program started by the toy box reads of its hand-over to the front:
// each value checked, what is not well made dropped, and the variables taken
// out of the environment; and the pipe that carries a later start's request.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "sdl/front_hand_over.hpp"
#include "sdl/handed_lock.hpp"

namespace playkit::sdl {
namespace {

// Feeds text to the parsers first, then sets real environment variables and takes them as a
// started program would, and last passes requests through a real pipe. A refused value comes back
// as an ordinary "nothing" (no id, time 0, an empty string, descriptor -1), so a bad hand-over
// reads like none. The environment belongs to the whole process, so the order of setting and
// taking matters within a test.
TEST(FrontHandOver, WindowIdsAreX11Ones)
{
    const struct {
        const char* text;
        std::optional<std::uint32_t> id;
    } cases[] = {
        {"6291458", 6291458U}, {"0x600002", 0x600002U}, {"0X1fffffff", 0x1fffffffU},   {"0x20000000", std::nullopt},
        {"0", std::nullopt},   {"", std::nullopt},      {"0x", std::nullopt},          {"12a", std::nullopt},
        {"-5", std::nullopt},  {" 5", std::nullopt},    {"99999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_window_id(c.text), c.id) << '"' << c.text << '"';
}

TEST(FrontHandOver, AStartupIdsTimeIsItsEnd)
{
    // The digits after the last _TIME count, and only if they run to the end of the id:
    // menu_TIME1_TIME42 gives 42, menu_TIME12x gives 0. The time must fit 32 bits, so 4294967296
    // gives 0 rather than wrapping round. An id without a time and one ending in _TIME0 give the
    // same answer.
    const struct {
        const char* id;
        std::uint32_t time;
    } cases[] = {
        {"playkit-toybox-12-1_TIME345", 345},
        {"menu_TIME1_TIME42", 42},
        {"menu_TIME4294967295", 4294967295U},
        {"menu_TIME4294967296", 0},
        {"menu_TIME", 0},
        {"menu_TIME12x", 0},
        {"gnome-shell-1-host-draw-0", 0},
        {"_TIME0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startup_id_time(c.id), c.time) << c.id;
    EXPECT_TRUE(well_made_startup_id("menu-7_TIME1234"));
    EXPECT_FALSE(well_made_startup_id(""));
    EXPECT_FALSE(well_made_startup_id("two words"));
    EXPECT_FALSE(well_made_startup_id("tab\there"));
    // The two bytes are an accented letter in UTF-8: bytes outside ASCII are refused, as spaces
    // and control characters are.
    EXPECT_FALSE(well_made_startup_id("caf\xc3\xa9"));
    // 200 characters is the longest id accepted.
    EXPECT_FALSE(well_made_startup_id(std::string(201, 'a')));
    EXPECT_TRUE(well_made_startup_id(std::string(200, 'a')));
}

TEST(FrontHandOver, IsTakenOutOfTheEnvironmentAndWhatIsNotWellMadeDropped)
{
    setenv(STARTER_WINDOW_VARIABLE, "0x600002", 1);
    setenv(STARTUP_ID_VARIABLE, "playkit-toybox-9-2_TIME777", 1);
    setenv(ACTIVATION_TOKEN_VARIABLE, "a-token", 1);
    FrontHandOver got = take_front_hand_over();
    EXPECT_EQ(got.starter_window, 0x600002U);
    EXPECT_EQ(got.startup_id, "playkit-toybox-9-2_TIME777");
    EXPECT_EQ(got.user_time, 777U);
    EXPECT_EQ(std::getenv(STARTER_WINDOW_VARIABLE), nullptr);
    EXPECT_EQ(std::getenv(STARTUP_ID_VARIABLE), nullptr);
    ASSERT_NE(std::getenv(ACTIVATION_TOKEN_VARIABLE), nullptr) << "left for SDL, which takes it out as it uses it";
    EXPECT_STREQ(std::getenv(ACTIVATION_TOKEN_VARIABLE), "a-token");

    setenv(STARTER_WINDOW_VARIABLE, "window", 1);
    // The id ends in a readable time, 5, yet user_time must be 0 below: a dropped id takes its
    // time with it.
    setenv(STARTUP_ID_VARIABLE, "two words_TIME5", 1);
    setenv(ACTIVATION_TOKEN_VARIABLE, "a\ttoken", 1);
    got = take_front_hand_over();
    EXPECT_EQ(got.starter_window, 0U);
    EXPECT_EQ(got.startup_id, "");
    EXPECT_EQ(got.user_time, 0U);
    EXPECT_EQ(std::getenv(STARTER_WINDOW_VARIABLE), nullptr);
    EXPECT_EQ(std::getenv(STARTUP_ID_VARIABLE), nullptr);
    EXPECT_EQ(std::getenv(ACTIVATION_TOKEN_VARIABLE), nullptr);

    // The take before removed all three variables, so nothing is set here.
    got = take_front_hand_over();  // a program run by itself
    EXPECT_EQ(got.starter_window, 0U);
    EXPECT_EQ(got.startup_id, "");
}

TEST(HandedFrontRequests, OnlyAPipesReadingEndAndEachRequestTakenOnce)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string reading = std::to_string(ends[0]);
    const std::string writing = std::to_string(ends[1]);
    EXPECT_EQ(handed_front_requests(writing.c_str()), -1) << "the writing end";
    EXPECT_EQ(handed_front_requests("1"), -1) << "a standard stream";
    EXPECT_EQ(handed_front_requests("x3"), -1);
    EXPECT_EQ(handed_front_requests(nullptr), -1);
    // An array, not a pointer to a literal, because mkstemp writes the name it chose into it.
    char path[] = "/tmp/handed-front-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    // mkstemp opens the file for reading and writing, so being readable is not enough to be
    // accepted.
    EXPECT_EQ(handed_front_requests(std::to_string(file).c_str()), -1) << "a plain file";
    close(file);
    std::filesystem::remove(path);

    setenv("PLAYKIT_TOY_BOX_FRONT", reading.c_str(), 1);
    const int fd = handed_front_requests(std::getenv("PLAYKIT_TOY_BOX_FRONT"));
    EXPECT_EQ(fd, ends[0]);
    EXPECT_EQ(std::getenv("PLAYKIT_TOY_BOX_FRONT"), nullptr);
    // The pipe is empty and its writing end still open, where a plain blocking read would hang.
    EXPECT_FALSE(handed_front_asked(fd)) << "nothing asked yet, and no wait";
    ASSERT_EQ(write(ends[1], "ff", 2), 2);
    EXPECT_TRUE(handed_front_asked(fd));
    EXPECT_FALSE(handed_front_asked(fd)) << "asked twice meanwhile, answered once";
    close(ends[1]);
    // With the last writing end closed, a read returns at once with no bytes; that end of file
    // must not count as a request.
    EXPECT_FALSE(handed_front_asked(fd)) << "the toy box gone";
    EXPECT_FALSE(handed_front_asked(-1));
    close(ends[0]);
}

}  // namespace
}  // namespace playkit::sdl
