// The audio device thread against SDL's own drivers that need no sound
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
#include "sdl/audio_device_thread.hpp"

namespace playkit::sdl {
namespace {

namespace fs = std::filesystem;

extern "C" void silence(void* /*userdata*/, Uint8* stream, int length)
{
    std::fill(stream, stream + length, Uint8(0));
}

// The thread's next news, waiting for it (with a deadline, for a thread that
// never answers).
std::optional<AudioDeviceThread::News> next_news(AudioDeviceThread& thread)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
        if (std::optional<AudioDeviceThread::News> news = thread.take_news())
            return news;
        std::this_thread::yield();
    }
    return std::nullopt;
}

using playkit::testing::ScopedVariable;

TEST(SdlAudioDeviceThread, ALostDeviceIsOpenedOnTheDriverStartedAnew)
{
    const fs::path folder = fs::temp_directory_path() / ("audio_device_thread_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path written = folder / "sound.raw";
    const ScopedVariable file("SDL_DISKAUDIOFILE", written.c_str());
    const ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
    {
        AudioDeviceThread thread(silence, std::make_shared<int>(0));
        using What = AudioDeviceThread::News::What;
        // Whether the next news is `what` (the error, when it is not).
        const auto news_is = [&](What what) -> ::testing::AssertionResult {
            const std::optional<AudioDeviceThread::News> news = next_news(thread);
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
        // opening starts the driver again, and so finds the new one.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        reopen(true);
        EXPECT_TRUE(fs::exists(written)) << "the device is still the first driver's";

        // Closed for quiet, the driver stays: nothing is started anew.
        fs::remove(written);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        reopen(false);
        EXPECT_TRUE(fs::exists(written)) << "the driver was started anew";
        EXPECT_TRUE(thread.finish(std::chrono::seconds(30)));
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace playkit::sdl
