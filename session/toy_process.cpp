// Starting a toy with fork and exec (the child sets its parent-death signal
// first, which posix_spawn cannot), and reaping it with waitpid.
#include "toy_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "sdl/front_hand_over.hpp"

// Starts a child program and follows it to its end. The child gets a rebuilt environment and,
// where given, inherited descriptors, and reports a failed exec through a pipe, so start() returns
// only once the outcome is known. After that the object's one shared state is m_end: ended() and
// stop() fill it when the child is reaped, and the signalling calls and bring_to_front() do
// nothing once it is set. Destroying the object neither ends nor reaps the child, so stop() or
// ended() has to come first.
extern char** environ;

namespace playkit::session {
namespace {

// The prefix must include the "=": "LOCK=" matches "LOCK=5" but not "LOCKED=5".
bool named(const char* variable, const std::string& prefix)
{
    return std::strncmp(variable, prefix.c_str(), prefix.size()) == 0;
}

// The toy box's environment, with the handed lock and front pipe named and
// the hand-over's variables in place of the toy box's own (the names the toy
// box itself inherited taken out).
std::vector<std::string> toy_environment(int lock_fd, int front_fd, int handover_fd,
                                         const std::vector<std::string>& hand_over)
{
    const std::string lock = std::string(HANDED_LOCK_VARIABLE) + "=";
    const std::string front = std::string(HANDED_FRONT_VARIABLE) + "=";
    const std::string handover = std::string(HANDOVER_SOCKET_VARIABLE) + "=";
    std::vector<std::string> replaced;
    for (const char* name : sdl::FRONT_HAND_OVER_VARIABLES)
        replaced.push_back(std::string(name) + "=");
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        bool kept = !named(*variable, lock) && !named(*variable, front) && !named(*variable, handover);
        for (const std::string& name : replaced)
            kept = kept && !named(*variable, name);
        if (kept)
            variables.emplace_back(*variable);
    }
    if (lock_fd >= 0)
        variables.push_back(lock + std::to_string(lock_fd));
    if (front_fd >= 0)
        variables.push_back(front + std::to_string(front_fd));
    if (handover_fd >= 0)
        variables.push_back(handover + std::to_string(handover_fd));
    // Entries whose name is not in FRONT_HAND_OVER_VARIABLES are dropped here.
    for (const std::string& variable : hand_over)
        for (const std::string& name : replaced)
            if (variable.compare(0, name.size(), name) == 0)
                variables.push_back(variable);
    return variables;
}

}  // namespace

std::optional<ToyProcess> ToyProcess::start(const std::string& program, std::string& error, int lock_fd,
                                            const std::vector<std::string>& hand_over, int handover_fd)
{
    // The toy is asked to the front only while it holds the handed lock.
    // The writing end never blocks the toy box; the reading end is the
    // toy's to make what it needs.
    int front[2] = {-1, -1};
    // A failed pipe doesn't stop the start: the toy then runs without one and bring_to_front()
    // returns false.
    if (lock_fd >= 0 && pipe2(front, O_CLOEXEC) != 0)
        front[0] = front[1] = -1;
    if (front[1] >= 0)
        fcntl(front[1], F_SETFL, O_NONBLOCK);
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in the child of a threaded program.
    std::vector<std::string> variables = toy_environment(lock_fd, front[0], handover_fd, hand_over);
    // The pointers lead into the strings of `variables`, which must stay unchanged until the exec.
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    int report[2];  // the exec's failure, if any, as its errno; closed by a successful exec
    const auto close_front = [&front] {
        for (int& fd : front)
            if (fd >= 0)
                close(std::exchange(fd, -1));
    };
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = program + ": " + std::strerror(errno);
        close_front();
        return std::nullopt;
    }
    // Taken before the fork, so that the child can tell whether its parent died before the death
    // signal was set; prctl covers only later deaths.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)  // the toy box already gone
            _exit(127);
        // The signal mask survives fork and exec; a SIGTERM blocked in the toy box would otherwise
        // stay blocked in the toy, and ask_to_end() would have no effect.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Cleared in the child alone, so the toy box's own descriptors keep their flags and don't
        // leak into other programs it starts.
        for (const int handed : {lock_fd, front[0], handover_fd})
            if (handed >= 0)
                fcntl(handed, F_SETFD, 0);
        execve(path.c_str(), argv, envp.data());
        // Reached only when execve failed. _exit then skips the exit handlers and buffered output
        // copied from the toy box.
        const int failed = errno;
        (void)!write(report[1], &failed, sizeof failed);
        _exit(127);
    }
    // Saved at once, as the close calls below may overwrite errno.
    const int forked = errno;
    // While the parent held this end open, the read below would never see end of file after a
    // successful exec.
    close(report[1]);
    if (front[0] >= 0)
        close(std::exchange(front[0], -1));
    if (pid < 0) {
        close(report[0]);
        close_front();
        error = program + ": " + std::strerror(forked);
        return std::nullopt;
    }
    int failed = 0;
    ssize_t got;
    do
        got = read(report[0], &failed, sizeof failed);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // Built before the result is checked, so that stop() can reap a child whose exec failed and
    // the destructor closes the pipe.
    ToyProcess process(pid, std::exchange(front[1], -1));
    if (got == ssize_t(sizeof failed)) {
        process.stop();
        error = program + ": " + std::strerror(failed);
        return std::nullopt;
    }
    return process;
}

ToyProcess::~ToyProcess()
{
    if (m_front_fd >= 0)
        close(m_front_fd);
}

// The source is left with -1, so its destructor doesn't close the pipe now held here.
ToyProcess::ToyProcess(ToyProcess&& other) noexcept
    : m_pid(other.m_pid), m_front_fd(std::exchange(other.m_front_fd, -1)), m_end(other.m_end)
{
}

bool ToyProcess::bring_to_front()
{
    return m_front_fd >= 0 && !m_end && write(m_front_fd, "f", 1) == 1;
}

std::string ToyEnd::text() const
{
    switch (how) {
    case How::exited: return "ended with status " + std::to_string(number);
    case How::signalled: return "ended by signal " + std::to_string(number);
    case How::not_waited_for: return std::string("could not be waited for: ") + std::strerror(number);
    }
    return "ended";
}

void ToyProcess::reaped(int status)
{
    // waitpid is called without WUNTRACED, so a child not ended by a signal has exited: SIGKILL
    // gives {signalled, 9}, exit(1) gives {exited, 1}.
    m_end = WIFSIGNALED(status) ? ToyEnd{ToyEnd::How::signalled, WTERMSIG(status)}
                                : ToyEnd{ToyEnd::How::exited, WEXITSTATUS(status)};
}

std::optional<ToyEnd> ToyProcess::ended()
{
    // A child can be reaped only once, so later calls return the remembered end.
    if (m_end)
        return m_end;
    int status = 0;
    pid_t got;
    do
        got = waitpid(m_pid, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        return std::nullopt;
    // A failed wait counts as an end too, which also lets the loop in stop() finish.
    if (got < 0)
        m_end = ToyEnd{ToyEnd::How::not_waited_for, errno};
    else
        reaped(status);
    return m_end;
}

void ToyProcess::ask_to_end()
{
    // Once reaped, the pid may be given to another process, so no signal is sent then.
    if (!m_end)
        ::kill(m_pid, SIGTERM);
}

void ToyProcess::kill()
{
    if (!m_end)
        ::kill(m_pid, SIGKILL);
}

// Looks every 5 ms until the deadline. With a patience of 0 it looks once, then kills; a toy
// already reaped returns at once.
void ToyProcess::stop(std::chrono::milliseconds patience)
{
    ask_to_end();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!ended()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill();
            int status = 0;
            pid_t got;
            // May block, since SIGKILL cannot be caught or ignored.
            do
                got = waitpid(m_pid, &status, 0);
            while (got < 0 && errno == EINTR);
            if (got < 0)
                m_end = ToyEnd{ToyEnd::How::not_waited_for, errno};
            else
                reaped(status);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string own_folder()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return ".";
    // readlink adds no terminating null, so the length sets the string's end.
    std::string path(buffer.data(), std::size_t(length));
    const std::size_t slash = path.rfind('/');
    // "/usr/bin/box" gives "/usr/bin", and "/box" gives "/" rather than an empty string.
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace playkit::session
