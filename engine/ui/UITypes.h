#pragma once
// The UI toolkit's types as content names them: every component of engine/ui and its enumerations.
#include "engine/serial/EnumNames.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicTypes.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TypeRegistry;

PRIMAL_ENUM_NAMES(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)
PRIMAL_ENUM_NAMES(CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
PRIMAL_ENUM_NAMES(CanvasScaler::ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)
PRIMAL_ENUM_NAMES(ImageType, Simple, Sliced, Filled)
PRIMAL_ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)
PRIMAL_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                  LowerLeft, LowerCenter, LowerRight)
PRIMAL_ENUM_NAMES(FontStyle, Normal, Bold, Italic, BoldAndItalic)
PRIMAL_ENUM_NAMES(HorizontalWrapMode, Wrap, Overflow)
PRIMAL_ENUM_NAMES(VerticalWrapMode, Truncate, Overflow)
PRIMAL_ENUM_NAMES(Selectable::Transition, None, ColorTint)
PRIMAL_ENUM_NAMES(ScrollRect::MovementType, Unrestricted, Clamped)

/// Registers every UI component (RectTransform, Canvas, CanvasScaler, CanvasGroup, Image, RawImage, Text,
/// Button, Toggle, ToggleGroup, ScrollRect, RectMask2D, SafeArea and the abstract Graphic and Selectable).
void RegisterUITypes(TypeRegistry& registry);

}  // namespace engine
