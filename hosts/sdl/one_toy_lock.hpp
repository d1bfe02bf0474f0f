// One toy at a time on a desktop: the first toy started holds a lock in the
// user's runtime folder, one per display, and listens on a socket beside it. A
// toy started while another holds the lock asks that one to come to the front
// and ends. The lock is the kernel's (flock), so a toy that crashed or was
// killed leaves nothing that stops the next start: a socket file it left
// behind is replaced. Program thread only.
//
// The folder is XDG_RUNTIME_DIR, or the user's own /run/user/UID where that is
// unset or cannot be used. Either is used only when it is a folder of this
// user's that no other user can write, and a lock file found there only when
// it is this user's regular file: otherwise another user could hold a lock
// that stops every toy from starting. Where neither folder can be used the toy
// runs without the lock, and the answer says why.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace playkit::sdl {

// /run/user/UID of the user the program runs as.
std::string own_runtime_folder();

class OneToyLock {
public:
    enum class Outcome {
        taken,         // this toy is the one: `lock` holds the place
        another_runs,  // another toy holds it
        no_lock,       // no runtime folder can be used: run anyway
    };
    struct Answer {
        Outcome outcome = Outcome::no_lock;
        std::unique_ptr<OneToyLock> lock;
        std::string running;       // another_runs: the running toy's name, when it said it
        bool front_asked = false;  // another_runs: the running toy got the request to come to the front
        std::string why_no_lock;   // no_lock: why neither folder could be used, for one line
    };

    // Takes the place for the toy `name` on the display `display` (the
    // WAYLAND_DISPLAY or DISPLAY it opens) in `runtime_dir` (XDG_RUNTIME_DIR,
    // may be null), else in `own_folder`.
    static Answer take(const char* runtime_dir, std::string_view display, std::string_view name,
                       const std::string& own_folder = own_runtime_folder());
    ~OneToyLock();
    OneToyLock(const OneToyLock&) = delete;
    OneToyLock& operator=(const OneToyLock&) = delete;

    // Whether a later start asked this toy to come to the front since the
    // last call. Never waits.
    bool front_asked();

private:
    OneToyLock(int folder_fd, int lock_fd, int listen_fd, std::string socket_name);
    int m_folder_fd;
    int m_lock_fd;
    int m_listen_fd;            // -1 when the socket could not be made: the lock still holds
    std::string m_socket_name;  // in the folder
};

// The line a second start says: which toy runs, and whether it came to the
// front.
std::string already_running_line(std::string_view name, const OneToyLock::Answer& answer);

// The line a toy says when it runs without the lock.
std::string no_lock_line(const OneToyLock::Answer& answer);

}  // namespace playkit::sdl
