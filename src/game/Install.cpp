/*
 * Connects the game to the engine. RegisterTypes fills a type registry, partly through one
 * registration function per module and partly by adding single components directly. Install
 * applies it to the global registry and then gives the world its scene source, so the types are
 * known before a scene can be loaded. AddAutoplayBot is separate and works on a scene that already
 * exists.
 */
#include "src/game/Install.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"
#include "engine/ui/UITypes.h"
#include "src/ads/AdsTypes.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/balloon/BalloonMechanic.h"
#include "src/charm/CharmTypes.h"
#include "src/core/CoreTypes.h"
#include "src/core/FlowTypes.h"
#include "src/currency/CurrencyManager.h"
#include "src/fortune/FortuneWheelMechanic.h"
#include "src/hud/HudTypes.h"
#include "src/level/LevelTypes.h"
#include "src/levelend/LevelEndTypes.h"
#include "src/loot/LootTypes.h"
#include "src/modeswitch/ModeSwitchTypes.h"
#include "src/movement/MovementTypes.h"
#include "src/player/PlayerTypes.h"
#include "src/progression/RegisterProgressionTypes.h"
#include "src/target/AdaptiveDifficultyManager.h"
#include "src/target/TargetTypes.h"
#include "src/tutorial/TutorialManager.h"
#include "src/ui/GameUiTypes.h"
#include "src/upgrade/LevelEndForceUpgradeManager.h"
#include "src/weapon/WeaponTypes.h"
#include "src/weapon/kinds/WeaponKindTypes.h"
#include "src/weapon/projectile/ProjectileTypes.h"

namespace Game {

// A component that scenes or templates name has to be added here or in one of the functions called
// here.
void RegisterTypes(engine::TypeRegistry& r) {
    engine::RegisterUITypes(r);
    // The engine components level scenes and game templates are made of (bodies, cameras, paths,
    // meshes, particles, sounds).
    engine::RegisterPhysicsTypes(r);
    engine::RegisterCameraTypes(r);
    engine::RegisterAnimTypes(r);
    engine::RegisterGraphicsTypes(r);
    engine::RegisterAudioTypes(r);
    Manager::RegisterCoreTypes(r);
    UI::RegisterGameUiTypes(r);
    Manager::RegisterAdsTypes(r);
    Progression::RegisterProgressionTypes(r);
    Manager::RegisterFlowTypes(r);
    Player::RegisterPlayerTypes(r);
    UI::RegisterLevelEndTypes(r);
    UI::RegisterHudTypes(r);
    Target::RegisterTargetTypes(r);
    Target::RegisterLootTypes(r);
    Projectile::RegisterProjectileTypes(r);
    Movement::RegisterMovementTypes(r);
    Level::RegisterLevelTypes(r);
    Manager::RegisterCharmTypes(r);
    UI::RegisterModeSwitchTypes(r);
    // These components are added one by one, without a module function around them.
    r.Add<Tutorial::TutorialManager>();
    r.Add<Manager::FortuneWheelMechanic>();
    r.Add<Manager::LevelEndForceUpgradeManager>();
    r.Add<Manager::BalloonMechanic>();
    Weapon::RegisterWeaponTypes(r);
    Weapon::RegisterWeaponKindTypes(r);
    // Until these libraries carry their own registration.
    r.Add<Target::AdaptiveDifficultyManager>();
    r.Add<Manager::CurrencyManager>();
}

void Install(engine::World& world) {
    // The registry is shared by the whole process, so installing a second world registers the same
    // types again; RegisterTypes has to stay repeatable.
    RegisterTypes(engine::TypeRegistry::Global());
    // The scene source, in contrast, belongs to this one world and is needed for each world that
    // loads scenes.
    engine::Assets::InstallSceneSource(world);
}

void AddAutoplayBot(engine::Scene& scene) {
    Autoplay::AutoplayBot::AddTo(scene);
}

}  // namespace Game
