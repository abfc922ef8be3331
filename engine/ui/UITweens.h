#pragma once
#include <glm/vec4.hpp>

#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// Fades and colour tweens of UI elements, bound to the element so they die with it.
/// Fade of a canvas group's alpha.
Tween Fade(CanvasGroup& group, float alpha, float duration);
/// Fade of a graphic's (Image, RawImage, Text) colour alpha; its red, green and blue stay.
Tween Fade(Graphic& graphic, float alpha, float duration);
/// The whole colour of a graphic.
Tween Color(Graphic& graphic, const glm::vec4& color, float duration);

}  // namespace engine
