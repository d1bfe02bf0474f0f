// The whole content of a file, for tests that compare outputs byte for byte.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace playkit::testing {

// Empty when the file cannot be read.
inline std::string file_bytes(const std::filesystem::path& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

}  // namespace playkit::testing
