// The lock handed down by the toy box; see handed_lock.hpp.
#include "sdl/handed_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "common/toy_box_variables.hpp"

namespace playkit::sdl {

int named_descriptor(const char* variable, const char* value)
{
    if (!value)
        return -1;
    const std::string_view digits(value);
    unsetenv(variable);
    // Four digits reach 9999 at most, so the int below cannot overflow.
    if (digits.empty() || digits.size() > 4)
        return -1;
    int fd = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return -1;
        fd = fd * 10 + (digit - '0');
    }
    return fd <= 2 ? -1 : fd;
}

bool holds_handed_lock(const char* value)
{
    const int fd = named_descriptor(HANDED_LOCK_VARIABLE, value);
    // Only a plain file's descriptor.
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // LOCK_NB makes a lock held through another open file fail at once instead of stalling the
    // start.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return true;
}

int handed_front_requests(const char* value)
{
    const int fd = named_descriptor(HANDED_FRONT_VARIABLE, value);
    struct stat status {};
    // If F_GETFL fails, its -1 masked with O_ACCMODE is not O_RDONLY, so that case is refused too.
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode) || (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY)
        return -1;
    // handed_front_asked reads until the pipe is empty; on a blocking descriptor its last read
    // would wait for the next request.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

bool handed_front_asked(int fd)
{
    bool asked = false;
    char bytes[64];
    // Drains the pipe, so 70 waiting bytes take two reads and give one true. An empty pipe (-1) or
    // a closed writing end (0) stops the loop, and an fd of -1 never enters it.
    while (fd >= 0 && read(fd, bytes, sizeof bytes) > 0)
        asked = true;
    return asked;
}

}  // namespace playkit::sdl
