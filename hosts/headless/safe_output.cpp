// Safe outputs: a new file beside the target and a rename, or a direct write
// to something that is not a regular file.
#include "headless/safe_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace playkit::headless {

namespace {

std::string describe(const std::string& path, int error_number)
{
    return "cannot write " + path + ": " + std::strerror(error_number);
}

std::string parent_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a write to `path` lands when nothing exists there yet: a dangling
// symbolic link is followed to the file it names. Sets errno and returns
// nothing on a loop of links.
std::optional<std::string> follow_links(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link_status;
        if (::lstat(path.c_str(), &link_status) != 0 || !S_ISLNK(link_status.st_mode))
            return path;
        std::string target(std::size_t(PATH_MAX), '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        target.resize(std::size_t(length));
        path = target.starts_with('/') ? target : parent_of(path) + "/" + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

    std::string temporary = parent_of(target) + "/." + name_of(target) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = describe(path, errno);
        return nullptr;
    }
    if (exists && ::fchown(fd, status.st_uid, status.st_gid) != 0) {
        // Only root may give a file away; anyone else's new file is their own.
    }
    std::FILE* file = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
        error = describe(path, errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return nullptr;
    }
    return std::unique_ptr<SafeOutput>(new SafeOutput(path, file, target, temporary));
}

SafeOutput::~SafeOutput()
{
    if (m_file && m_file != stdout)
        std::fclose(m_file);
    if (m_file && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

int SafeOutput::descriptor() const
{
    return ::fileno(m_file);
}

std::string SafeOutput::failure(int error_number) const
{
    return describe(m_path, error_number);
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
        if (placed && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            error = failure(errno);
            placed = false;
        }
        if (!placed)
            ::unlink(m_temporary.c_str());
    }
    return placed;
}

}  // namespace playkit::headless
