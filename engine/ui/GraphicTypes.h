#pragma once
#include <cstdint>

#include "engine/serial/EnumNames.h"

namespace engine {

/// How an Image covers its rect.
enum class ImageType : std::uint8_t {
    /// The sprite stretched over the rect.
    Simple,
    /// Nine-slice: the sprite's borders keep their size, the middle stretches.
    Sliced,
    /// Only the part given by fillMethod, fillOrigin and fillAmount is drawn (progress bars, timers).
    Filled,
};
PRIMAL_ENUM_NAMES(ImageType, Simple, Sliced, Filled)

/// Which way a Filled image grows. fillOrigin, per method:
/// Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
/// Radial90 (around a corner) 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
/// Radial180 (around an edge's middle) 0 bottom, 1 left, 2 top, 3 right;
/// Radial360 (around the centre, starting from that side) 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
PRIMAL_ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

/// Where text sits in its rect.
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
PRIMAL_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                  LowerCenter, LowerRight)

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };
PRIMAL_ENUM_NAMES(FontStyle, Normal, Bold, Italic, BoldAndItalic)

/// Text wider than the rect: broken into lines, or running past the edges.
enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
PRIMAL_ENUM_NAMES(HorizontalWrapMode, Wrap, Overflow)
/// Text taller than the rect: lines that do not fit are dropped, or run past the edges.
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };
PRIMAL_ENUM_NAMES(VerticalWrapMode, Truncate, Overflow)

}  // namespace engine
