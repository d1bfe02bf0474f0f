// The lock handed down by the toy box; see handed_lock.hpp.
#include "sdl/handed_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

#include "common/toy_box_variables.hpp"

namespace playkit::sdl {

bool holds_handed_lock(const char* value)
{
    if (!value)
        return false;
    const std::string_view digits(value);
    unsetenv(HANDED_LOCK_VARIABLE);
    if (digits.empty() || digits.size() > 4)
        return false;
    int fd = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return false;
        fd = fd * 10 + (digit - '0');
    }
    // Not the standard streams, and only a plain file's descriptor.
    struct stat status {};
    if (fd <= 2 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return true;
}

}  // namespace playkit::sdl
