/*
 * Snapshots a transform's pose and restores its local part, relative to whatever parent it has
 * then.
 */
#include "src/weapon/TransformHolder.h"

#include "engine/core/Transform.h"

namespace Weapon {

TransformHolder TransformHolder::Capture(const engine::Transform& t) {
    // The order must match the struct's member declarations.
    return {t.position(), t.rotation(), t.localScale(), t.localPosition(), t.localRotation()};
}

void TransformHolder::ApplyLocal(engine::Transform& t) const {
    t.SetLocalPosition(localPos);
    t.SetLocalRotation(localRot);
    t.SetLocalScale(localScale);
}

}  // namespace Weapon
