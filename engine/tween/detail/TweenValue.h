/*
 * Packs the tweenable types into a vec4 and unpacks them again, so playback needs a single value
 * format. Components the type lacks are zero going in and dropped coming out, and AxesOf gives the
 * mask of those it has.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/TweenOptions.h"

namespace engine::detail {

/// The value types a generic tween animates, carried as a vec4.
template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, glm::vec2> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

// A vec4 matches none of the tests and falls through to the full mask.
template <class T>
constexpr std::uint8_t AxesOf() {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>) return kAxisX;
    if constexpr (std::is_same_v<T, glm::vec2>) return kAxisX | kAxisY;
    if constexpr (std::is_same_v<T, glm::vec3>) return kAxesXYZ;
    return kAxesAll;
}

template <class T>
glm::vec4 ToVec4(const T& v) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>) return {static_cast<float>(v), 0, 0, 0};
    if constexpr (std::is_same_v<T, glm::vec2>) return {v.x, v.y, 0, 0};
    if constexpr (std::is_same_v<T, glm::vec3>) return {v.x, v.y, v.z, 0};
    if constexpr (std::is_same_v<T, glm::vec4>) return v;
}

template <class T>
T FromVec4(const glm::vec4& v) {
    if constexpr (std::is_same_v<T, float>) return v.x;
    // Rounds to the nearest integer: 9.99 gives 10, where a plain cast would give 9 and could
    // leave the tween one short of its end.
    if constexpr (std::is_same_v<T, int>) return static_cast<int>(std::lround(v.x));
    if constexpr (std::is_same_v<T, glm::vec2>) return {v.x, v.y};
    if constexpr (std::is_same_v<T, glm::vec3>) return {v.x, v.y, v.z};
    if constexpr (std::is_same_v<T, glm::vec4>) return v;
}

}  // namespace engine::detail
