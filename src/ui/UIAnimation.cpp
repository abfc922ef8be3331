/*
 * Moves a panel between its starting position and a place half a screen away, and fades its canvas
 * group if it has one. Awake records the position and marks the panel visible; Show and Hide flip
 * that flag as they start their tweens, so a repeated call is ignored. The flag tells which way
 * the panel was last sent, not whether the slide has finished.
 */
#include "src/ui/UIAnimation.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/EaseNames.h"

namespace UI {

void UIAnimation::Describe(engine::Fields& f) {
    f.Field("animDelay", &UIAnimation::animDelay).Range(0, 60);
    f.Field("animEase", &UIAnimation::animEase);
    f.Field("animDur", &UIAnimation::animDur).Range(0, 60);
    f.Field("revealAnim", &UIAnimation::revealAnim);
    f.Field("alphaDuration", &UIAnimation::alphaDuration).Range(0, 60);
    f.Field("alphaDelay", &UIAnimation::alphaDelay).Range(0, 60);
}

void UIAnimation::Awake() {
    _orjPos = transform().position();
    _isVisible = true;
}

// Ends the tweens on the transform and the canvas group, which would otherwise outlive the objects
// they change.
void UIAnimation::OnDestroy() {
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    tweens.Kill(transform());
    if (auto* group = GetComponent<engine::CanvasGroup>()) tweens.Kill(*group);
}

void UIAnimation::Show() {
    if (_isVisible) return;
    _isVisible = true;
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        // Stops a fade out that may still be running, so two fades don't work on the same group.
        tweens.Kill(*group);
        engine::Fade(*group, 1, alphaDuration)
            .SetDelay(alphaDelay)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
    }
    // The target is the absolute starting position, so the panel comes back to it wherever the
    // last Hide left it.
    tweens.Move(transform(), _orjPos, animDur).SetDelay(animDelay).SetEase(animEase).SetUpdate(true);
}

void UIAnimation::Hide() {
    if (!_isVisible) return;
    glm::vec3 offset{0};
    const engine::Screen& screen = world().GetSystem<engine::Input>().screen();
    // Half the current screen size: at 1080 by 1920, RIGHT moves the panel by +540 in x and UP by
    // +960 in y.
    const float halfWidth = float(screen.width()) * 0.5f;
    const float halfHeight = float(screen.height()) * 0.5f;
    switch (revealAnim) {
        case RevealAnimSide::UP:
            offset.y = halfHeight;
            break;
        case RevealAnimSide::RIGHT:
            offset.x = halfWidth;
            break;
        case RevealAnimSide::LEFT:
            offset.x = -halfWidth;
            break;
        case RevealAnimSide::DOWN:
            offset.y = -halfHeight;
            break;
        default:
            engine::Debug::LogError("UIAnimation on '" + gameObject().name + "': reveal side " +
                                    std::to_string(static_cast<int>(revealAnim)) + " is out of range");
            // Leaves before the flag or any tween is touched, so the panel stays visible and a
            // later Hide can still work.
            return;
    }
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        tweens.Kill(*group);
        engine::Fade(*group, 0, alphaDuration)
            .SetDelay(alphaDelay)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
    }
    _isVisible = false;
    // SetRelative makes offset a distance from the current position and not a destination. Unlike
    // Show, this slide doesn't wait for animDelay; only the fade has a delay here.
    tweens.Move(transform(), offset, animDur).SetRelative().SetEase(animEase).SetUpdate(true);
}

}  // namespace UI
