/*
 * Computes square, repeating surface patterns pixel by pixel. Generate turns the name into a Kind
 * once, then evaluates that pattern at each pixel and stores it through Put. Noise and grass are
 * built from hashed lattice values with fixed seeds and no stored state, which makes the result
 * repeatable.
 */
#include "engine/graphics/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// Integer hash to [0, 1): deterministic lattice noise without a generator.
float Hash(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so overflow here is harmless and gives the same
    // bits everywhere.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly; the largest result is 16777215/16777216, still
    // below 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

// Value noise that wraps every `period` cells, so the texture tiles.
float TiledNoise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    // In C++ the remainder of a negative number is negative, so the period is added and the
    // remainder taken again: -1 with period 4 gives -1, then 3.
    auto wrap = [](int v, int period) { return ((v % period) + period) % period; };
    auto at = [&](int ix, int iy) { return Hash(wrap(ix, periodX), wrap(iy, periodY), seed); };
    // Smoothstep weights have zero slope at 0 and 1, which hides the creases plain linear blending
    // would show along cell borders.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Sums four octaves, each with twice the cells and half the weight of the one before. The period
// doubles along with the frequency, so every octave still wraps at u = 1 and v = 1. The weights
// add up to 0.9375, and dividing by that sum brings the result back to the 0 to 1 range.
float Fractal(float u, float v, int baseCells, std::uint32_t seed) {
    float total = 0, amplitude = 0.5f, norm = 0;
    int cells = baseCells;
    for (int octave = 0; octave < 4; ++octave) {
        total += amplitude *
                 TiledNoise(u * float(cells), v * float(cells), cells, cells, seed + std::uint32_t(octave));
        norm += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    return total / norm;
}

std::uint8_t Byte(float v) {
    // Adding 0.5 before the truncating cast rounds to the nearest level: 0.62 becomes 158.1,
    // stored as 158.
    return std::uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

void Put(RgbaImage& image, int x, int y, float r, float g, float b) {
    std::uint8_t* p = image.At(x, y);
    p[0] = Byte(r);
    p[1] = Byte(g);
    p[2] = Byte(b);
    p[3] = 255;
}

enum class Kind { Checker, Stripes, Noise, Grass, Unknown };

Kind KindOf(std::string_view name) {
    if (name == "checker") return Kind::Checker;
    if (name == "stripes") return Kind::Stripes;
    if (name == "noise") return Kind::Noise;
    if (name == "grass") return Kind::Grass;
    return Kind::Unknown;
}

}  // namespace

bool ProceduralTexture::Exists(std::string_view name) {
    return KindOf(name) != Kind::Unknown;
}

RgbaImage ProceduralTexture::Generate(std::string_view name, int size) {
    const Kind kind = KindOf(name);
    RgbaImage image;
    // An unknown name or a size of zero or less yields an image whose empty() is true.
    if (kind == Kind::Unknown || size <= 0) return image;
    image.width = image.height = size;
    image.pixels.assign(std::size_t(size) * std::size_t(size) * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, so u and v stay off the borders and the step across a tile
            // seam equals the step inside.
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            switch (kind) {
                case Kind::Checker: {
                    // Multiplying before the integer division gives the cell index 0 to 7; at size
                    // 128, x = 16 is the first pixel of cell 1. The even cell count makes cell 7
                    // differ from cell 0 of the next tile, keeping the pattern unbroken.
                    const bool odd = ((x * 8 / size) + (y * 8 / size)) % 2 != 0;
                    const float l = odd ? 0.62f : 1.f;
                    Put(image, x, y, l, l, l);
                    break;
                }
                case Kind::Stripes: {
                    const float l = (x * 8 / size) % 2 != 0 ? 0.7f : 1.f;
                    Put(image, x, y, l, l, l);
                    break;
                }
                case Kind::Noise: {
                    const float l = 0.65f + 0.35f * Fractal(u, v, 4, 7);
                    Put(image, x, y, l, l, l);
                    break;
                }
                case Kind::Grass: {
                    const float patches = Fractal(u, v, 4, 11);
                    // Short vertical blades: fine noise stretched along v.
                    const float blades =
                        TiledNoise(u * 64, v * 8, 64, 8, 23) * TiledNoise(u * 64, v * 8, 64, 8, 29);
                    // Stays between 0.55 and 1.15, so the strongest green is about 0.71 and
                    // nothing clips.
                    const float l = 0.55f + 0.35f * patches + 0.25f * blades;
                    Put(image, x, y, 0.30f * l, 0.62f * l, 0.18f * l);
                    break;
                }
                case Kind::Unknown:
                    break;
            }
        }
    }
    return image;
}

}  // namespace engine
