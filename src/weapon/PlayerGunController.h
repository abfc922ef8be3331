#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/di/Injectable.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeRegistry.h"

namespace Data {
class GameDataModel;
}

namespace Weapon {

/// Holds the player's weapon: instantiates the current one from the saved data and forwards the
/// player's taps to it.
class PlayerGunController : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(PlayerGunController);

    /// One weapon template per weapon index.
    std::vector<engine::PrefabRef> pfGuns;
    const std::vector<engine::PrefabRef>& gunPrefabs() const { return pfGuns; }

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Data::GameDataModel& gameDataModel);

    /// Records a look limit (degrees) around the current horizontal facing.
    void SetMaxLookAngle(float angle);
    float maxLookAngle() const { return _maxLookAngle; }

    /// The game data model's current weapon index (0 before injection).
    int GetWeaponIndex() const;
    int GetPrevWeaponIndex() const;

    static void Describe(engine::Fields& f);

private:
    Data::GameDataModel* _gameDataModel = nullptr;
    float _maxLookAngle = 0;
    glm::vec3 _maxLookReferenceDir{0, 0, 1};
};

}  // namespace Weapon
