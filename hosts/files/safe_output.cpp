// Safe outputs: a new file beside the target and a rename, or a direct write
// to something that is not a regular file.
#include "files/safe_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/printable.hpp"
#include "files/file_identity.hpp"
#include "files/removed_on_signal.hpp"

namespace playkit::files {

namespace {

std::string describe(const std::string& path, int error_number)
{
    return "cannot write " + printable(path) + ": " + std::strerror(error_number);
}

mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file's name beside `target`: "." NAME ".XXXXXX", with NAME cut
// (between characters) where the whole would be longer than a name may be,
// so that any name the folder takes can be written.
std::string temporary_name(const std::string& target)
{
    const std::string folder = parent_of(target);
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t room = std::size_t(longest > 0 ? longest : NAME_MAX) - 8;
    std::string name = name_of(target);
    if (name.size() > room) {
        name.resize(room);
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xc0) == 0x80)
            name.pop_back();  // a character's continuation bytes
        if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xc0)
            name.pop_back();  // and its first
    }
    return folder + "/." + name + ".XXXXXX";
}

// A shell's ">" opens the file itself, which needs the right to write it; a
// rename would need only the folder's. The same right is asked here (for the
// effective user, as the shell's open would be).
bool may_write(const std::string& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

std::unique_ptr<SafeOutput> SafeOutput::open(const std::string& path, std::string& error)
{
    if (path == "-")
        return std::unique_ptr<SafeOutput>(new SafeOutput(path, stdout, "", ""));

    struct stat status;
    std::string target;
    mode_t mode = new_file_mode();
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        error = describe(path, EISDIR);
        return nullptr;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        // A device, a pipe or a socket: written as it is, never replaced.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "w");
        if (!file) {
            error = describe(path, errno);
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<SafeOutput>(new SafeOutput(path, file, path, ""));
    }
    if (exists) {
        if (!may_write(path)) {
            error = describe(path, errno);
            return nullptr;
        }
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) {
            error = describe(path, errno);
            return nullptr;
        }
        target = resolved;
        std::free(resolved);
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = describe(path, errno);
        return nullptr;
    } else if (auto followed = follow_links(path)) {
        target = *followed;
    } else {
        error = describe(path, errno);
        return nullptr;
    }

    std::unique_ptr<SafeOutput> output(new SafeOutput(path, nullptr, target, temporary_name(target)));
    const EndingSignalsHeld held;
    const int fd = ::mkstemp(output->m_temporary.data());
    output->m_temporary_exists = fd >= 0;
    if (fd < 0) {
        const int cause = errno;
        if (cause == EACCES || cause == EPERM || cause == EROFS)
            error = "cannot write " + printable(path) + ": the folder " + printable(parent_of(target)) +
                    " is read-only, and the new file is made there first (" + std::strerror(cause) + ")";
        else
            error = describe(path, cause);
        return nullptr;
    }
    if (!remove_on_signal(output->m_temporary.c_str())) {
        // Only so many outputs are open at once; a program that opens more
        // keeps its temporary files through a signal.
    }
    if (exists && ::fchown(fd, status.st_uid, status.st_gid) != 0) {
        // Only root may give a file away; anyone else's new file is their own.
    }
    output->m_file = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "w") : nullptr;
    if (!output->m_file) {
        error = describe(path, errno);
        ::close(fd);
        return nullptr;  // the destructor removes the new file
    }
    return output;
}

SafeOutput::~SafeOutput()
{
    if (m_file && m_file != stdout)
        std::fclose(m_file);
    if (!m_temporary.empty() && m_temporary_exists) {
        const EndingSignalsHeld held;
        ::unlink(m_temporary.c_str());
        forget_on_signal(m_temporary.c_str());
    }
}

int SafeOutput::descriptor() const
{
    return ::fileno(m_file);
}

std::string SafeOutput::failure(int error_number) const
{
    return describe(m_path, error_number);
}

std::string SafeOutput::failure(std::string_view reason) const
{
    return "cannot write " + printable(m_path) + ": " + std::string(reason);
}

bool SafeOutput::finish(std::string& error)
{
    std::FILE* file = m_file;
    // A write that failed earlier left its reason in errno; keep it.
    if (!std::ferror(file))
        errno = 0;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int flush_error = errno ? errno : EIO;
    if (file == stdout) {
        m_file = nullptr;
        if (!flushed)
            error = failure(flush_error);
        return flushed;
    }
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    const int close_error = errno ? errno : EIO;
    m_file = nullptr;
    bool placed = flushed && closed;
    if (!flushed)
        error = failure(flush_error);
    else if (!closed)
        error = failure(close_error);
    if (!m_temporary.empty()) {
        const EndingSignalsHeld held;
        if (placed && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            error = failure(errno);
            placed = false;
        }
        if (!placed)
            ::unlink(m_temporary.c_str());
        forget_on_signal(m_temporary.c_str());
        m_temporary_exists = false;
    }
    return placed;
}

}  // namespace playkit::files
