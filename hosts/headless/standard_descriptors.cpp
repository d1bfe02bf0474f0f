// Descriptors 0 to 2 checked in order: a closed one is the lowest free
// number, so open() gives it back in its place.
#include "headless/standard_descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace playkit::headless {

namespace {

bool reopen_if_closed(int descriptor, int flags)
{
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF)
        return false;
    const int opened = ::open("/dev/null", flags);
    if (opened >= 0 && opened != descriptor) {
        // A lower one was closed too and is already taken: move it along.
        ::dup2(opened, descriptor);
        ::close(opened);
    }
    return true;
}

}  // namespace

ClosedAtStart open_closed_standard_descriptors()
{
    ClosedAtStart closed;
    closed.input = reopen_if_closed(STDIN_FILENO, O_RDONLY);
    closed.output = reopen_if_closed(STDOUT_FILENO, O_WRONLY);
    closed.errors = reopen_if_closed(STDERR_FILENO, O_WRONLY);
    return closed;
}

}  // namespace playkit::headless
