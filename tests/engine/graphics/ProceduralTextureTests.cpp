/*
 * Checks properties of the generated textures instead of comparing them with stored images:
 * opaque, repeatable, with visible contrast and no jump where the tile wraps. Contrast and seams
 * are measured on one brightness per pixel, computed by Luma. An unknown name or a size of zero
 * must give an empty image.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/graphics/ProceduralTexture.h"

using namespace engine;

namespace {

// The weights 3, 6 and 1 add up to 10, so the result stays within 0 to 255; full green alone gives
// 153.
int Luma(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

TEST(ProceduralTexture, EveryNamedTextureIsOpaqueDeterministicAndTiles) {
    for (const char* name : {"checker", "stripes", "noise", "grass"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ProceduralTexture::Exists(name));
        const RgbaImage image = ProceduralTexture::Generate(name, 64);
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.pixels.size(), 64u * 64u * 4u);
        EXPECT_EQ(image.pixels, ProceduralTexture::Generate(name, 64).pixels);
        // lo and hi start at the opposite ends, so the first pixel replaces both.
        int lo = 255, hi = 0, seam = 0, inner = 0, seamV = 0, innerV = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                EXPECT_EQ(image.At(x, y)[3], 255);
                lo = std::min(lo, Luma(image, x, y));
                hi = std::max(hi, Luma(image, x, y));
            }
            // Across the wrap the step is no larger than steps inside the image.
            seam = std::max(seam, std::abs(Luma(image, 63, y) - Luma(image, 0, y)));
            for (int x = 1; x < 64; ++x)
                inner = std::max(inner, std::abs(Luma(image, x, y) - Luma(image, x - 1, y)));
            // The same along the other axis (x and y swapped).
            seamV = std::max(seamV, std::abs(Luma(image, y, 63) - Luma(image, y, 0)));
            for (int x = 1; x < 64; ++x)
                innerV = std::max(innerV, std::abs(Luma(image, y, x) - Luma(image, y, x - 1)));
        }
        EXPECT_GT(hi - lo, 20) << "no visible pattern";
        // Both are maxima over the whole image, so a pattern with hard edges may have an equally
        // hard edge at the wrap; the 2 leaves room for rounding.
        EXPECT_LE(seam, inner + 2);
        EXPECT_LE(seamV, innerV + 2);
    }
}

TEST(ProceduralTexture, GrassIsGreenAndUnknownNamesGiveNothing) {
    const RgbaImage grass = ProceduralTexture::Generate("grass", 32);
    const std::uint8_t* p = grass.At(10, 10);
    EXPECT_GT(p[1], p[0]);
    EXPECT_GT(p[1], p[2]);
    EXPECT_FALSE(ProceduralTexture::Exists("marble"));
    EXPECT_TRUE(ProceduralTexture::Generate("marble").empty());
    EXPECT_TRUE(ProceduralTexture::Generate("checker", 0).empty());
}

}  // namespace
