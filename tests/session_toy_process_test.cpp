// The chooser's toy process: it is told how a toy ended, whether by its own
// end or by a signal, without blocking while it runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "toy_process.hpp"

namespace playkit::session {
namespace {

std::string wait_for_end(ToyProcess& process)
{
    // Waits on the process's end, never on time: the loop ends when it does.
    for (;;) {
        if (auto how = process.ended())
            return *how;
        std::this_thread::yield();
    }
}

// A toy that runs until it is ended, as a script in a folder of its own.
class LongToy {
public:
    LongToy()
    {
        char folder[] = "/tmp/toy-process-XXXXXX";
        m_folder = mkdtemp(folder);
        std::ofstream(path()) << "#!/bin/sh\nexec sleep 1000\n";
        std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
    }
    ~LongToy() { std::filesystem::remove_all(m_folder); }
    std::string path() const { return m_folder + "/toy"; }

private:
    std::string m_folder;
};

TEST(ToyProcess, SaysHowTheToyEnded)
{
    std::string error;
    auto ok = ToyProcess::start("/bin/true", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(wait_for_end(*ok), "ended with status 0");
    auto failed = ToyProcess::start("/bin/false", error);
    ASSERT_TRUE(failed) << error;
    EXPECT_EQ(wait_for_end(*failed), "ended with status 1");
}

TEST(ToyProcess, AToyKilledOrStillRunningIsToldApart)
{
    std::string error;
    const LongToy toy;
    auto running = ToyProcess::start(toy.path(), error);
    ASSERT_TRUE(running) << error;
    EXPECT_EQ(running->ended(), std::nullopt);
    kill(running->pid(), SIGKILL);
    EXPECT_EQ(wait_for_end(*running), "ended by signal 9");
}

TEST(ToyProcess, AProgramThatIsNotThereIsAnError)
{
    std::string error;
    EXPECT_FALSE(ToyProcess::start("/nonexistent/popnote", error));
    EXPECT_NE(error.find("/nonexistent/popnote: "), std::string::npos) << error;
}

TEST(ToyProcess, StopEndsItAndReapsIt)
{
    std::string error;
    const LongToy toy;
    auto process = ToyProcess::start(toy.path(), error);
    ASSERT_TRUE(process) << error;
    process->stop();
    EXPECT_NE(kill(process->pid(), 0), 0) << "reaped: no such process";
}

// A wait that fails (here: the toy reaped by someone else) is an end, so
// that the chooser comes back rather than waiting for a toy that is gone.
TEST(ToyProcess, AFailedWaitIsAnEndNotARun)
{
    std::string error;
    auto process = ToyProcess::start("/bin/true", error);
    ASSERT_TRUE(process) << error;
    int status = 0;
    ASSERT_EQ(waitpid(process->pid(), &status, 0), process->pid());
    const std::optional<std::string> how = process->ended();
    ASSERT_TRUE(how);
    EXPECT_NE(how->find("could not be waited for"), std::string::npos) << *how;
}

}  // namespace
}  // namespace playkit::session
