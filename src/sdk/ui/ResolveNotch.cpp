/*
 * Fits a panel to the screen's safe area at start, and again from Update when the screen's version
 * differs from the one Apply last stored, or on every frame while simulating.
 */
#include "src/sdk/ui/ResolveNotch.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace Quillora {

void ResolveNotch::Awake() {
    if (!panel) panel = engine::RectTransform::Of(gameObject());
}

void ResolveNotch::Start() {
    Apply(world().GetSystem<engine::Input>().screen());
}

void ResolveNotch::Update() {
    const engine::Screen& screen = world().GetSystem<engine::Input>().screen();
    if (simulate != Simulation::None || screen.version() != _appliedVersion) Apply(screen);
}

engine::Rect ResolveNotch::SafeAreaFor(const engine::Screen& screen) const {
    if (simulate == Simulation::None) return screen.safeArea();
    // The phone's fractions are scaled to the actual screen: iPhoneX on a height of 2436 gives y =
    // 102 and height 2202.
    const engine::Rect& f = simulate == Simulation::iPhoneX ? iPhoneXPortrait : iPhoneXsMaxPortrait;
    const float w = float(screen.width()), h = float(screen.height());
    return {f.x * w, f.y * h, f.width * w, f.height * h};
}

void ResolveNotch::Apply(const engine::Screen& screen) {
    // Stored before the null check, so without simulation a missing panel is not retried until the
    // screen changes.
    _appliedVersion = screen.version();
    engine::RectTransform* rt = panel.Get();
    if (rt == nullptr) return;
    const engine::Rect safe = SafeAreaFor(screen);
    const float w = float(screen.width()), h = float(screen.height());
    rt->SetAnchors({safe.xMin() / w, bannerEnabled ? safe.yMin() / h : 0.f},
                   {safe.xMax() / w, safe.yMax() / h});
}

}  // namespace Quillora
