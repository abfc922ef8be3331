/*
 * Starts tweens in the world's TweenSystem that take a group's alpha, a graphic's alpha or its
 * whole colour to a given value, through getter and setter lambdas.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/World.h"

namespace engine {

Tween Fade(CanvasGroup& group, float alpha, float duration) {
    // Both lambdas copy the Ref because they outlive this call; once it is empty, the getter gives
    // 0 and the setter does nothing.
    Ref<CanvasGroup> ref = &group;
    return group.world()
        .GetSystem<TweenSystem>()
        .To<float>([ref] { return ref ? ref->alpha : 0.f; }, [ref](float a) { if (ref) ref->alpha = a; }, alpha, duration)
        .SetTarget(group);
}

Tween Fade(Graphic& graphic, float alpha, float duration) {
    Ref<Graphic> ref = &graphic;
    // Only w is written back, so rgb changes made during the fade are kept.
    return graphic.world()
        .GetSystem<TweenSystem>()
        .ToAlpha([ref] { return ref ? ref->color : glm::vec4(0); },
                 [ref](const glm::vec4& c) { if (ref) ref->color.w = c.w; }, alpha, duration)
        .SetTarget(graphic);
}

Tween Color(Graphic& graphic, const glm::vec4& color, float duration) {
    Ref<Graphic> ref = &graphic;
    return graphic.world()
        .GetSystem<TweenSystem>()
        .To<glm::vec4>([ref] { return ref ? ref->color : glm::vec4(0); },
                       [ref](const glm::vec4& c) { if (ref) ref->color = c; }, color, duration)
        .SetTarget(graphic);
}

}  // namespace engine
