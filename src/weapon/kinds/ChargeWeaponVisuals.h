#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class GameObject;
class Transform;
}  // namespace engine

namespace Weapon {

class ChargeWeaponRoot;

/// Spins its object about its own axes at `rotationSpeed` (degrees per second).
class SpinEffect : public engine::Component {
public:
    PRIMAL_COMPONENT(SpinEffect);
    static void Describe(engine::Fields& f);
    glm::vec3 rotationSpeed{0};
    void Update() override;
};

/// The charge gun's gauges: spinners speed up, bars light up and handles fold as the charge grows.
class ChargeWeaponVisuals : public engine::Component {
public:
    PRIMAL_COMPONENT(ChargeWeaponVisuals);
    static void Describe(engine::Fields& f);

    ChargeWeaponVisuals() = default;
    ChargeWeaponVisuals(const ChargeWeaponVisuals& other)
        : engine::Component(other),
          chargeBars(other.chargeBars),
          handles(other.handles),
          spinEffects(other.spinEffects),
          minRot(other.minRot),
          maxRot(other.maxRot) {}

    std::vector<engine::Ref<engine::GameObject>> chargeBars;
    std::vector<engine::Ref<engine::Transform>> handles;
    std::vector<engine::Ref<SpinEffect>> spinEffects;
    float minRot = 30;
    float maxRot = 720;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<ChargeWeaponRoot> _chargeWeaponRoot;
};

}  // namespace Weapon
