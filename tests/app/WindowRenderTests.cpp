// The real window under a virtual X server with Mesa's software OpenGL: what the renderer draws.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <unistd.h>

#include "tests/app/ProgramRun.h"
#include "tests/app/SdkTestSettings.h"
#include "tests/engine/net/LocalHttpServer.h"

using namespace apptest;

namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    /// x, y from the top-left.
    const unsigned char* At(int x, int y) const {
        return &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
    }
};

bool LoadPng(const std::filesystem::path& path, Png& out) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 3);
    if (data == nullptr) return false;
    out.rgb.assign(data, data + std::size_t(out.width) * std::size_t(out.height) * 3);
    stbi_image_free(data);
    return true;
}

bool HaveXvfb() {
    return std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

class WindowRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveXvfb())
            GTEST_SKIP() << "xvfb-run is not installed (Debian packages xvfb, xauth): window tests skipped";
    }
    ProgramResult RunWindowed(const std::string& arguments) {
        // Mesa and the X libraries keep a few allocations until exit; leak checks belong to the headless
        // tests.
        const std::string env =
            "env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";
        // Test programs running side by side start their search for a free X display at different numbers.
        const std::string display = std::to_string(100 + (::getpid() % 400) * 2);
        const auto settings = WriteSdkSettings(dir.path() / "sdk.json");
        return RunCommand(env + "xvfb-run -a -n " + display + " -s '-screen 0 1280x1024x24' " + Program() +
                              " --data-dir '" + (dir.path() / "data").string() + "' --sdk-settings '" +
                              settings.string() + "' " + arguments,
                          dir.path() / "output.txt");
    }
    testsupport::TempDir dir;
};

TEST_F(WindowRender, TestSceneShowsTheCubeParticlesAndTheUIToolkitsImagesTextAndRenderTexture) {
    const auto shot = dir.path() / "cube.png";
    const auto result = RunWindowed("--scene test_cube --frames 3 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    Png png;
    ASSERT_TRUE(LoadPng(shot, png)) << "no PNG at " << shot;
    // Portrait, with the aspect of the logical 540 × 1170 view.
    ASSERT_GT(png.height, png.width);
    EXPECT_NEAR(float(png.width) / float(png.height), 540.f / 1170.f, 0.01f);

    const unsigned char* centre = png.At(png.width / 2, png.height / 2);
    EXPECT_GT(centre[0], 120) << "centre pixel " << int(centre[0]) << "," << int(centre[1]) << ","
                              << int(centre[2]);
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);

    // Above the cube and below the text panel: the sky, bright and blue-ish, not the cube's red.
    const unsigned char* sky = png.At(png.width / 2, png.height * 25 / 100);
    EXPECT_GT(sky[2], 150);
    EXPECT_GT(sky[2], sky[0]);

    // The dark panel (normalised x 0.25–0.75, y 0.8–0.9 from the bottom) holds white glyphs of "关卡":
    // bright pixels inside, in both halves (two characters), and the panel's dark colour around them.
    const int x0 = png.width / 4 + 2, x1 = png.width * 3 / 4 - 2;
    const int y0 = png.height - png.height * 9 / 10 + 2, y1 = png.height - png.height * 8 / 10 - 2;
    int bright = 0, dark = 0, brightLeft = 0, brightRight = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = png.At(x, y);
            if (p[0] > 180 && p[1] > 180 && p[2] > 180) {
                ++bright;
                (x < png.width / 2 ? brightLeft : brightRight) += 1;
            }
            if (p[0] < 40 && p[1] < 40 && p[2] < 40) ++dark;
        }
    }
    const int area = (x1 - x0) * (y1 - y0);
    EXPECT_GT(bright, area / 50) << "no glyphs drawn";
    EXPECT_GT(brightLeft, area / 200);
    EXPECT_GT(brightRight, area / 200);
    EXPECT_GT(dark, area / 2) << "the panel behind the text is missing";

    // The inset camera's render texture, shown by a UI RawImage over x 0.02–0.32 of the view width from the
    // bottom-left (square in pixels, 0.02 of the height up): yellow background near its corner, the green
    // ball in its middle.
    const int side = png.width * 3 / 10, left = png.width * 2 / 100,
              bottom = png.height - png.height * 2 / 100;
    const unsigned char* corner = png.At(left + side / 10, bottom - side / 10);
    EXPECT_GT(corner[0], 200);
    EXPECT_GT(corner[1], 200);
    EXPECT_LT(corner[2], 60) << "no render texture image in the corner";
    const unsigned char* ball = png.At(left + side / 2, bottom - side / 2);
    EXPECT_LT(ball[0], 60);
    EXPECT_GT(ball[1], 100);
    EXPECT_LT(ball[2], 60);

    // The UI Image with the "coin" sprite: 120 of the 540 canvas units square from x 0.7 and 0.02 of the
    // height up. Between its centre mark and its inner ring it is bright gold; outside its rect, the ground.
    const float unit = float(png.width) / 540.f;
    const int coinLeft = int(0.7f * float(png.width)),
              coinBottom = png.height - int(0.02f * float(png.height));
    const int coinSide = int(120 * unit);
    const unsigned char* gold = png.At(coinLeft + coinSide * 65 / 100, coinBottom - coinSide / 2);
    EXPECT_GT(gold[0], 220) << "coin " << int(gold[0]) << "," << int(gold[1]) << "," << int(gold[2]);
    EXPECT_GT(gold[1], 170);
    EXPECT_LT(gold[2], 90);
    const unsigned char* beside = png.At(coinLeft - coinSide / 4, coinBottom - coinSide / 2);
    EXPECT_FALSE(beside[0] > 200 && beside[1] > 150 && beside[2] < 90) << "the coin is drawn too wide";

    // The green bar (x 0.05–0.45, y 0.93–0.97) is filled horizontally to one half: green on the left
    // quarter of its length, the sky on the right one.
    const int barY = png.height - png.height * 95 / 100;
    const unsigned char* filled = png.At(png.width * 10 / 100, barY);
    const unsigned char* empty = png.At(png.width * 40 / 100, barY);
    EXPECT_GT(filled[1], 200);
    EXPECT_LT(filled[0], 60);
    EXPECT_LT(filled[2], 60);
    EXPECT_GT(empty[2], empty[1]) << "the unfilled half of the bar is drawn";

    // Magenta particles around the view point (0.85, 0.72), drawn over the sky as a soft disc.
    const unsigned char* particle = png.At(png.width * 85 / 100, png.height - png.height * 72 / 100);
    EXPECT_GT(particle[0], 200) << "particle " << int(particle[0]) << "," << int(particle[1]) << ","
                                << int(particle[2]);
    EXPECT_LT(particle[1], 80);
    EXPECT_GT(particle[2], 200);
}

TEST_F(WindowRender, ScenarioScreenshotStepSavesTheFrameInWindowMode) {
    const auto scenario = dir.path() / "shot.json";
    const auto shot = dir.path() / "step.png";
    testsupport::WriteFile(scenario,
                           R"({"steps": [{"do": "wait", "frames": 2}, {"do": "screenshot", "file": ")" +
                               shot.string() + R"("}, {"do": "wait", "frames": 1}, {"do": "quit"}]})");
    const auto result = RunWindowed("--scene test_empty --scenario '" + scenario.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    Png png;
    ASSERT_TRUE(LoadPng(shot, png)) << result.output;
    // test_empty has no sky: the camera's background colour fills the view.
    const unsigned char* p = png.At(png.width / 2, png.height / 2);
    EXPECT_NEAR(p[0], 0.19 * 255, 3);
    EXPECT_NEAR(p[1], 0.30 * 255, 3);
    EXPECT_NEAR(p[2], 0.47 * 255, 3);
}

TEST_F(WindowRender, TheLevelShowsTheNetworksBannerAlongTheBottom) {
    testsupport::LocalHttpServer online;
    const auto shot = dir.path() / "banner.png";
    const auto result = RunWindowed("--frames 240 --probe-url '" + online.Url("/hello") + "' --screenshot '" +
                                    shot.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    Png png;
    ASSERT_TRUE(LoadPng(shot, png)) << result.output;
    // The stand-in's strip is 150 display pixels tall with its creative (0.17, 0.2, 0.3) inside; above
    // it, the game.
    const unsigned char* strip = png.At(png.width / 10, png.height - 40);
    EXPECT_NEAR(strip[0], 0.17 * 255, 4) << "strip " << int(strip[0]) << "," << int(strip[1]) << "," << int(strip[2]);
    EXPECT_NEAR(strip[1], 0.20 * 255, 4);
    EXPECT_NEAR(strip[2], 0.30 * 255, 4);
    const unsigned char* above = png.At(png.width / 10, png.height - 200);
    EXPECT_FALSE(std::abs(above[0] - strip[0]) < 4 && std::abs(above[1] - strip[1]) < 4 &&
                 std::abs(above[2] - strip[2]) < 4)
        << "the strip reaches too high";
}

}  // namespace
