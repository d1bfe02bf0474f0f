// The safe output on its own: what a failure at its very last step leaves.
#include "files/safe_output.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_bytes.hpp"

namespace playkit::headless {
namespace {

namespace fs = std::filesystem;

// A close that fails (as one on a network file system can, after every
// write went through) means the new file may not hold what was written: the
// old file stays, and the new one goes.
TEST(SafeOutput, AFailedCloseKeepsTheOldFile)
{
    const fs::path folder = fs::temp_directory_path() / ("safe_output_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "kept.txt";
    {
        std::FILE* old = std::fopen(path.c_str(), "w");
        ASSERT_NE(old, nullptr);
        std::fputs("old", old);
        std::fclose(old);
    }
    std::string error;
    auto output = files::SafeOutput::open(path.string(), error);
    ASSERT_TRUE(output) << error;
    // Nothing buffered, so the flush succeeds; the descriptor closed behind
    // the stream's back makes its close fail.
    ::close(output->descriptor());
    EXPECT_FALSE(output->finish(error));
    EXPECT_NE(error.find("kept.txt: Bad file descriptor"), std::string::npos) << error;
    EXPECT_EQ(testing::file_bytes(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace playkit::headless
