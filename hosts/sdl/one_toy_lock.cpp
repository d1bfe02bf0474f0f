// The one-toy-at-a-time lock and its "come to the front" socket; see
// one_toy_lock.hpp.
#include "sdl/one_toy_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

bool socket_address(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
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

void ask_to_front(const std::string& socket_path)
{
    sockaddr_un address;
    if (!socket_address(socket_path, address))
        return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The connection itself is the request; the word is for a person tracing it.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        (void)send(fd, "front\n", 6, MSG_NOSIGNAL);
    close(fd);
}

int listen_on(const std::string& socket_path)
{
    sockaddr_un address;
    if (!socket_address(socket_path, address))
        return -1;
    // Whatever is at the path was left by a toy that no longer holds the lock.
    unlink(socket_path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

OneToyLock::Answer OneToyLock::take(const char* runtime_dir, std::string_view display, std::string_view name)
{
    Answer answer;
    if (!runtime_dir || runtime_dir[0] != '/')
        return answer;
    const std::string base = std::string(runtime_dir) + "/playkit-toys-" + display_key(display);
    const int lock_fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_fd < 0)
        return answer;
    int locked = -1;
    do
        locked = flock(lock_fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK) {
            answer.outcome = Outcome::another_runs;
            answer.running = running_name(lock_fd);
            ask_to_front(base + ".socket");
        }
        close(lock_fd);
        return answer;
    }
    const std::string line = std::string(name) + "\n";
    if (ftruncate(lock_fd, 0) == 0)
        (void)pwrite(lock_fd, line.data(), line.size(), 0);
    answer.outcome = Outcome::taken;
    answer.lock.reset(new OneToyLock(lock_fd, listen_on(base + ".socket"), base + ".socket"));
    return answer;
}

OneToyLock::OneToyLock(int lock_fd, int listen_fd, std::string socket_path)
    : m_lock_fd(lock_fd), m_listen_fd(listen_fd), m_socket_path(std::move(socket_path))
{
}

OneToyLock::~OneToyLock()
{
    // The socket goes while the lock still holds, so that it is never the
    // next toy's that is removed.
    if (m_listen_fd >= 0) {
        close(m_listen_fd);
        unlink(m_socket_path.c_str());
    }
    close(m_lock_fd);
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

std::string already_running_line(std::string_view name, std::string_view running)
{
    if (running == name)
        return std::string(name) + " is already running: brought it to the front";
    const std::string other = running.empty() ? std::string("another toy") : std::string(running);
    return other + " is already running (one toy at a time): brought it to the front";
}

}  // namespace playkit::sdl
