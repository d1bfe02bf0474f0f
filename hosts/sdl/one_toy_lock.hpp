// One toy at a time on a desktop: the first toy started holds a lock in the
// session's runtime folder (XDG_RUNTIME_DIR), one per display, and listens on
// a socket beside it. A toy started while another holds the lock asks that
// one to come to the front and ends. The lock is the kernel's (flock), so a
// toy that crashed or was killed leaves nothing that stops the next start: a
// socket file it left behind is replaced. Program thread only.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace playkit::sdl {

class OneToyLock {
public:
    enum class Outcome {
        taken,         // this toy is the one: `lock` holds the place
        another_runs,  // another toy holds it and was asked to come to the front
        no_lock,       // no runtime folder, or it cannot be used: run anyway
    };
    struct Answer {
        Outcome outcome = Outcome::no_lock;
        std::unique_ptr<OneToyLock> lock;
        std::string running;  // another_runs: the running toy's name, when it said it
    };

    // Takes the place for the toy `name` on the display `display` (the
    // WAYLAND_DISPLAY or DISPLAY it opens) in `runtime_dir`.
    static Answer take(const char* runtime_dir, std::string_view display, std::string_view name);
    ~OneToyLock();
    OneToyLock(const OneToyLock&) = delete;
    OneToyLock& operator=(const OneToyLock&) = delete;

    // Whether a later start asked this toy to come to the front since the
    // last call. Never waits.
    bool front_asked();
    // The lock's open descriptor, for handing to a toy the holder starts.
    int descriptor() const { return m_lock_fd; }

private:
    OneToyLock(int lock_fd, int listen_fd, std::string socket_path);
    int m_lock_fd;
    int m_listen_fd;  // -1 when the socket could not be made: the lock still holds
    std::string m_socket_path;
};

// The line a second start says: which toy runs, and that it came to the front.
std::string already_running_line(std::string_view name, std::string_view running);

}  // namespace playkit::sdl
