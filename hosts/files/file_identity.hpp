// Which file a path names, so that two outputs of one run, or an output and
// the key file, are never the same file: the one would destroy the other.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

namespace playkit::files {

struct FileIdentity {
    dev_t device = 0;  // with the inode, for a file that exists
    ino_t inode = 0;
    std::string path;  // for one that does not exist yet: where it would be made
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a write to `path` reaches: the file it names (symbolic links
// followed), or, where nothing exists yet, the place where a new file would
// be made (a dangling link followed, the folder resolved). Nothing for a
// character device (a terminal, /dev/null: any number of outputs may go
// there), or when it cannot be told (opening it will say why).
std::optional<FileIdentity> identity_for_writing(const std::string& path);
// The same for an open descriptor (standard input or output).
std::optional<FileIdentity> identity_of_descriptor(int descriptor);

// Where a write to `path` lands when nothing exists there yet: a dangling
// symbolic link is followed to the file it names. Sets errno and returns
// nothing on a loop of links.
std::optional<std::string> follow_links(std::string path);

// "a/b/c" -> "a/b" and "c"; a name with no folder is in ".".
std::string parent_of(const std::string& path);
std::string name_of(const std::string& path);

}  // namespace playkit::files
