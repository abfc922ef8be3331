#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class GameObject;
class LimbIK;
class Transform;
}  // namespace engine
namespace Signals {
class GameSignals;
}

namespace Weapon {

class BowWeaponRoot;

/// The quiver: after each shot the next arrows leave the quiver for the string; a reload flies them
/// all back in. Only listens to the bow.
class BowArrowAnimation : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(BowArrowAnimation);
    static void Describe(engine::Fields& f);

    BowArrowAnimation() = default;
    BowArrowAnimation(const BowArrowAnimation& other)
        : engine::Component(other),
          engine::di::IInjectable(other),
          weaponRoot(other.weaponRoot),
          arrows(other.arrows),
          arrowAlignPoint(other.arrowAlignPoint) {}

    engine::Ref<BowWeaponRoot> weaponRoot;
    /// The quiver's arrows.
    std::vector<engine::Ref<engine::Transform>> arrows;
    /// Nock points shown while arrows are on the string.
    std::vector<engine::Ref<engine::GameObject>> arrowAlignPoint;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals);
    void Awake() override;
    void OnDestroy() override;

    void HandleWeaponFired(glm::vec3 point);
    void HandleReloadStart();
    void HandleReloaded();
    void HandleWeaponUpgraded();
    /// Arrows in the quiver for a full magazine.
    int QuiverCount() const;
    int nextArrowIndex() const { return _nextArrowIndex; }

private:
    void Nock();
    void RestoreArrows();
    void HideNockPoints();
    Signals::GameSignals* _gameSignals = nullptr;
    std::vector<glm::vec3> _arrowsLocalPos;
    std::vector<glm::quat> _arrowsLocalRot;
    int _nextArrowIndex = 0;
    int _nextNockPoint = 0;
    bool _listening = false;
};

/// Keeps the drawing hand on the bow string through the arm's IK target; the hand rests 0.2 s after
/// a shot.
class BowHandAnimation : public engine::Component {
public:
    PRIMAL_COMPONENT(BowHandAnimation);
    static void Describe(engine::Fields& f);

    BowHandAnimation() = default;
    BowHandAnimation(const BowHandAnimation& other)
        : engine::Component(other),
          drawStringTransform(other.drawStringTransform),
          weaponRoot(other.weaponRoot),
          limbIK(other.limbIK),
          localHandOffset(other.localHandOffset) {}

    engine::Ref<engine::Transform> drawStringTransform;
    engine::Ref<BowWeaponRoot> weaponRoot;
    engine::Ref<engine::LimbIK> limbIK;
    /// In the string's space.
    glm::vec3 localHandOffset{0};

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void HandleWeaponFired(glm::vec3 point);

private:
    double _resumeAt = -1;
    bool _listening = false;
};

}  // namespace Weapon
