#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeRegistry.h"

namespace Projectile {

/// Added to every pooled clone: remembers the template it came from so it can go back.
class PoolKey : public engine::Component {
public:
    PRIMAL_COMPONENT(PoolKey);

    PoolKey() = default;
    /// A copy of a clone is a new clone of the same template, not an idle one.
    PoolKey(const PoolKey& other) : engine::Component(other), original(other.original) {}

    engine::Ref<engine::GameObject> original;

    /// Returns its own object to the pool (destroys it when there is no pool).
    void Pool();
    /// The same as Pool.
    void Work() { Pool(); }
    /// True while the clone waits in the pool.
    bool isIdle() const { return _idle; }

    static void Describe(engine::Fields& f);

private:
    friend class GameObjectPool;
    bool _idle = false;
};

}  // namespace Projectile
