#pragma once
#include <algorithm>

#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle: position of its minimum corner and its size. In screen space the minimum
/// corner is the bottom-left one (y grows upwards).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    /// Minimum edges inclusive, maximum edges exclusive, so two rects sharing an edge never both hold a
    /// point.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    /// The common part; empty (zero size) when they do not overlap.
    static Rect Intersect(const Rect& a, const Rect& b) {
        const glm::vec2 lo{std::max(a.x, b.x), std::max(a.y, b.y)};
        const glm::vec2 hi{std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax())};
        if (hi.x <= lo.x || hi.y <= lo.y) return {lo.x, lo.y, 0, 0};
        return MinMax(lo, hi);
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
