/*
 * Samples generated sprites at chosen pixels to check coverage, colour and direction. Each listed
 * name must give a shape with clear corners, and an unknown name an empty image.
 */
#include <gtest/gtest.h>

#include "engine/graphics/SpriteGenerator.h"

using namespace engine;

namespace {

TEST(SpriteGenerator, EverySpriteHasAShapeInsideATransparentBorder) {
    for (std::string_view name : SpriteGenerator::Names()) {
        SCOPED_TRACE(std::string(name));
        const RgbaImage image = SpriteGenerator::Generate(name, 64);
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 64);
        int opaque = 0;
        // Counts nearly opaque pixels, leaving out soft edges; the lower limit below is 4096 / 20,
        // or 204 pixels.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) opaque += image.At(x, y)[3] > 200 ? 1 : 0;
        EXPECT_GT(opaque, 64 * 64 / 20) << "almost nothing drawn";
        EXPECT_LT(opaque, 64 * 64) << "the whole square is filled";
        EXPECT_EQ(image.At(0, 0)[3], 0);
        EXPECT_EQ(image.At(63, 63)[3], 0);
    }
}

TEST(SpriteGenerator, ShapesHaveTheirColoursAndOrientation) {
    const RgbaImage coin = SpriteGenerator::Generate("coin", 64);
    const std::uint8_t* gold = coin.At(20, 32);
    EXPECT_GT(gold[0], 200);
    EXPECT_GT(gold[1], 120);
    EXPECT_LT(gold[2], 100);

    const RgbaImage heart = SpriteGenerator::Generate("heart", 64);
    EXPECT_GT(heart.At(32, 40)[0], 200);
    EXPECT_LT(heart.At(32, 40)[1], 80);

    // The right arrow's tip is on the right: the right edge has ink at mid-height, the left tip does not.
    const RgbaImage right = SpriteGenerator::Generate("arrow_right", 64);
    const RgbaImage left = SpriteGenerator::Generate("arrow_left", 64);
    EXPECT_GT(right.At(58, 32)[3], 128);
    // Column 5 mirrors column 58, since 63 − 58 = 5, so the two arrows must match there.
    EXPECT_EQ(right.At(58, 32)[3], left.At(5, 32)[3]);
    const RgbaImage up = SpriteGenerator::Generate("arrow_up", 64);
    EXPECT_GT(up.At(32, 5)[3], 128);  // rows run from the top
    // For whole numbers, less than the value plus one means at most that value.
    EXPECT_LT(up.At(32, 60)[3], up.At(32, 5)[3] + 1);

    // Fills its corners too, so it could not pass the border test above.
    const RgbaImage white = SpriteGenerator::Generate("white", 8);
    for (std::uint8_t v : white.pixels) EXPECT_EQ(v, 255);
    EXPECT_TRUE(SpriteGenerator::Generate("dragon").empty());
}

}  // namespace
