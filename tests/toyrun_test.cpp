// toyrun's command-line contract, run as a separate process.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.hpp"

namespace {

struct ToyrunResult {
    int status = -1;
    std::string stdout_text;
    std::string stderr_text;
};

std::string text_of(const std::filesystem::path& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file))
            text += buffer;
        std::fclose(file);
    }
    return text;
}

ToyrunResult toyrun(const std::string& arguments)
{
    const auto dir = std::filesystem::temp_directory_path();
    const std::string pid = std::to_string(::getpid());
    const std::filesystem::path output = dir / ("toyrun_test_stdout_" + pid + ".txt");
    const std::filesystem::path errors = dir / ("toyrun_test_stderr_" + pid + ".txt");
    const std::string command =
        std::string(TOYRUN_PATH) + " " + arguments + " >" + output.string() + " 2>" + errors.string();
    const int raw = std::system(command.c_str());
    ToyrunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.stdout_text = text_of(output);
    result.stderr_text = text_of(errors);
    return result;
}

TEST(Toyrun, ExitStatusesFollowHowTheRunEnded)
{
    struct Case {
        const char* arguments;
        int status;
        const char* message;  // part of what stderr must say, if anything
    };
    const Case cases[] = {
        {"popbeep --keys 'a shift-tab'", 0, ""},
        {"popnote --keys 'shift-tab'", 0, ""},
        {"popbeep --keys a --limit 2", 3, ""},
        {"popbeep --keys 'a stop b'", 3, ""},
        {"nosuch", 2, "unknown toy nosuch"},
        {"popnote --keys 'a bogus'", 2, "bogus"},
        {"popnote --limit soon", 2, "--limit"},
        {"", 2, "no toy"},
        // Options stand before or after the toy, and "--" ends them.
        {"--keys 'a shift-tab' popbeep", 0, ""},
        {"--keys=a --limit=2 -- popbeep", 3, ""},
    };
    for (const Case& c : cases) {
        const ToyrunResult result = toyrun(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_NE(result.stderr_text.find(c.message), std::string::npos) << c.arguments << ": " << result.stderr_text;
    }
}

// Asking for help is not a mistake: the usage goes to standard output and the
// status is 0, wherever the flag stands among the options.
TEST(Toyrun, HelpPrintsTheUsageAndSucceeds)
{
    for (const char* arguments : {"--help", "-h", "popnote --keys a --help"}) {
        const ToyrunResult result = toyrun(arguments);
        EXPECT_EQ(result.status, 0) << arguments;
        EXPECT_EQ(result.stdout_text.rfind("usage: toyrun TOY", 0), 0u) << arguments << ": " << result.stdout_text;
        EXPECT_NE(result.stdout_text.find("popnote popbeep hoorayla draw scribbo"), std::string::npos) << arguments;
        EXPECT_EQ(result.stderr_text, "") << arguments;
    }
}

TEST(Toyrun, VersionSaysWhichToyrunThisIs)
{
    const ToyrunResult result = toyrun("--version");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.stdout_text.rfind("toyrun (playkit toys) ", 0), 0u) << result.stdout_text;
    EXPECT_EQ(result.stdout_text.back(), '\n');
    EXPECT_EQ(result.stderr_text, "");
}

// --list names every toy, one a line, in the order of toys/toys.txt.
TEST(Toyrun, ListNamesTheToys)
{
    const ToyrunResult result = toyrun("--list");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.stdout_text, "popnote\npopbeep\nhoorayla\ndraw\nscribbo\n");
    EXPECT_EQ(result.stderr_text, "");
}

// The demonstration runs (scripts/run-toy.sh, the screenshots) are key scripts
// kept by hand: each toy's must still parse and end with the toy's own quit key.
TEST(Toyrun, DemoScriptsEndWithTheToysOwnKey)
{
    std::istringstream toys(toyrun("--list").stdout_text);
    for (std::string toy; std::getline(toys, toy);) {
        const auto script = std::filesystem::path(PLAYKIT_SOURCE_DIR) / "data/demo" / (toy + ".keys");
        const ToyrunResult result = toyrun(toy + " --limit 120 --keys-file " + script.string());
        EXPECT_EQ(result.status, 0) << toy << ": " << result.stderr_text;
    }
}

TEST(Toyrun, PngHasOnePixelPerScreenPixel)
{
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("toyrun_test_" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(out);
    ASSERT_EQ(toyrun("popbeep --keys a --limit 10 --png " + out.string()).status, 3);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str()));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    png_image_free(&image);

    ASSERT_EQ(toyrun("popnote --keys stop --png=" + out.string()).status, 3);
    image = png_image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str()));
    EXPECT_EQ(image.width, 640u);  // the 80-column title screen, 8x8 per cell
    EXPECT_EQ(image.height, 200u);
    png_image_free(&image);
}

// A toy that ends in the text mode leaves its PNG on that text screen, not on
// its last picture: blank and 80 columns wide after these endings.
TEST(Toyrun, PngShowsTheScreenTheRunEndsOn)
{
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("toyrun_end_" + std::to_string(::getpid()) + ".png");
    for (const char* run : {"hoorayla --keys \"esc esc\"", "popnote --keys \"a b shift-tab\""}) {
        SCOPED_TRACE(run);
        std::filesystem::remove(out);
        ASSERT_EQ(toyrun(std::string(run) + " --png " + out.string()).status, 0);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str()));
        image.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        EXPECT_EQ(image.width, 640u);
        EXPECT_EQ(image.height, 200u);
        EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), std::ptrdiff_t(rgb.size())) << "not the blank text screen";
    }
    std::filesystem::remove(out);
}

using playkit::testing::file_bytes;

// A run whose --limit could take its recording past a plain WAV's 4 GiB is
// begun as RF64 (and, ending short, turned back into a RIFF file with the
// longer header RF64 needs); one limit further down it is a plain WAV from
// the start. The limit is first rounded down to ticks, then to the period
// sounding, and the recording could last to the end of that period.
TEST(Toyrun, TheLimitSettlesWhetherTheRecordingIsBegunAsRf64)
{
    const auto out = std::filesystem::temp_directory_path() / ("toyrun_rf64_" + std::to_string(::getpid()) + ".wav");
    struct Case {
        const char* limit;
        const char* after_riff;  // the first chunk's name
    };
    const Case cases[] = {{"44739.2412", "fmt "}, {"44739.2413", "JUNK"}};
    for (const Case& c : cases) {
        ASSERT_EQ(toyrun(std::string("popnote --keys stop --limit ") + c.limit + " --wav " + out.string()).status, 3);
        const std::string bytes = file_bytes(out);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << c.limit;
        EXPECT_EQ(bytes.substr(12, 4), c.after_riff) << c.limit;
    }
    std::filesystem::remove(out);
}

// The same pattern of ordinary keys, extended keys and idle spells draws the
// same picture, whatever the actual keys and the time of day.
TEST(Toyrun, TheSamePatternOfKeysDrawsTheSamePicture)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto first = dir / ("toyrun_pattern_a_" + std::to_string(::getpid()) + ".png");
    const auto second = dir / ("toyrun_pattern_b_" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(toyrun("popnote --keys 'x a b up c wait:4000 d f5 e g h i j k stop' --start '2001-02-03 04:05:06.07'"
                     " --png " +
                     first.string())
                  .status,
              3);
    ASSERT_EQ(toyrun("popnote --keys 'y 7 , down Q wait:4000 z home 1 2 3 4 5 6 stop' --start '2019-11-30 23:59:58.90'"
                     " --png " +
                     second.string())
                  .status,
              3);
    const std::string a = file_bytes(first);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, file_bytes(second));
}

}  // namespace
