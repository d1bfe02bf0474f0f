// The toy's side of its sound process, with fake sound processes (small
// Python programs speaking the same two sockets): a pull is answered by the
// callback, a lost device or a process that does not answer leads to a
// sound process started anew, and one that ends before it opens anything is
// a failed opening.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sdl/sound_process.hpp"

namespace playkit::sdl {
namespace {

using What = SoundProcess::News::What;

// A folder of its own for a fake sound process and what it writes.
class Folder {
public:
    Folder()
    {
        char folder[] = "/tmp/sound-process-XXXXXX";
        m_path = mkdtemp(folder);
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    std::string path(const std::string& name) const { return m_path + "/" + name; }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A fake sound process: `body` in Python, with the folder as `d`.
    std::vector<std::string> fake(const std::string& body) const
    {
        std::ofstream(path("fake.py")) << "import os, struct, sys, time\n"
                                          "d = sys.argv[1]\n"
                                          "open(d + '/starts', 'a').write(f'{os.getpid()}\\n')\n"
                                       << body;
        return {"/usr/bin/python3", path("fake.py"), m_path};
    }

private:
    std::string m_path;
};

// Waits on the news, never on time: the loop ends when it comes.
SoundProcess::News next_news(SoundProcess& process)
{
    for (;;) {
        if (std::optional<SoundProcess::News> news = process.take_news())
            return *news;
        std::this_thread::yield();
    }
}

// Counts up from 1 in every pull.
void counting(void*, Uint8* stream, int bytes)
{
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    for (int i = 0; i < bytes / 2; ++i)
        samples[i] = std::int16_t(i + 1);
}

TEST(SoundProcess, APullIsAnsweredAndALostDeviceBringsAFreshStart)
{
    const Folder folder;
    // Opens on the disk driver, pulls four samples, then says its device
    // has gone; it stays until it is ended.
    SoundProcess process(&counting, nullptr,
                         folder.fake("assert os.read(3, 16) == b'O'\n"
                                     "os.write(3, b'odisk')\n"
                                     "os.write(4, struct.pack('=II', 7, 4))\n"
                                     "open(d + '/answer', 'wb').write(os.read(4, 64))\n"
                                     "os.write(3, b'l')\n"
                                     "time.sleep(1000)\n"));
    process.want_open();
    const pid_t first = process.pid();
    ASSERT_NE(first, 0);
    const SoundProcess::News opened = next_news(process);
    ASSERT_EQ(opened.what, What::opened) << opened.error;
    EXPECT_NE(opened.device, 0U);
    EXPECT_EQ(opened.life.buffer_frames, audio_device_life("disk").buffer_frames);
    EXPECT_EQ(next_news(process).what, What::lost);
    EXPECT_EQ(process.pid(), 0) << "a process that lost its device is kept";
    const std::string answer = folder.read("answer");
    EXPECT_EQ(answer, std::string("\7\0\0\0\1\0\2\0\3\0\4\0", 12)) << "the pull's number, then its samples";

    process.want_open();  // a fresh start opens anew
    const pid_t second = process.pid();
    EXPECT_NE(second, first);
    const SoundProcess::News again = next_news(process);
    EXPECT_EQ(again.what, What::opened) << again.error;
    EXPECT_NE(again.device, opened.device);
    EXPECT_EQ(folder.read("starts"), std::to_string(first) + "\n" + std::to_string(second) + "\n");
    EXPECT_TRUE(process.finish(std::chrono::seconds(30)));
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), -1) << "the first process was not reaped";
}

TEST(SoundProcess, OneThatDoesNotAnswerIsEndedAndTheNextOpeningStartsAnother)
{
    const Folder folder;
    // Reads the request and never answers, like an opening waiting on a
    // server for good.
    SoundProcess process(&counting, nullptr, folder.fake("os.read(3, 16)\ntime.sleep(1000)\n"));
    process.want_open();
    const pid_t stuck = process.pid();
    ASSERT_NE(stuck, 0);
    process.want_closed(true);
    EXPECT_EQ(process.pid(), 0);
    EXPECT_EQ(next_news(process).what, What::closed);
    process.want_open();
    const pid_t next = process.pid();
    EXPECT_NE(next, 0);
    EXPECT_NE(next, stuck);
    EXPECT_TRUE(process.finish(std::chrono::seconds(30)));
    for (const pid_t pid : {stuck, next}) {
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << pid << " was not reaped";
        EXPECT_EQ(errno, ECHILD);
    }
}

TEST(SoundProcess, OneThatEndsBeforeOpeningIsAFailedOpening)
{
    const Folder folder;
    const std::vector<std::vector<std::string>> commands = {
        {"/bin/false"},                    // ends at once
        {folder.path("no-such-program")},  // cannot be started
        folder.fake("os.read(3, 16)\nos.write(3, b'fno sound here')\ntime.sleep(1000)\n"),
    };
    const char* errors[] = {"the sound process ended", "the sound process ended", "no sound here"};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i][0]);
        SoundProcess process(&counting, nullptr, commands[i]);
        process.want_open();
        const SoundProcess::News news = next_news(process);
        EXPECT_EQ(news.what, What::failed);
        EXPECT_EQ(news.error, errors[i]);
        EXPECT_EQ(process.pid(), 0) << "a process that failed to open is kept";
        EXPECT_TRUE(process.finish(std::chrono::seconds(30)));
    }
}

}  // namespace
}  // namespace playkit::sdl
