#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/input/Screen.h"
#include "engine/serial/TypeNames.h"

namespace engine {

class Fields;

/// Fits its RectTransform to the screen's safe area: anchors at the safe area's edges as fractions of the
/// screen, no offsets. Put it on a full-screen child of a screen-space canvas; the UI system re-fits it
/// whenever the screen changes.
class SafeArea : public Component {
public:
    PRIMAL_COMPONENT(SafeArea);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Fits now to the screen's safe area.
    void Apply(const Screen& screen);

private:
    friend class UISystem;
    std::uint64_t _appliedVersion = 0;
};

}  // namespace engine
