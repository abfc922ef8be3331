#include "src/weapon/PlayerGunController.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "src/progression/GameDataModel.h"

namespace Weapon {

void PlayerGunController::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &PlayerGunController::Init);
}

void PlayerGunController::Init(Data::GameDataModel& gameDataModel) { _gameDataModel = &gameDataModel; }

void PlayerGunController::SetMaxLookAngle(float angle) {
    _maxLookAngle = angle;
    glm::vec3 facing = transform().forward();
    facing.y = 0;
    const float length = glm::length(facing);
    _maxLookReferenceDir = length > 1e-5f ? facing / length : glm::vec3(0);
}

int PlayerGunController::GetWeaponIndex() const { return _gameDataModel ? _gameDataModel->currentWeapon() : 0; }

int PlayerGunController::GetPrevWeaponIndex() const {
    return _gameDataModel ? _gameDataModel->GetPrevWeaponIndex() : 0;
}

void PlayerGunController::Describe(engine::Fields& f) { f.Field("pfGuns", &PlayerGunController::pfGuns); }

}  // namespace Weapon
