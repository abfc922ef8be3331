#include "src/game/Install.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"
#include "engine/ui/UITypes.h"
#include "src/core/CoreTypes.h"
#include "src/core/FlowTypes.h"
#include "src/level/BasicStageRoot.h"
#include "src/currency/CurrencyManager.h"
#include "src/player/PlayerTypes.h"
#include "src/weapon/PlayerGunController.h"
#include "src/weapon/projectile/ProjectileTypes.h"
#include "src/target/TargetTypes.h"
#include "src/level/LevelRoot.h"
#include "src/progression/RegisterProgressionTypes.h"
#include "src/target/AdaptiveDifficultyManager.h"
#include "src/ui/GameUiTypes.h"
#include "src/weapon/PlayerTapHitDetector.h"

namespace Game {

void RegisterTypes(engine::TypeRegistry& r) {
    engine::RegisterUITypes(r);
    // The engine components game templates are made of (creatures, projectiles, pickups).
    engine::RegisterPhysicsTypes(r);
    engine::RegisterGraphicsTypes(r);
    engine::RegisterAnimTypes(r);
    engine::RegisterAudioTypes(r);
    engine::RegisterCameraTypes(r);
    Manager::RegisterCoreTypes(r);
    UI::RegisterGameUiTypes(r);
    Progression::RegisterProgressionTypes(r);
    Manager::RegisterFlowTypes(r);
    Player::RegisterPlayerTypes(r);
    Target::RegisterTargetTypes(r);
    Projectile::RegisterProjectileTypes(r);
    // Until these libraries carry their own registration.
    r.Add<Level::BaseStage>();
    r.Add<Level::BasicStageRoot>();
    r.Add<Level::LevelRoot>();
    r.Add<Weapon::PlayerTapHitDetector>();
    r.Add<Target::AdaptiveDifficultyManager>();
    r.Add<Weapon::PlayerGunController>();
    r.Add<Manager::CurrencyManager>();
}

void Install(engine::World& world) {
    RegisterTypes(engine::TypeRegistry::Global());
    engine::Assets::InstallSceneSource(world);
}

}  // namespace Game
