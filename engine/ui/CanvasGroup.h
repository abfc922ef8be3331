#pragma once
#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {

class Fields;

/// Controls a whole subtree at once. Nested groups multiply their alpha and AND their flags, unless a
/// group ignores its parents. interactable false greys out and disables the Selectables below, which still
/// catch presses (so a press on a disabled button does not fall through to what lies beneath);
/// blocksRaycasts false lets presses pass through every graphic below.
class CanvasGroup : public Component {
public:
    PRIMAL_COMPONENT(CanvasGroup);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    /// 0..1, multiplies the colour alpha of every graphic below.
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Start afresh here: groups above have no effect on this subtree.
    bool ignoreParentGroups = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Whether the groups on this object and above allow interaction with it.
    static bool AllowsInteraction(const GameObject& go);
};

}  // namespace engine
