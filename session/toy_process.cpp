// Starting a toy with posix_spawn, and reaping it with waitpid.
#include "toy_process.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace playkit::session {
namespace {

std::string how_it_ended(int status)
{
    // The exit status has a meaning only for a normal exit, so a signal is tested for first.
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

std::optional<ToyProcess> ToyProcess::start(const std::string& program, std::string& error)
{
    // argv takes pointers to non-const char, so the path is copied into a writable buffer with its
    // own terminator.
    std::vector<char> path(program.begin(), program.end());
    path.push_back('\0');
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the message is made from `failed` and not
    // from errno.
    const int failed = posix_spawn(&pid, path.data(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        error = program + ": " + std::strerror(failed);
        return std::nullopt;
    }
    return ToyProcess(pid);
}

std::optional<std::string> ToyProcess::ended()
{
    int status = 0;
    pid_t got;
    do
        got = waitpid(m_pid, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        return std::nullopt;
    // A failed wait is reported as an end too, so a caller polling for the end does not go on
    // polling for a child it cannot wait for.
    if (got < 0)
        return std::string("could not be waited for: ") + std::strerror(errno);
    return how_it_ended(status);
}

void ToyProcess::stop()
{
    kill(m_pid, SIGTERM);
    int status = 0;
    // Only an interrupted wait is repeated; any other error, such as having no such child, ends
    // the loop.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string own_folder()
{
    std::vector<char> buffer(4096);
    // readlink adds no terminator, so the path is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return ".";
    std::string path(buffer.data(), std::size_t(length));
    const std::size_t slash = path.rfind('/');
    // "/opt/toys/chooser" gives "/opt/toys"; for "/chooser" the slash is at 0, and cutting there
    // would leave an empty path, so "/" is returned.
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace playkit::session
