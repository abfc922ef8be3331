#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

/// How a tween with several loops goes on after each loop.
enum class LoopType : std::uint8_t {
    /// Every loop starts again from the start value.
    Restart,
    /// Odd loops play backwards, so the value swings between start and end.
    Yoyo,
    /// Each loop starts where the previous one ended (a spin by 180° keeps turning).
    Incremental,
};

/// How a rotation tween given as Euler degrees gets there.
enum class RotateMode : std::uint8_t {
    /// The short way round on each axis.
    Fast,
    /// Interpolates the Euler angles as given, so (0, 0, 720) turns twice.
    FastBeyond360,
    /// Adds the angles as a rotation about the world axes.
    WorldAxisAdd,
    /// Adds the angles as a rotation about the object's own axes.
    LocalAxisAdd,
};

/// Components a vector tween writes (the others are left as they are, so two tweens may share a vector).
enum Axes : std::uint8_t {
    kAxisX = 1,
    kAxisY = 2,
    kAxisZ = 4,
    kAxisW = 8,
    kAxesXYZ = kAxisX | kAxisY | kAxisZ,
    kAxesAll = kAxisX | kAxisY | kAxisZ | kAxisW,
};

/// An identifier shared by a group of tweens, from a text or a number; 0 is "no id".
struct TweenId {
    std::uint64_t value = 0;

    constexpr TweenId() = default;
    constexpr TweenId(std::string_view text) : value(Hash(text)) {}
    constexpr TweenId(const char* text) : TweenId(std::string_view(text)) {}
    constexpr TweenId(int number) : value(0x8000000000000000ull ^ static_cast<std::uint32_t>(number)) {}
    constexpr bool operator==(const TweenId&) const = default;
    constexpr bool IsNull() const { return value == 0; }

private:
    static constexpr std::uint64_t Hash(std::string_view text) {
        std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
        for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        // Text ids keep the top bit clear, number ids set it, so the two kinds never collide.
        const std::uint64_t masked = h & 0x7FFFFFFFFFFFFFFFull;
        return masked == 0 ? 1 : masked;
    }
};

}  // namespace engine
