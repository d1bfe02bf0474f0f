// A toy started by the chooser as a program of its own, and how it ended.
// The chooser waits for it without blocking, so that it comes back however
// the toy ends: by its own key, killed, or crashed. Front-end thread only.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

namespace playkit::session {

class ToyProcess {
public:
    // Starts `program` with the chooser's environment; nothing, and `error`
    // set, when it cannot be started.
    static std::optional<ToyProcess> start(const std::string& program, std::string& error);

    // Whether it has ended, and if so how ("ended with status 0", "ended by
    // signal 11"); it is reaped then. Never blocks.
    std::optional<std::string> ended();
    // Asks it to end (SIGTERM) and waits until it has.
    void stop();
    pid_t pid() const { return m_pid; }

private:
    explicit ToyProcess(pid_t pid) : m_pid(pid) {}
    pid_t m_pid;
};

// The folder the chooser's own program is in: the toys are installed beside it.
std::string own_folder();

}  // namespace playkit::session
