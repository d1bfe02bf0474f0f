// A toy started by the toy box as a program of its own, and how it ended.
// The toy box waits for it without blocking, so that it comes back however
// the toy ends: by its own key, killed, or crashed. The toy dies with the toy
// box (its parent-death signal is SIGKILL), whatever ends the toy box.
// Front-end thread only.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/toy_box_variables.hpp"

namespace playkit::session {

// How a toy ended: by itself with an exit status, by a signal, or unknown
// because it could not be waited for (it is gone all the same).
struct ToyEnd {
    enum class How : std::uint8_t { exited, signalled, not_waited_for };
    How how = How::exited;
    int number = 0;  // the exit status, the signal or the wait's errno

    // Ended by itself with status 0: the way a toy's own end key ends it.
    bool by_its_own_key() const { return how == How::exited && number == 0; }
    // "ended with status 1", "ended by signal 11", "could not be waited for: ..."
    std::string text() const;
    bool operator==(const ToyEnd&) const = default;
};

class ToyProcess {
public:
    // Starts `program` with the toy box's environment; with `lock_fd` (an
    // open descriptor of the one-toy lock) inherited and named in
    // HANDED_LOCK_VARIABLE, and then the pipe for bring_to_front in
    // HANDED_FRONT_VARIABLE; `hand_over` ("NAME=value" each) replaces the
    // toy box's own variables of those names; `handover_fd` (the keyboard's
    // socket, toy_box_handover.hpp) is inherited and named in
    // HANDOVER_SOCKET_VARIABLE. Nothing, and `error` set, when it cannot be
    // started.
    static std::optional<ToyProcess> start(const std::string& program, std::string& error, int lock_fd = -1,
                                           const std::vector<std::string>& hand_over = {}, int handover_fd = -1);
    ~ToyProcess();
    ToyProcess(ToyProcess&& other) noexcept;
    ToyProcess& operator=(ToyProcess&&) = delete;
    ToyProcess(const ToyProcess&) = delete;
    ToyProcess& operator=(const ToyProcess&) = delete;

    // Whether it has ended, and if so how; it is reaped then. Never blocks.
    std::optional<ToyEnd> ended();
    // Asks it to end (SIGTERM), or ends it (SIGKILL); neither waits.
    void ask_to_end();
    void kill();
    // Passes a later start's request to come to the front on to the toy;
    // false when it has no pipe for it or the pipe is full (never waits).
    bool bring_to_front();
    // Asks it to end and waits until it has, killing it after `patience`.
    void stop(std::chrono::milliseconds patience = std::chrono::milliseconds(2000));
    pid_t pid() const { return m_pid; }

private:
    ToyProcess(pid_t pid, int front_fd) : m_pid(pid), m_front_fd(front_fd) {}
    void reaped(int status);

    pid_t m_pid;
    int m_front_fd;               // the pipe's writing end; -1: none
    std::optional<ToyEnd> m_end;  // once reaped
};

// The folder the toy box's own program is in: the toys are installed beside it.
std::string own_folder();

}  // namespace playkit::session
