#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Rect.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace Quillora {

/// Keeps a UI rectangle inside the screen's safe area by setting its anchors: minimum = (safe left,
/// safe bottom when a banner is shown below, else 0) and maximum = (safe right, safe top), as fractions
/// of the screen. Offsets are left as authored (normally zero).
class ResolveNotch : public engine::Component {
public:
    enum class Simulation { None, iPhoneX, iPhoneXsMax };

    /// The rect to fit; this object's own when unset.
    engine::Ref<engine::RectTransform> panel;
    /// Safe areas of two notched phones in portrait, as fractions of their screens (x, y, width,
    /// height), for previewing a notch on a screen that has none.
    engine::Rect iPhoneXsMaxPortrait{0, 102.f / 2688, 1, 2454.f / 2688};
    engine::Rect iPhoneXPortrait{0, 102.f / 2436, 1, 2202.f / 2436};
    /// A banner sits at the bottom: keep clear of the bottom inset too.
    bool bannerEnabled = false;
    /// Editor preview: use one of the phones above (scaled to the screen) and re-fit every frame.
    Simulation simulate = Simulation::None;

    void Awake() override;
    void Start() override;
    /// Re-fits when the screen changes (rotation, resize) or every frame while simulating.
    void Update() override;

    /// Fits now to the screen (or the simulated phone).
    void Apply(const engine::Screen& screen);
    /// The safe area used for `screen`, in its pixels.
    engine::Rect SafeAreaFor(const engine::Screen& screen) const;

private:
    std::uint64_t _appliedVersion = 0;
};

}  // namespace Quillora
