// Telling files apart by device and inode, or by resolved path.
#include "files/file_identity.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace playkit::files {

namespace {

std::optional<FileIdentity> identity_of(const struct stat& status)
{
    if (S_ISCHR(status.st_mode))
        return std::nullopt;
    // The empty path keeps this from ever equalling the identity of a file not yet made, whose
    // path is never empty.
    return FileIdentity{status.st_dev, status.st_ino, ""};
}

}  // namespace

std::string parent_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/x" the slash is at 0 and the cut would be empty, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> follow_links(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link_status;
        // A failed lstat also ends the walk: a dangling link's missing target is the answer
        // sought.
        if (::lstat(path.c_str(), &link_status) != 0 || !S_ISLNK(link_status.st_mode))
            return path;
        std::string target(std::size_t(PATH_MAX), '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        // readlink adds no terminator; its count alone tells where the target ends.
        target.resize(std::size_t(length));
        // A relative target counts from the link's own folder: "a/b" pointing to "c" gives "a/c".
        path = target.starts_with('/') ? target : parent_of(path) + "/" + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

std::optional<FileIdentity> identity_for_writing(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) == 0)
        return identity_of(status);
    // stat follows links, so ENOENT also covers a dangling link.
    if (errno != ENOENT)
        return std::nullopt;
    const std::optional<std::string> followed = follow_links(path);
    if (!followed)
        return std::nullopt;
    // realpath needs something that exists, so only the folder is resolved; different spellings of
    // it then compare equal.
    char* folder = ::realpath(parent_of(*followed).c_str(), nullptr);
    if (!folder)
        return std::nullopt;
    FileIdentity identity{0, 0, std::string(folder) + "/" + name_of(*followed)};
    std::free(folder);
    return identity;
}

std::optional<FileIdentity> identity_of_descriptor(int descriptor)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return identity_of(status);
}

}  // namespace playkit::files
