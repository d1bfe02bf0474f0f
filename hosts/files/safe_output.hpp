// An output file of a headless run, written so that a failure never loses
// what was at the path before. A regular file (or a path where nothing is
// yet) is written to a new file beside it, which replaces it by a rename only
// once it is complete; a symbolic link keeps pointing where it did, at the new
// file. Anything else that exists there (a device, a pipe, a terminal) is
// written directly and never removed or replaced. "-" is standard output.
// A file that may not be written (a shell's ">" would refuse it) is refused,
// and so is a folder in which the new file cannot be made, even when the file
// itself could be written. The new file is removed when the output is
// dropped unfinished and when INT, TERM, HUP or QUIT ends the program.
// Program thread only.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace playkit::files {

class SafeOutput {
public:
    // Opens the output; nothing, and `error` set to the path and the reason,
    // when it cannot be written at all.
    static std::unique_ptr<SafeOutput> open(const std::string& path, std::string& error);
    // Removes an unfinished new file; the path keeps what it had.
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    std::FILE* file() { return m_file; }
    int descriptor() const;
    // A message naming the output and the reason.
    std::string failure(int error_number) const;
    std::string failure(std::string_view reason) const;
    // True when the output is a new regular file, which can be sought in.
    bool seekable() const { return !m_temporary.empty(); }
    const std::string& path() const { return m_path; }

    // Flushes and closes the output and, for a new file, puts it in place.
    // On failure returns false with `error` set, and the path keeps what it had.
    bool finish(std::string& error);

private:
    SafeOutput(std::string path, std::FILE* file, std::string target, std::string temporary)
        : m_path(std::move(path)), m_file(file), m_target(std::move(target)), m_temporary(std::move(temporary))
    {
    }

    std::string m_path;       // as it was named
    std::FILE* m_file;        // null once closed
    std::string m_target;     // what the new file replaces (symbolic links followed)
    std::string m_temporary;  // the new file; empty when written directly
    bool m_temporary_exists = false;
};

}  // namespace playkit::files
