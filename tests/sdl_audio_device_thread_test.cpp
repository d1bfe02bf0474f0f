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

// Sets an environment variable for the test, and puts back what was there.
class Variable {
public:
    Variable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~Variable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(SdlAudioDeviceThread, ALostDeviceIsOpenedOnTheDriverStartedAnew)
{
    const fs::path folder = fs::temp_directory_path() / ("audio_device_thread_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path written = folder / "sound.raw";
    const Variable file("SDL_DISKAUDIOFILE", written.string());
    const Variable driver("SDL_AUDIODRIVER", "dummy");
    {
        AudioDeviceThread thread(silence, std::make_shared<int>(0));
        thread.want_open();
        std::optional<AudioDeviceThread::News> news = next_news(thread);
        ASSERT_TRUE(news);
        ASSERT_EQ(news->what, AudioDeviceThread::News::What::opened) << news->error;

        // Closed as lost, with another driver named meanwhile: the next
        // opening starts the driver again, and so finds the new one.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        thread.want_closed(true);
        news = next_news(thread);
        ASSERT_TRUE(news);
        EXPECT_EQ(news->what, AudioDeviceThread::News::What::closed);
        thread.want_open();
        news = next_news(thread);
        ASSERT_TRUE(news);
        ASSERT_EQ(news->what, AudioDeviceThread::News::What::opened) << news->error;
        EXPECT_TRUE(fs::exists(written)) << "the device is still the first driver's";

        // Closed for quiet, the driver stays: nothing is started anew.
        fs::remove(written);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        thread.want_closed(false);
        news = next_news(thread);
        ASSERT_TRUE(news);
        EXPECT_EQ(news->what, AudioDeviceThread::News::What::closed);
        thread.want_open();
        news = next_news(thread);
        ASSERT_TRUE(news);
        ASSERT_EQ(news->what, AudioDeviceThread::News::What::opened) << news->error;
        EXPECT_TRUE(fs::exists(written)) << "the driver was started anew";
        EXPECT_TRUE(thread.finish(std::chrono::seconds(30)));
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace playkit::sdl
