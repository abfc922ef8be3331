/*
 * A xoshiro256** generator seeded through SplitMix64, with helpers for ranges, discs and spheres.
 * They all draw from NextU64 and advance the same state, so a repeated sequence needs the same
 * seed and the same calls in the same order.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// `k` must lie between 1 and 63; 0 would shift by the full 64 bits, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) { SetSeed(seed); }

void Random::SetSeed(std::uint64_t seed) {
    // Successive SplitMix outputs differ, so the state can't become all zeros, from which NextU64
    // would return only zeros.
    for (auto& s : _s) s = SplitMix(seed);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

float Random::Value() {
    // 24 random bits map exactly onto floats in [0, 1].
    return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int maxExclusive) {
    // An empty range returns without drawing, so the sequence doesn't advance.
    if (maxExclusive <= min) return min;
    // Widened first because the span can exceed an int. Range(-2, 3) has span 5 and yields -2 to
    // 2.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        // Points in the square's corners are redrawn, not scaled inwards, which keeps the density
        // even.
        glm::vec2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Redraws points too near the centre, where dividing by the length would be imprecise or
        // divide by zero.
        if (len > 1e-4f) return p / len;
    }
}

}  // namespace engine
