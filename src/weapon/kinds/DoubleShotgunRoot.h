#pragma once
#include <vector>

#include "engine/core/Routine.h"
#include "src/weapon/WeaponRoot.h"
#include "src/weapon/WeaponStats.h"

namespace engine {
class ParticleSystem;
}

namespace Weapon {

class Muzzle;
class Magazine;

/// One barrel of the double shotgun: its own recoil and muzzle flash.
class DoubleShotgunAnimation : public engine::Component {
public:
    PRIMAL_COMPONENT(DoubleShotgunAnimation);
    static void Describe(engine::Fields& f);

    DoubleShotgunAnimation() = default;
    DoubleShotgunAnimation(const DoubleShotgunAnimation& other)
        : engine::Component(other), recoil(other.recoil), muzzleParticle(other.muzzleParticle) {}

    /// The recoil fields of the stats (the others are not used here).
    WeaponStats recoil;
    engine::Ref<engine::ParticleSystem> muzzleParticle;

    void Awake() override;
    void DoFireAnim();
    int fireAnimCount() const { return _fireAnimCount; }

private:
    glm::vec3 _awakeLocalPosition{0};
    glm::quat _awakeLocalRotation{1, 0, 0, 0};
    int _fireAnimCount = 0;
};

/// The shells of one barrel during a reload: they pop out and slide back in.
class DoubleShotgunReloadAnimation : public engine::Component {
public:
    PRIMAL_COMPONENT(DoubleShotgunReloadAnimation);
    static void Describe(engine::Fields& f);

    DoubleShotgunReloadAnimation() = default;
    DoubleShotgunReloadAnimation(const DoubleShotgunReloadAnimation& other)
        : engine::Component(other), magazines(other.magazines) {}

    /// One per magazine level; the shells are the children of the active one.
    std::vector<engine::Ref<Magazine>> magazines;

    void Awake() override;
    void DoReloadAnim();
    void ResetShells();

private:
    engine::Routine ShellRoutine();
    std::vector<std::vector<glm::vec3>> _shellDefaultPosArray;
    engine::RoutineHandle _routine{};
};

/// The double shotgun: barrels fire in turn, right then left; the left barrel uses the left muzzle of
/// the muzzle level.
class DoubleShotgunRoot : public WeaponRoot {
public:
    PRIMAL_COMPONENT(DoubleShotgunRoot);
    static void Describe(engine::Fields& f);

    DoubleShotgunRoot() = default;
    DoubleShotgunRoot(const DoubleShotgunRoot& other);

    engine::Ref<DoubleShotgunAnimation> leftShotgun;
    engine::Ref<DoubleShotgunAnimation> rightShotgun;
    engine::Ref<DoubleShotgunReloadAnimation> shotgunLeftReloadAnim;
    engine::Ref<DoubleShotgunReloadAnimation> shotgunRightReloadAnim;
    /// The left barrel's muzzle per muzzle level.
    std::vector<engine::Ref<Muzzle>> leftMuzzles;

    /// 0: the next normal shot is the right barrel's, 1: the left one's.
    int fireCount() const { return _fireCount; }

    void Fire(glm::vec3 point) override;
    void Start() override;
    void OnDestroy() override;
    void StartReloadAnims();

private:
    int _fireCount = 0;
    bool _subscribed = false;
    std::vector<engine::Transform*> _leftBuffer;
};

}  // namespace Weapon
