#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

class Transform;

/// Reaches a limb's tip for a target every frame in LateUpdate (after animation), bending towards an
/// optional pole. The mid must be below the root and the tip below the mid.
class LimbIK : public Component {
public:
    PRIMAL_COMPONENT(LimbIK);
    static void Describe(engine::Fields& f);

    Ref<Transform> root;
    Ref<Transform> mid;
    Ref<Transform> tip;
    Ref<Transform> target;
    /// Optional: the mid bends towards this point.
    Ref<Transform> pole;
    /// 0 leaves the pose alone, 1 reaches fully.
    float weight = 1;
    /// Also turns the tip to the target's rotation (by `weight`).
    bool matchTargetRotation = false;

    /// One solve now; LateUpdate calls it. Returns whether it solved.
    bool Solve();
    void LateUpdate() override;

private:
    bool _reported = false;
};

}  // namespace engine
