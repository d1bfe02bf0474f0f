// Runs each toy through its demonstration keys under the headless host.
#include "toy_pictures.hpp"

#include <algorithm>
#include <utility>

#include "demo_keys.hpp"
#include "headless/headless_host.hpp"
#include "headless/key_script.hpp"
#include "playkit/run_program.hpp"
#include "toy_list.hpp"

namespace playkit::session {
namespace {

std::optional<RgbImage> last_picture(std::string_view toy_name, std::string& problem)
{
    const ToyEntry* toy = find_toy(toy_name);
    if (!toy) {
        problem = "no such toy";
        return std::nullopt;
    }
    std::string error;
    // The demonstration stops short of the toy's end key: "stop" ends the run
    // there, on the play.
    const std::optional<headless::KeyScript> script =
        headless::parse_key_script(std::string(demo_keys(toy_name)) + " stop", error);
    if (!script) {
        problem = "its demonstration keys: " + error;
        return std::nullopt;
    }
    headless::HeadlessOptions options;
    options.record_sound = false;
    headless::HeadlessHost host(*script, options);
    // The last picture the toy drew, before its end left the text screen.
    // Copied only when it changed: the host shows the screen at every poll.
    Screen picture;
    std::optional<std::uint64_t> copied;
    host.on_show = [&picture, &copied](const Screen& screen) {
        if (screen.is_graphics() && copied != screen.generation) {
            picture = screen;
            copied = screen.generation;
        }
    };
    try {
        run_program(host, toy->main);
    } catch (const headless::RunStopped&) {
        // The picture as it stands at the limit is the toy's picture too.
    }
    if (!picture.is_graphics()) {
        problem = "it drew no picture";
        return std::nullopt;
    }
    return render_rgb(picture);
}

}  // namespace

// The old pixels [first, last) whose centres fall in new pixel i of n; where
// none does (stretching), the old pixel under the new one's centre.
std::pair<int, int> old_span(int i, int n, int old_n)
{
    const auto first_centre_from = [&](int edge) {
        // The first j with (j + 1/2) / old_n >= edge / n, that is 2jn >= 2 edge old_n - n.
        const std::int64_t numerator = 2 * std::int64_t(edge) * old_n - n;
        return int(numerator <= 0 ? 0 : (numerator + 2 * n - 1) / (2 * n));
    };
    const int first = first_centre_from(i);
    const int last = std::min(first_centre_from(i + 1), old_n);
    if (last > first)
        return {first, last};
    const int under = int((2 * std::int64_t(i) + 1) * old_n / (2 * n));
    return {under, under + 1};
}

RgbImage resize_picture(const RgbImage& picture, int width, int height)
{
    RgbImage out;
    out.width = width;
    out.height = height;
    out.rgb.assign(std::size_t(width) * height * 3, 0);
    if (picture.width <= 0 || picture.height <= 0)
        return out;
    for (int y = 0; y < height; ++y) {
        const auto [y0, y1] = old_span(y, height, picture.height);
        for (int x = 0; x < width; ++x) {
            const auto [x0, x1] = old_span(x, width, picture.width);
            unsigned sum[3] = {0, 0, 0};
            const unsigned count = unsigned((y1 - y0) * (x1 - x0));
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += picture.rgb[(std::size_t(sy) * picture.width + sx) * 3 + c];
            for (int c = 0; c < 3; ++c)
                out.rgb[(std::size_t(y) * width + x) * 3 + c] = std::uint8_t((sum[c] + count / 2) / count);
        }
    }
    return out;
}

ToyPictures make_toy_pictures(std::string& problems)
{
    ToyPictures pictures;
    for (std::size_t toy = 0; toy < TOY_COUNT; ++toy) {
        std::string problem;
        const std::optional<RgbImage> picture = last_picture(TOY_NAMES[toy], problem);
        if (picture)
            pictures[toy] = resize_picture(*picture, TOY_PICTURE_WIDTH, TOY_PICTURE_HEIGHT);
        else
            problems += std::string(problems.empty() ? "" : "; ") + TOY_NAMES[toy] + ": " + problem;
    }
    return pictures;
}

}  // namespace playkit::session
