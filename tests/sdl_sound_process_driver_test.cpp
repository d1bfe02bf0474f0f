// A toy's real sound process against SDL's own drivers that need no sound
// server: "dummy" (takes sound, plays nothing) and "disk" (writes it to a
// file named in its environment, made as the device opens).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "scoped_variable.hpp"
#include "sdl/sound_process.hpp"

namespace playkit::sdl {
namespace {

namespace fs = std::filesystem;

extern "C" void silence(void* /*userdata*/, Uint8* stream, int length)
{
    std::fill(stream, stream + length, Uint8(0));
}

// The process's next news, waiting for it (with a deadline, for a process
// that never answers).
std::optional<SoundProcess::News> next_news(SoundProcess& thread)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
        if (std::optional<SoundProcess::News> news = thread.take_news())
            return news;
        std::this_thread::yield();
    }
    return std::nullopt;
}

using playkit::testing::ScopedVariable;

TEST(SdlSoundProcess, ALostDeviceIsOpenedByAProcessStartedAnew)
{
    const fs::path folder = fs::temp_directory_path() / ("sound_process_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path written = folder / "sound.raw";
    const ScopedVariable file("SDL_DISKAUDIOFILE", written.c_str());
    const ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
    {
        // A toy's program, as its sound process.
        SoundProcess thread(silence, std::make_shared<int>(0),
                            {PLAYKIT_SOUND_PROGRAM, sound_link::SOUND_PROCESS_ARGUMENT});
        using What = SoundProcess::News::What;
        // Whether the next news is `what` (the error, when it is not).
        const auto news_is = [&](What what) -> ::testing::AssertionResult {
            const std::optional<SoundProcess::News> news = next_news(thread);
            if (!news)
                return ::testing::AssertionFailure() << "no news";
            if (news->what != what)
                return ::testing::AssertionFailure() << "other news than expected: " << news->error;
            return ::testing::AssertionSuccess();
        };
        // Closes the device (as lost, or for quiet) and opens it again.
        const auto reopen = [&](bool lost) {
            thread.want_closed(lost);
            EXPECT_TRUE(news_is(What::closed));
            thread.want_open();
            EXPECT_TRUE(news_is(What::opened));
        };
        thread.want_open();
        ASSERT_TRUE(news_is(What::opened));

        // Closed as lost, with another driver named meanwhile: the next
        // opening is a new sound process's, and so finds the new one.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        reopen(true);
        EXPECT_TRUE(fs::exists(written)) << "the device is still the first driver's";

        // Closed for quiet, the process stays: nothing is started anew.
        fs::remove(written);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        reopen(false);
        EXPECT_TRUE(fs::exists(written)) << "the sound process was started anew";
        EXPECT_TRUE(thread.finish(std::chrono::seconds(30)));
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace playkit::sdl
