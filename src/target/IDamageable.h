#pragma once
#include <cstdint>

namespace engine {
class GameObject;
}

namespace Target {

/// Everything a projectile or an explosion can hurt. It sits on the shootable collider's object.
class IDamageable {
public:
    virtual ~IDamageable() = default;

    /// True for pieces that area damage passes over (heads: an explosion is not a head shot).
    virtual bool shouldNotTakeExplosiveDamage() const = 0;
    /// `source` is the object that dealt the damage (a projectile, a meteor, an explosion's projectile);
    /// it may be null when nothing in the scene stands for it.
    virtual void TakeDamage(int damage, engine::GameObject* source) = 0;
    /// False once the target is dead or being destroyed: it takes no further hits.
    virtual bool isDamageableAlive() const = 0;
    /// The same for every piece of one target, different between live targets: lets area damage hit
    /// each target once. 64 bits wide so two targets never share it.
    virtual std::int64_t SourceObjectHash() const = 0;
};

}  // namespace Target
