#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/graphics/Material.h"
#include "engine/serial/TypeRegistry.h"
#include "src/target/BaseEntity.h"

namespace engine {
class MeshRenderer;
}
namespace Signals {
class GameSignals;
}

namespace Target {

/// A loot crate: counts hits rather than damage (every hit removes 1 + the projectile's extra box
/// damage), pays money per hit and a bonus when it breaks (the currency manager reads the counts),
/// flashes and bounces when hit and throws its lid open when it breaks.
class ChestBox : public BaseEntity, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(ChestBox);

    /// Drawn with the hit and dead looks; every renderer below the crate when left empty.
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
    /// Turned open when the crate breaks (optional).
    engine::Ref<engine::Transform> lid;
    engine::Material hitMaterial;
    engine::Material deadMaterial;
    int onDieStarCount = 0;
    int moneyCountPerDamage = 0;
    int onDieMoneyCount = 0;

    static constexpr float kHitFlashSeconds = 0.1f;
    static constexpr float kPunch = 0.35f;
    static constexpr float kPunchSeconds = 0.25f;
    static constexpr float kLidOpenDegrees = -120;
    static constexpr float kLidOpenSeconds = 0.35f;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals);
    void Awake() override;
    void Update() override;

    /// One hit, whatever its damage: 1 + the source projectile's extra box damage.
    void TakeDamage(int damage, float damageMultiplier, engine::GameObject* source, BodyPiece bodyPiece) override;

    static void Describe(engine::Fields& f);

private:
    void ApplyMaterial(const engine::Material* material);
    void Break();

    Signals::GameSignals* _gameSignals = nullptr;
    /// The authored look of every renderer part, restored after a flash.
    std::vector<std::vector<engine::Material>> _defaultMaterials;
    double _hitTime = -1;
    bool _flashing = false;
    glm::vec3 _awakeScale{1};
};

}  // namespace Target
