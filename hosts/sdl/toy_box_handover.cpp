// The keyboard handed from the toy box to its toy; see toy_box_handover.hpp.
#include "sdl/toy_box_handover.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/toy_box_variables.hpp"
#include "sdl/handed_lock.hpp"

namespace playkit::sdl {
namespace {

constexpr char READY = 'r';  // toy to toy box: about to take the holds
constexpr char GO = 'g';     // toy box to toy: the keyboard let go

}  // namespace

std::optional<HandoverPair> make_handover_pair()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return std::nullopt;
    return HandoverPair{ends[0], ends[1]};
}

bool toy_is_ready_to_hold(int toy_box_end)
{
    char said = 0;
    return recv(toy_box_end, &said, 1, MSG_DONTWAIT) == 1 && said == READY;
}

void let_toy_hold(int toy_box_end)
{
    (void)!send(toy_box_end, &GO, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
}

std::optional<int> take_handover(const char* value)
{
    const int fd = named_descriptor(HANDOVER_SOCKET_VARIABLE, value);
    // Only a socket's descriptor.
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return std::nullopt;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

bool say_ready_and_wait(int toy_end, std::chrono::milliseconds patience)
{
    bool answered = false;
    if (send(toy_end, &READY, 1, MSG_NOSIGNAL) == 1) {
        pollfd wait{toy_end, POLLIN, 0};
        int ready;
        do
            ready = poll(&wait, 1, int(patience.count()));
        while (ready < 0 && errno == EINTR);
        char said = 0;
        answered = ready == 1 && recv(toy_end, &said, 1, MSG_DONTWAIT) == 1 && said == GO;
    }
    close(toy_end);
    return answered;
}

}  // namespace playkit::sdl
