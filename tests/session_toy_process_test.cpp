// The chooser's toy process: it is told how a toy ended, whether by its own
// end or by a signal, without blocking while it runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "toy_process.hpp"

namespace playkit::session {
namespace {

ToyEnd wait_for_end(ToyProcess& process)
{
    // Waits on the process's end, never on time: the loop ends when it does.
    for (;;) {
        if (auto end = process.ended())
            return *end;
        std::this_thread::yield();
    }
}

// A toy that runs until it is ended, as a script in a folder of its own.
class LongToy {
public:
    explicit LongToy(const char* script = "exec sleep 1000\n")
    {
        char folder[] = "/tmp/toy-process-XXXXXX";
        m_folder = mkdtemp(folder);
        std::ofstream(path()) << "#!/bin/sh\n" << script;
        std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
    }
    ~LongToy() { std::filesystem::remove_all(m_folder); }
    std::string path() const { return m_folder + "/toy"; }
    std::string folder() const { return m_folder; }

private:
    std::string m_folder;
};

TEST(ToyProcess, SaysHowTheToyEnded)
{
    std::string error;
    auto ok = ToyProcess::start("/bin/true", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(wait_for_end(*ok), (ToyEnd{ToyEnd::How::exited, 0}));
    EXPECT_TRUE(ok->ended()->by_its_own_key());
    auto failed = ToyProcess::start("/bin/false", error);
    ASSERT_TRUE(failed) << error;
    EXPECT_EQ(wait_for_end(*failed).text(), "ended with status 1");
    EXPECT_FALSE(failed->ended()->by_its_own_key());
}

TEST(ToyProcess, AToyKilledOrStillRunningIsToldApart)
{
    std::string error;
    const LongToy toy;
    auto running = ToyProcess::start(toy.path(), error);
    ASSERT_TRUE(running) << error;
    EXPECT_EQ(running->ended(), std::nullopt);
    kill(running->pid(), SIGKILL);
    EXPECT_EQ(wait_for_end(*running).text(), "ended by signal 9");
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

TEST(ToyProcess, AToyThatIgnoresTheAskIsKilledAfterThePatience)
{
    std::string error;
    const LongToy toy("trap '' TERM\necho ready >\"$0.ready\"\nwhile :; do sleep 0.01; done\n");
    auto process = ToyProcess::start(toy.path(), error);
    ASSERT_TRUE(process) << error;
    while (!std::filesystem::exists(toy.path() + ".ready"))
        std::this_thread::yield();
    process->stop(std::chrono::milliseconds(50));
    EXPECT_NE(kill(process->pid(), 0), 0) << "killed and reaped";
}

TEST(ToyProcess, TheLockIsInheritedAndNamedAndNothingElseIs)
{
    std::string error;
    const LongToy toy("echo \"$PLAYKIT_TOY_BOX_LOCK\" >\"$0.out\"; ls /proc/$$/fd >>\"$0.out\"\n");
    const std::string lock = toy.folder() + "/lock";
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const int closed_on_exec = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    setenv("PLAYKIT_TOY_BOX_LOCK", "77", 1);  // the toy box's own, not passed on
    auto process = ToyProcess::start(toy.path(), error, fd);
    unsetenv("PLAYKIT_TOY_BOX_LOCK");
    ASSERT_TRUE(process) << error;
    EXPECT_TRUE(wait_for_end(*process).by_its_own_key());
    std::ifstream out(toy.path() + ".out");
    std::string named;
    std::getline(out, named);
    EXPECT_EQ(named, std::to_string(fd));
    std::set<std::string> open_fds;
    for (std::string line; std::getline(out, line);)
        open_fds.insert(line);
    EXPECT_TRUE(open_fds.count(std::to_string(fd)));
    EXPECT_FALSE(open_fds.count(std::to_string(closed_on_exec)));
    close(fd);
    close(closed_on_exec);
}

// What lets the toy come in front replaces what the toy box inherited of the
// same names, and a later start's request reaches the toy through its pipe.
TEST(ToyProcess, TheHandOverIsTheToyBoxsAndTheFrontRequestsReachTheToy)
{
    std::string error;
    const LongToy toy(
        "echo \"[$PLAYKIT_TOY_BOX_WINDOW][$DESKTOP_STARTUP_ID][$XDG_ACTIVATION_TOKEN]\" >\"$0.out\"\n"
        "head -c 1 <&\"$PLAYKIT_TOY_BOX_FRONT\" >>\"$0.out\"\n");
    const std::string lock = toy.folder() + "/lock";
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    setenv("PLAYKIT_TOY_BOX_WINDOW", "12", 1);
    setenv("DESKTOP_STARTUP_ID", "menu-1_TIME5", 1);
    setenv("XDG_ACTIVATION_TOKEN", "the-menu's", 1);
    auto process = ToyProcess::start(toy.path(), error, fd, {"XDG_ACTIVATION_TOKEN=box-token"});
    unsetenv("PLAYKIT_TOY_BOX_WINDOW");
    unsetenv("DESKTOP_STARTUP_ID");
    unsetenv("XDG_ACTIVATION_TOKEN");
    ASSERT_TRUE(process) << error;
    EXPECT_TRUE(process->bring_to_front());
    EXPECT_TRUE(wait_for_end(*process).by_its_own_key());
    EXPECT_FALSE(process->bring_to_front()) << "the toy has ended";
    std::ifstream out(toy.path() + ".out");
    std::string line, front;
    std::getline(out, line);
    std::getline(out, front);
    EXPECT_EQ(line, "[][][box-token]") << "the toy box's hand-over in place of what it inherited";
    EXPECT_EQ(front, "f");
    close(fd);
    // A toy started without the lock is never asked to the front.
    auto alone = ToyProcess::start("/bin/true", error);
    ASSERT_TRUE(alone) << error;
    EXPECT_FALSE(alone->bring_to_front());
    wait_for_end(*alone);
}

TEST(ToyProcess, TheToyDiesWithItsParent)
{
    // A child of this test stands for the toy box: it starts the toy and is
    // killed; the toy must not live on.
    const LongToy toy("echo $$ >\"$0.pid\"\nexec sleep 1000\n");
    const pid_t box = fork();
    ASSERT_GE(box, 0);
    if (box == 0) {
        std::string error;
        if (!ToyProcess::start(toy.path(), error))
            _exit(1);
        for (;;)
            pause();
    }
    const std::string pid_file = toy.path() + ".pid";
    std::string pid;
    while (pid.empty()) {
        std::ifstream(pid_file) >> pid;
        std::this_thread::yield();
    }
    kill(box, SIGKILL);
    int status = 0;
    waitpid(box, &status, 0);
    // The toy is the test's grandchild: reparented, it is gone or a zombie
    // waiting for its new parent. (Bounded, for a fault that leaves it running.)
    const auto ended = [&] {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        return !std::getline(stat, line) || line.find(") Z ") != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(ended()) << "the toy lives on after its parent was killed";
    if (!ended())
        kill(std::stoi(pid), SIGKILL);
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
    const std::optional<ToyEnd> end = process->ended();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->how, ToyEnd::How::not_waited_for) << end->text();
    EXPECT_NE(end->text().find("could not be waited for"), std::string::npos) << end->text();
}

}  // namespace
}  // namespace playkit::session
