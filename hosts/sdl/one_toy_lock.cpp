// The one-toy-at-a-time lock and its "come to the front" socket; see
// one_toy_lock.hpp.
#include "sdl/one_toy_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/printable.hpp"

namespace playkit::sdl {

namespace {

// The display as part of a file name: X11's screen number (":0.0") dropped,
// anything but letters and digits as '_'.
std::string display_key(std::string_view display)
{
    const std::size_t colon = display.rfind(':');
    if (const std::size_t dot = display.rfind('.');
        colon != std::string_view::npos && dot != std::string_view::npos && dot > colon)
        display = display.substr(0, dot);
    std::string key;
    for (const char c : display)
        key += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return key.empty() ? "none" : key;
}

void close_kept(int fd)
{
    if (fd >= 0)
        close(fd);
}

// Opens the folder at `path` for the lock when it is this user's and no other
// user can write in it; otherwise says why not in `why`. Root may also use a
// folder it was given that one other user owns and alone can write in (a
// desktop run as that user, a toy started with sudo): that user could write
// there anyway, and the lock file itself must still be root's own.
int open_folder(const std::string& path, std::string& why)
{
    const std::string quoted = "\"" + printable(path) + "\"";
    if (path.empty() || path[0] != '/') {
        why = quoted + " is not an absolute path";
        return -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = quoted + ": " + std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || (status.st_uid != geteuid() && geteuid() != 0))
        why = quoted + " belongs to another user";
    else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        why = quoted + " can be written by other users";
    else
        return fd;
    close(fd);
    return -1;
}

// Opens (or makes) the lock file in the folder when what is there is this
// user's own regular file; otherwise says why not in `why`.
int open_lock_file(int folder_fd, const std::string& folder, const std::string& name, std::string& why)
{
    // No FIFO or device found there can hold the open up, no link lead away.
    const int fd = openat(folder_fd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const std::string quoted = "\"" + printable(folder + "/" + name) + "\"";
    if (fd < 0) {
        why = quoted + ": " + std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        why = quoted + " is not a plain file";
    else if (status.st_uid != geteuid())
        why = quoted + " belongs to another user";
    else {
        // Only this user reads who runs, whatever mode an older file had.
        if ((status.st_mode & 0777) != 0600)
            (void)fchmod(fd, 0600);
        return fd;
    }
    close(fd);
    return -1;
}

// The socket's address: its path in the folder, or, where that is too long for
// an address, the same file through the folder's open descriptor.
bool socket_address(int folder_fd, const std::string& folder, const std::string& name, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::string path = folder + "/" + name;
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folder_fd) + "/" + name;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The name the running toy (or toy box) wrote into the lock file: letters,
// digits and hyphens only.
std::string running_name(int lock_fd)
{
    char text[32];
    const ssize_t count = pread(lock_fd, text, sizeof text, 0);
    std::string name;
    for (ssize_t i = 0;
         i < count && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= '0' && text[i] <= '9') || text[i] == '-'); ++i)
        name += text[i];
    return name;
}

// Whether the running toy's socket took the request.
bool ask_to_front(const sockaddr_un& address)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The connection itself is the request; the word is for a person tracing it.
    const bool asked = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (asked)
        (void)send(fd, "front\n", 6, MSG_NOSIGNAL);
    close(fd);
    return asked;
}

int listen_on(int folder_fd, const std::string& name, const sockaddr_un& address)
{
    // Whatever is at the path was left by a toy that no longer holds the lock.
    unlinkat(folder_fd, name.c_str(), 0);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        fchmodat(folder_fd, name.c_str(), 0600, 0) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string own_runtime_folder()
{
    return "/run/user/" + std::to_string(geteuid());
}

OneToyLock::Answer OneToyLock::take(const char* runtime_dir, std::string_view display, std::string_view name,
                                    const std::string& own_folder)
{
    Answer answer;
    const std::string key = "playkit-toys-" + display_key(display);
    std::string folder;
    int folder_fd = -1;
    int lock_fd = -1;
    // XDG_RUNTIME_DIR first, then the user's own folder; each reason a
    // folder is not used goes into the line.
    std::string reasons;
    std::string candidates[2];
    if (!runtime_dir || !*runtime_dir)
        reasons = runtime_dir ? "XDG_RUNTIME_DIR is empty" : "XDG_RUNTIME_DIR is not set";
    else
        candidates[0] = runtime_dir;
    if (own_folder != candidates[0])
        candidates[1] = own_folder;
    for (const std::string& candidate : candidates) {
        if (candidate.empty())
            continue;
        std::string why;
        folder_fd = open_folder(candidate, why);
        if (folder_fd >= 0)
            lock_fd = open_lock_file(folder_fd, candidate, key + ".lock", why);
        if (lock_fd >= 0) {
            folder = candidate;
            break;
        }
        close_kept(folder_fd);
        folder_fd = -1;
        reasons += (reasons.empty() ? "" : "; ") + why;
    }
    if (lock_fd < 0) {
        answer.why_no_lock = reasons;
        return answer;
    }
    int locked = -1;
    do
        locked = flock(lock_fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    sockaddr_un address{};
    const std::string socket_name = key + ".socket";
    const bool addressed = socket_address(folder_fd, folder, socket_name, address);
    if (locked != 0) {
        if (errno == EWOULDBLOCK) {
            answer.outcome = Outcome::another_runs;
            answer.running = running_name(lock_fd);
            answer.front_asked = addressed && ask_to_front(address);
        } else
            answer.why_no_lock = "\"" + printable(folder) + "\": the lock cannot be taken: " + std::strerror(errno);
        close(lock_fd);
        close(folder_fd);
        return answer;
    }
    const std::string line = std::string(name) + "\n";
    if (ftruncate(lock_fd, 0) == 0)
        (void)pwrite(lock_fd, line.data(), line.size(), 0);
    answer.outcome = Outcome::taken;
    const int listen_fd = addressed ? listen_on(folder_fd, socket_name, address) : -1;
    answer.lock.reset(new OneToyLock(folder_fd, lock_fd, listen_fd, socket_name));
    return answer;
}

OneToyLock::OneToyLock(int folder_fd, int lock_fd, int listen_fd, std::string socket_name)
    : m_folder_fd(folder_fd), m_lock_fd(lock_fd), m_listen_fd(listen_fd), m_socket_name(std::move(socket_name))
{
}

OneToyLock::~OneToyLock()
{
    // The socket goes while the lock still holds, so that it is never the
    // next toy's that is removed.
    if (m_listen_fd >= 0) {
        close(m_listen_fd);
        unlinkat(m_folder_fd, m_socket_name.c_str(), 0);
    }
    close(m_lock_fd);
    close(m_folder_fd);
}

bool OneToyLock::front_asked()
{
    bool asked = false;
    if (m_listen_fd < 0)
        return asked;
    while (true) {
        const int fd = accept4(m_listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        asked = true;
        close(fd);
    }
    return asked;
}

std::string already_running_line(std::string_view name, const OneToyLock::Answer& answer)
{
    const std::string_view running = answer.running;
    const std::string which = running == name ? std::string(name) + " is already running"
                                              : (running.empty() ? std::string("another toy") : std::string(running)) +
                                                    " is already running (one toy at a time)";
    return which +
           (answer.front_asked ? ": brought it to the front" : ", and it could not be asked to come to the front");
}

std::string no_lock_line(const OneToyLock::Answer& answer)
{
    return "no runtime folder for the one-toy lock (" + answer.why_no_lock +
           "): another toy started now runs beside this one";
}

}  // namespace playkit::sdl
