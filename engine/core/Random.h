#pragma once
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// One seedable generator (xoshiro256**); the same seed gives the same sequence on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x5EEDu);

    void SetSeed(std::uint64_t seed);
    std::uint64_t NextU64();
    std::uint32_t NextU32() { return static_cast<std::uint32_t>(NextU64() >> 32); }

    /// Uniform in [0, 1].
    float Value();
    /// Uniform in [min, max] (both ends included).
    float Range(float min, float max);
    /// Uniform integer in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive);
    glm::vec2 InsideUnitCircle();
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();

private:
    std::uint64_t _s[4];
};

}  // namespace engine
