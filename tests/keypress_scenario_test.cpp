// The key-press toys as a whole, and their shapes one by one: what the
// pictures depend on (the pattern of keys, not the keys or the time), the
// first cycle's anchor, and the shapes whose effect reaches past their own
// outline.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "keypress/keypress_toy.hpp"
#include "keypress/shapes.hpp"
#include "playkit/screen.hpp"
#include "test_support.hpp"

namespace playkit::testing {
namespace {

using keypress::Scene;

struct ToyCase {
    const char* name;
    ToyMain main;
};
const ToyCase KEYPRESS_TOYS[] = {{"popnote", keypress::popnote_main}, {"popbeep", keypress::popbeep_main}};

// The screen as a frame shows it.
struct Frame {
    std::vector<std::uint8_t> pixels;
    int background = 0;
    int palette = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Every changed frame that a run showed at a poll, then how it ended.
struct Recording {
    std::vector<Frame> frames;
    std::vector<std::string> fatal_reports;
    bool stopped = false;
};

Recording record_run(ToyMain toy, const std::string& keys, TimeOfDay start)
{
    HeadlessOptions options;
    options.start_time = start;
    options.limit = Ticks{400 * TICKS_PER_SECOND};
    HeadlessHost host(script(keys), options);
    Recording recording;
    std::uint64_t generation = ~std::uint64_t(0);
    host.on_poll = [&](const Screen& screen, const KeyboardBuffer&) {
        if (screen.mode != ScreenMode::four_colour || screen.generation == generation)
            return;
        generation = screen.generation;
        recording.frames.push_back(Frame{screen.pixels.pixels(), screen.background, screen.palette});
    };
    recording.stopped = run_toy(host, toy).stopped;
    recording.fatal_reports = host.fatal_reports();
    return recording;
}

// A key script for a pattern of 'o' (an ordinary key), 'e' (an extended key)
// and 'i' (an idle spell long enough for a time-out), with the keys taken in
// turn from the given pools.
std::string keys_for(const std::string& pattern, const std::vector<std::string>& ordinary,
                     const std::vector<std::string>& extended)
{
    std::string keys = ordinary[0];  // the title's key
    std::size_t next = 0;
    for (const char kind : pattern) {
        ++next;
        if (kind == 'o')
            keys += " " + ordinary[next % ordinary.size()];
        else if (kind == 'e')
            keys += " " + extended[next % extended.size()];
        else
            keys += " wait:8000";
    }
    return keys + " stop";
}

TEST(KeypressScenario, TheSamePatternOfKeysDrawsTheSamePictures)
{
    std::mt19937 random(99);
    std::string pattern = "eoiooeeo";
    for (int i = 0; i < 70; ++i) {
        const unsigned roll = random() % 10;
        pattern += roll < 7 ? 'o' : roll < 9 ? 'e' : 'i';
    }
    const std::string letters = keys_for(pattern, {"a", "q", "m", "z", "k", "b"}, {"f1", "left", "home"});
    const std::string digits = keys_for(pattern, {"7", "0", "3", "9"}, {"f10", "pgdn", "del", "up", "ins"});
    const TimeOfDay morning{2000, 1, 1, 9, 0, 0, 0};
    const TimeOfDay new_year{2023, 12, 31, 23, 59, 41, 73};  // the date changes during the run

    for (const ToyCase& toy : KEYPRESS_TOYS) {
        const Recording first = record_run(toy.main, letters, morning);
        const Recording second = record_run(toy.main, digits, new_year);
        EXPECT_TRUE(first.stopped && second.stopped) << toy.name;
        EXPECT_TRUE(first.fatal_reports.empty()) << toy.name;
        EXPECT_GT(first.frames.size(), 40u) << toy.name;
        ASSERT_EQ(first.frames.size(), second.frames.size()) << toy.name;
        for (std::size_t i = 0; i < first.frames.size(); ++i)
            ASSERT_EQ(first.frames[i], second.frames[i]) << toy.name << ": frame " << i;
    }
}

// Records the scene of every cycle as the sound step sees it: after
// update_scene, before the shape.
class SceneRecorder final : public keypress::SoundStep {
public:
    void play(Program&, const Scene& scene) override { scenes.push_back(scene); }
    std::vector<Scene> scenes;
};

TEST(KeypressScenario, TheFirstCyclesAnchorLiesOnTheDiagonal)
{
    // A first cycle by an ordinary key, an extended key and an idle spell.
    // One value v gives centre (320 v, 200 v) and shape floor(16 v) + 1, and
    // one value w gives radius 100 w and angle 6 w; v and w as these runs draw
    // them, the shapes worked by hand from v.
    struct Case {
        const char* keys;
        float v;
        int shape;
        float w;
    };
    const Case cases[] = {
        {"x a stop", 0.814490031f, 14, 0.709037933f},
        {"x f1 stop", 0.760723591f, 13, 0.814490051f},
        {"x wait:4000 stop", 0.709037874f, 12, 0.0453527546f},
    };
    for (const Case& c : cases) {
        const char* keys = c.keys;
        HeadlessHost host(script(keys));
        SceneRecorder recorder;
        {
            Program program(host);
            EXPECT_THROW(keypress::run_keypress_toy(program, recorder), RunStopped) << keys;
        }
        ASSERT_EQ(recorder.scenes.size(), 1u) << keys;
        const Scene& scene = recorder.scenes[0];
        EXPECT_NEAR(scene.centre_x, 320 * c.v, 1e-4) << keys;
        EXPECT_NEAR(scene.centre_y, 200 * c.v, 1e-4) << keys;
        EXPECT_EQ(scene.shape_number, c.shape) << keys;
        EXPECT_NEAR(scene.radius, 100 * c.w, 1e-4) << keys;
        EXPECT_NEAR(scene.angle_a, 6 * c.w, 1e-4) << keys;
    }
}

// --- The shapes, one by one ---------------------------------------------------

class KeypressShapes : public ProgramFixture {
protected:
    void SetUp() override { set_screen_mode(program, 1); }

    static Scene sample_scene()
    {
        Scene scene;
        scene.centre_x = 100.3f;
        scene.centre_y = 80.7f;
        scene.radius = 37.4f;
        scene.angle_a = 1.2f;
        scene.angle_b = 4.5f;
        scene.aspect = 1.7f;
        scene.colour = 2;
        return scene;
    }

    void draw(Scene& scene, int shape_number)
    {
        scene.shape_number = std::int16_t(shape_number);
        keypress::draw_shape(program, scene, values);
    }

    int pixel(int x, int y) const { return program.screen.pixels.at(x, y); }

    keypress::ShapeValues values;
};

TEST_F(KeypressShapes, FifteenAndSixteenDrawCircleAndWedge)
{
    for (const auto& [repeat, original] : {std::pair{15, 1}, std::pair{16, 2}}) {
        HeadlessHost other_host;
        Program other(other_host);
        set_screen_mode(other, 1);
        clear_screen(program);
        Scene scene = sample_scene();
        Scene same = scene;
        draw(scene, repeat);
        same.shape_number = std::int16_t(original);
        keypress::ShapeValues other_values;
        keypress::draw_shape(other, same, other_values);
        EXPECT_EQ(program.screen.pixels, other.screen.pixels) << repeat;
        EXPECT_EQ(last_point(program), last_point(other)) << repeat;
        EXPECT_NE(program.screen.pixels, Framebuffer(320, 200)) << repeat;
    }
}

TEST_F(KeypressShapes, BackdropsLeaveTheWholeScreenInTheirBackground)
{
    struct Case {
        int shape;
        int background;
        int palette;
    };
    for (const Case& c : {Case{12, 12, 0}, Case{14, 14, 1}}) {
        Scene scene = sample_scene();
        draw(scene, 6);
        move_text_cursor(program, 5, 5);
        print_text(program, "picture", LineEnd::none);
        draw(scene, c.shape);
        EXPECT_EQ(program.screen.background, c.background);
        EXPECT_EQ(program.screen.palette, c.palette);
        const RgbImage image = render_rgb(program.screen);
        const std::uint32_t wanted = STANDARD_COLOURS[c.background];
        for (std::size_t i = 0; i < image.rgb.size(); i += 3) {
            const std::uint32_t rgb =
                std::uint32_t(image.rgb[i]) << 16 | std::uint32_t(image.rgb[i + 1]) << 8 | image.rgb[i + 2];
            ASSERT_EQ(rgb, wanted) << "shape " << c.shape << ", pixel " << i / 3;
        }
        EXPECT_EQ(last_point(program), (Pixel{160, 100}));
        EXPECT_EQ(program.cursor.row, 1);
    }
}

TEST_F(KeypressShapes, AFloodedCircleIsBoundOnlyInTheDefaultColour)
{
    Scene scene = sample_scene();
    scene.centre_x = 160;
    scene.centre_y = 100;
    scene.radius = 30;
    scene.colour = 1;
    draw(scene, 4);
    // The fill takes colour 3 and stops only at colour 3: it covers the whole
    // screen, the circle included.
    for (std::uint8_t p : program.screen.pixels.pixels())
        ASSERT_EQ(p, 3);

    clear_screen(program);
    scene.colour = 3;
    draw(scene, 4);
    EXPECT_EQ(pixel(190, 100), 3);
    EXPECT_EQ(pixel(170, 100), 3);
    EXPECT_EQ(pixel(0, 0), 0);
}

TEST_F(KeypressShapes, WithNoDigitRollTheStripsRowRepeatsItsColumnDraw)
{
    draw_line(program, at(0, 0), at(319, 199), 3, std::nullopt, LineKind::filled_box);
    Scene scene = sample_scene();
    scene.digit_roll = 0;
    scene.code_1_back = 40;
    scene.key_code = 97;
    scene.strip_extra = 5;  // 15 blanks
    draw(scene, 11);
    const double v = next_random(program, 0);  // the draw of the row, repeated
    int row = int(std::floor(v * 24 + 1));
    int column = int(std::floor(v * 35 + 1));
    if (column + 14 > 40) {
        ++row;
        column = 1;
    }
    ASSERT_LT(row, 24);
    int blank = 0;
    for (std::uint8_t p : program.screen.pixels.pixels())
        blank += p == 0;
    EXPECT_EQ(blank, 15 * 64);
    const int x = (column - 1) * 8;
    const int y = (row - 1) * 8;
    EXPECT_EQ(pixel(x, y), 0);
    EXPECT_EQ(pixel(x + 7, y + 7), 0);
    if (column > 1) {
        EXPECT_EQ(pixel(x - 1, y), 3);
    }
}

TEST_F(KeypressShapes, TheStarburstJoinsThePenToTheRoundedCentre)
{
    draw_line(program, at(0, 0), at(1, 0), 1, std::nullopt, LineKind::line);  // current colour 1
    draw_line(program, std::nullopt, at(10, 10), 1, std::nullopt, LineKind::line);
    Scene scene = sample_scene();
    scene.centre_x = 150.5f;  // halves to even: 150 and 100
    scene.centre_y = 99.5f;
    draw(scene, 13);
    EXPECT_EQ(last_point(program), (Pixel{150, 100}));
    EXPECT_EQ(program.draw.pen.fraction_x, 128);
    EXPECT_EQ(program.draw.pen.fraction_y, 128);
    // The joining line, in the current colour, from the pen before.
    EXPECT_EQ(pixel(80, 55), 1);
    // The last ray, turned by 360 degrees, goes 20 straight up; the tenth
    // (180 degrees) 10 down.
    EXPECT_EQ(pixel(150, 80), 1);
    EXPECT_EQ(pixel(150, 79), 0);
    EXPECT_EQ(pixel(150, 110), 1);
    EXPECT_EQ(pixel(150, 111), 0);
    ASSERT_TRUE(program.draw.pen.turn.has_value());
}

TEST_F(KeypressShapes, TheTurtlePairReturnsThenMovesAndTurns)
{
    draw_line(program, at(10, 10), at(10, 10), 2, std::nullopt, LineKind::line);
    Scene scene = sample_scene();
    scene.radius = 50.4f;
    scene.angle_b = 3.7f;
    scene.centre_x = 200;
    scene.aspect = 0.9f;  // d1 = 200 * 0.9 / 6 = 30
    scene.centre_y = 120.6f;
    scene.angle_a = 5;  // d2 = 2.5: a turn of 2 degrees
    draw(scene, 10);
    EXPECT_EQ(pixel(50, 4), 2);
    EXPECT_EQ(pixel(30, 121), 2);
    EXPECT_EQ(last_point(program), (Pixel{30, 121}));

    HeadlessHost other_host;
    Program other(other_host);
    set_screen_mode(other, 1);
    run_drawing_commands(other, "TA2");
    ASSERT_TRUE(program.draw.pen.turn && other.draw.pen.turn);
    EXPECT_EQ(program.draw.pen.turn->q, other.draw.pen.turn->q);
}

}  // namespace
}  // namespace playkit::testing
