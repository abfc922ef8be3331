/*
 * Draws named icons from signed distance functions, which are negative inside a shape and positive
 * outside. For each pixel, Generate maps the centre to sprite units and calls Shade, which picks
 * the shapes for the name and paints them in order, later ones on top. Coverage turns a distance
 * into edge opacity and Over blends the colour into the result. The minimum of two distances joins
 * shapes, and abs(d) - w turns an outline into a band of half width w.
 */
#include "engine/graphics/SpriteGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
namespace {

using glm::vec2;
using glm::vec4;

// A name added here also needs a branch in Shade, otherwise Exists accepts it and the sprite comes
// out fully transparent. The array size must match too.
constexpr std::array<std::string_view, 13> kNames = {
    "coin",        "star",     "heart",      "lock", "hand",   "crosshair", "arrow_left",
    "arrow_right", "arrow_up", "arrow_down", "bar",  "button", "circle"};

// Signed distances in sprite units (the sprite spans −1..1 on both axes, +y up).
float Circle(vec2 p, float r) {
    return glm::length(p) - r;
}

float Box(vec2 p, vec2 halfSize, float radius) {
    // The radius is taken out of halfSize and added back as rounding, so halfSize is the full
    // outer extent. For halfSize (0.95, 0.3) and radius 0.3, the point (0.95, 0) gives q = (0.3,
    // 0) and distance 0, exactly on the edge.
    const vec2 q = glm::abs(p) - halfSize + vec2(radius);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float Segment(vec2 p, vec2 a, vec2 b, float halfWidth) {
    const vec2 pa = p - a, ba = b - a;
    // Projects p on the line and clamps to the ends, which gives round caps. The points a and b
    // must differ, as their squared distance is the divisor.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - halfWidth;
}

// Signed distance to a simple polygon: distance to the nearest edge, negative inside (even-odd rule).
float Polygon(vec2 p, const vec2* points, int count) {
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is included.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const vec2 a = points[j], b = points[i];
        d = std::min(d, Segment(p, a, b, 0));
        // Counts edges crossed by a ray going right from p. A horizontal edge fails the first
        // test, so the division by b.y - a.y never sees zero.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x))
            inside = !inside;
    }
    return inside ? -d : d;
}

float Star(vec2 p, float outer, float inner) {
    constexpr float kPi = std::numbers::pi_v<float>;
    vec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at 90° so the first tip points up, then steps 36°, alternating outer and inner
        // radius.
        const float angle = kPi / 2 + float(i) * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        points[i] = {r * std::cos(angle), r * std::sin(angle)};
    }
    return Polygon(p, points, 10);
}

float Heart(vec2 p) {
    // Two circles over a rotated square.
    p.y += 0.15f;
    const float lobes =
        std::min(Circle(p - vec2(-0.36f, 0.28f), 0.42f), Circle(p - vec2(0.36f, 0.28f), 0.42f));
    // 0.785398 is 45° in radians; turning the sample point makes the axis-aligned box appear as a
    // diamond.
    const float c = std::cos(0.785398f), s = std::sin(0.785398f);
    const vec2 q{c * p.x - s * p.y, s * p.x + c * p.y};
    const float diamond = Box(q - vec2(0.0f, 0.0f), vec2(0.5f), 0.05f);
    return std::min(lobes, diamond);
}

struct Layer {
    float distance;
    vec4 color;
};

// Coverage of one pixel for a shape of the given distance (one pixel of feather).
float Coverage(float d, float pixel) {
    // An edge through the pixel centre (d = 0) gives 0.5; half a pixel inside gives 1, half a
    // pixel outside 0.
    return std::clamp(0.5f - d / pixel, 0.f, 1.f);
}

// Source-over blending for straight alpha. The colour is divided by the resulting alpha, so an
// opaque colour at coverage 0.5 over nothing keeps its full rgb with alpha 0.5 and edges don't
// darken. The zero check guards that division.
vec4 Over(vec4 dst, vec4 src, float coverage) {
    const float a = src.w * coverage;
    const float outA = a + dst.w * (1 - a);
    if (outA <= 0) return vec4(0);
    const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(dst) * dst.w * (1 - a)) / outA;
    return {rgb, outA};
}

vec4 Shade(std::string_view name, vec2 p, float pixel) {
    vec4 out(0);
    auto paint = [&](float d, vec4 color) { out = Over(out, color, Coverage(d, pixel)); };
    const vec4 white{1, 1, 1, 1};
    if (name == "coin") {
        paint(Circle(p, 0.92f), {0.80f, 0.52f, 0.05f, 1});
        paint(Circle(p, 0.78f), {1.00f, 0.80f, 0.15f, 1});
        // A ring between radii 0.53 and 0.63.
        paint(std::abs(Circle(p, 0.58f)) - 0.05f, {0.85f, 0.58f, 0.08f, 1});
        paint(Box(p, vec2(0.10f, 0.32f), 0.05f), {0.85f, 0.58f, 0.08f, 1});
    } else if (name == "star") {
        paint(Star(p, 0.95f, 0.42f), {0.85f, 0.55f, 0.0f, 1});
        paint(Star(p, 0.80f, 0.34f), {1.0f, 0.85f, 0.15f, 1});
    } else if (name == "heart") {
        paint(Heart(p), {0.90f, 0.12f, 0.20f, 1});
    } else if (name == "lock") {
        // The shackle is a rounded outline 0.2 thick; the body must be painted after it to cover
        // its lower end.
        paint(std::abs(Box(p - vec2(0, 0.35f), vec2(0.38f, 0.45f), 0.38f)) - 0.1f, {0.55f, 0.58f, 0.62f, 1});
        paint(Box(p - vec2(0, -0.35f), vec2(0.62f, 0.48f), 0.12f), {0.95f, 0.72f, 0.15f, 1});
        paint(Circle(p - vec2(0, -0.28f), 0.12f), {0.35f, 0.25f, 0.05f, 1});
    } else if (name == "hand") {
        const vec4 skin{1.0f, 0.84f, 0.70f, 1};
        const float palm = Box(p - vec2(0.05f, -0.45f), vec2(0.42f, 0.38f), 0.18f);
        const float finger = Segment(p, vec2(-0.22f, -0.2f), vec2(-0.22f, 0.78f), 0.15f);
        const float thumb = Segment(p, vec2(-0.35f, -0.5f), vec2(-0.7f, -0.1f), 0.13f);
        const float shape = std::min(palm, std::min(finger, thumb));
        // The same shape grown by 0.06 goes underneath, leaving a dark outline around the skin.
        paint(shape - 0.06f, {0.25f, 0.2f, 0.2f, 1});
        paint(shape, skin);
    } else if (name == "crosshair") {
        float d = std::abs(Circle(p, 0.6f)) - 0.06f;
        d = std::min(d, Segment(p, vec2(0, 0.3f), vec2(0, 0.95f), 0.05f));
        d = std::min(d, Segment(p, vec2(0, -0.3f), vec2(0, -0.95f), 0.05f));
        d = std::min(d, Segment(p, vec2(0.3f, 0), vec2(0.95f, 0), 0.05f));
        d = std::min(d, Segment(p, vec2(-0.3f, 0), vec2(-0.95f, 0), 0.05f));
        d = std::min(d, Circle(p, 0.07f));
        paint(d, white);
    } else if (name.starts_with("arrow_")) {
        // Drawn pointing right, the others by turning the sample point.
        vec2 q = p;
        if (name == "arrow_left") q = {-p.x, p.y};
        // Swapping the axes mirrors rather than turns, which looks the same because the arrow is
        // symmetric about its shaft. The point (0, 0.95) maps to the tip at (0.95, 0).
        if (name == "arrow_up") q = {p.y, p.x};
        if (name == "arrow_down") q = {-p.y, p.x};
        const float shaft = Box(q - vec2(-0.3f, 0), vec2(0.5f, 0.17f), 0.05f);
        const vec2 tip[3] = {{0.95f, 0}, {0.1f, 0.72f}, {0.1f, -0.72f}};
        const float head = Polygon(q, tip, 3);
        paint(std::min(shaft, head), white);
    } else if (name == "bar") {
        // A radius equal to the half height makes the ends full semicircles.
        paint(Box(p, vec2(0.95f, 0.3f), 0.3f), white);
    } else if (name == "button") {
        paint(Box(p, vec2(0.95f, 0.7f), 0.35f), white);
    } else if (name == "circle") {
        paint(Circle(p, 0.95f), white);
    }
    return out;
}

}  // namespace

std::span<const std::string_view> SpriteGenerator::Names() {
    // "white" is not in this list, although Exists and Generate accept it.
    return kNames;
}

bool SpriteGenerator::Exists(std::string_view name) {
    return name == "white" || std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

RgbaImage SpriteGenerator::Generate(std::string_view name, int size) {
    RgbaImage image;
    if (!Exists(name) || size <= 0) return image;
    image.width = image.height = size;
    image.pixels.assign(std::size_t(size) * std::size_t(size) * 4, 0);
    // Width of one pixel in sprite units, 2/128 = 0.015625 at the default size; Shade uses it as
    // the feather width.
    const float pixel = 2.f / float(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows run from the top; the drawing space has +y up.
            const vec2 p{(float(x) + 0.5f) * pixel - 1, 1 - (float(y) + 0.5f) * pixel};
            // "white" is handled here because Shade has no branch for it and would return
            // transparent.
            const vec4 c = name == "white" ? vec4(1) : Shade(name, p, pixel);
            std::uint8_t* out = image.At(x, y);
            for (int i = 0; i < 4; ++i) out[i] = std::uint8_t(std::clamp(c[i], 0.f, 1.f) * 255.f + 0.5f);
        }
    }
    return image;
}

}  // namespace engine
