/*
 * Converts the screen's safe rectangle from pixels into anchor fractions, so the element follows
 * it with no offsets of its own. The component is listed with the UISystem only between enable and
 * disable.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void SafeArea::Awake() {
    RectTransform::Ensure(gameObject());
}

void SafeArea::OnEnable() {
    _appliedVersion = 0;
    world().GetSystem<UISystem>().AddSafeArea(*this);
}

void SafeArea::OnDisable() {
    if (auto* ui = world().FindSystem<UISystem>()) ui->RemoveSafeArea(*this);
}

void SafeArea::Apply(const Screen& screen) {
    const glm::vec2 size{float(screen.width()), float(screen.height())};
    const Rect safe = screen.safeArea();
    RectTransform& rt = RectTransform::Ensure(gameObject());
    // On a 1000 x 2000 screen with a safe area from (0, 100) to (1000, 1900), the anchors become
    // (0, 0.05) and (1, 0.95).
    rt.SetAnchors(safe.min() / size, safe.max() / size);
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
    _appliedVersion = screen.version();
}

}  // namespace engine
