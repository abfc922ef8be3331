/*
 * Prepares a level scene before play. Configure tells the container which buses, templates, scene
 * components and assets exist; Awake builds it, injects the scene's roots, reloads the data assets
 * and resets process-wide settings that outlive a scene. Start applies the player's sound and
 * vibration choices, and OnDestroy releases the time-scale control. Awake continues with data and
 * settings even when the build fails, so later code must cope with objects that were not injected.
 */
#include "src/core/LevelLifetimeScope.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/serial/Fields.h"
#include "engine/storage/Application.h"
#include "engine/trace/Trace.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/BusTrace.h"
#include "src/core/GameEntry.h"
#include "src/core/GameSignals.h"
#include "src/core/GameSpeed.h"
#include "src/core/UISignals.h"
#include "src/charm/CharmManager.h"
#include "src/currency/CurrencyManager.h"
#include "src/fortune/FortuneWheelMechanic.h"
#include "src/level/LevelRoot.h"
#include "src/movement/PlayerCameraController.h"
#include "src/movement/PlayerPositionController.h"
#include "src/player/PlayerHealthController.h"
#include "src/progression/DataAssets.h"
#include "src/progression/GameDataModel.h"
#include "src/progression/LevelConfig.h"
#include "src/progression/PlayerPrefsHelper.h"
#include "src/progression/WeaponOrderConfig.h"
#include "src/target/AdaptiveDifficultyManager.h"
#include "src/tutorial/TutorialManager.h"
#include "src/ui/BasePanel.h"
#include "src/ui/UIManager.h"
#include "src/ui/UIRoot.h"
#include "src/upgrade/LevelEndForceUpgradeManager.h"
#include "src/weapon/IPlayerTapHitReceiver.h"
#include "src/weapon/PlayerGunController.h"
#include "src/weapon/PlayerTapHit.h"
#include "src/weapon/WeaponConfig.h"
#include "src/weapon/WeaponSkinConfig.h"
#include "src/weapon/projectile/ProjectileHandler.h"
#include "src/weapon/projectile/StickyBomb.h"

namespace Manager {
namespace {

using engine::di::ContainerBuilder;
using engine::di::DiError;

// For required assets: an empty reference throws, and the field name in the message tells which
// one to fill in.
template <class T>
void RegisterAsset(ContainerBuilder& builder, const engine::AssetRef<T>& asset, const char* field) {
    if (!asset) throw DiError(std::string("the field '") + field + "' names no asset");
    builder.RegisterInstance<T>(*asset);
}

// A component on a new copy of a template, made on first use. The copy is injected before it wakes.
template <class T>
void RegisterTemplateComponent(ContainerBuilder& builder, engine::World& world, const engine::PrefabRef& pf,
                               const char* field) {
    // Checked while registering, so an empty template field fails at once and not at the first
    // use. The factory below copies the reference but captures the world by reference, so the
    // world must outlive the container.
    if (!pf) throw DiError(std::string("the field '") + field + "' names no template");
    builder.RegisterFactory<T>(
        [&world, pf](engine::di::Container& container) -> T* {
            // Opens a batch that holds back the waking of new objects, so that Awake in the copy
            // does not run before InjectTree has filled its dependencies.
            world.BeginAwakeBatch();
            struct End {
                engine::World& w;
                // Closing the batch in a destructor covers every way out, including the DiError
                // below. On success it runs after the return value is set, so the copy wakes once
                // it is fully injected.
                ~End() { w.EndAwakeBatch(); }
            } end{world};
            engine::GameObject* copy = pf.Instantiate(world);
            T* component = copy != nullptr ? copy->GetComponentInChildren<T>(true) : nullptr;
            if (component == nullptr)
                throw DiError("the template '" + pf.path() + "' has no " + engine::di::TypeName<T>());
            engine::di::InjectTree(*copy, container);
            return component;
        },
        false);
}

}  // namespace

void LevelLifetimeScope::Describe(engine::Fields& f) {
    f.Field("levelConfig", &LevelLifetimeScope::levelConfig);
    f.Field("weaponOrderConfig", &LevelLifetimeScope::weaponOrderConfig);
    f.Field("weaponConfig", &LevelLifetimeScope::weaponConfig);
    f.Field("weaponSkinConfig", &LevelLifetimeScope::weaponSkinConfig);
    f.Field("gameData", &LevelLifetimeScope::gameData);
    f.Field("charmUnlockData", &LevelLifetimeScope::charmUnlockData);
    f.Field("missionData", &LevelLifetimeScope::missionData);
    f.Field("rewardedItemData", &LevelLifetimeScope::rewardedItemData);
    f.Field("pfUIManager", &LevelLifetimeScope::pfUIManager);
    f.Field("pfUIRoot", &LevelLifetimeScope::pfUIRoot);
}

// Written out field by field: a new asset field has to be added here as well as in Describe, or
// copies would hold an empty reference.
LevelLifetimeScope::LevelLifetimeScope(const LevelLifetimeScope& other)
    : engine::di::LifetimeScope(other),
      levelConfig(other.levelConfig),
      weaponOrderConfig(other.weaponOrderConfig),
      weaponConfig(other.weaponConfig),
      weaponSkinConfig(other.weaponSkinConfig),
      gameData(other.gameData),
      charmUnlockData(other.charmUnlockData),
      missionData(other.missionData),
      rewardedItemData(other.rewardedItemData),
      pfUIManager(other.pfUIManager),
      pfUIRoot(other.pfUIRoot) {}

// Registration order is deliberate in places, such as the buses first and the trace right behind
// them. An exception from RegisterAsset or RegisterTemplateComponent leaves the rest unregistered.
void LevelLifetimeScope::Configure(ContainerBuilder& builder) {
    builder.Register<Signals::GameSignals>();
    builder.Register<Signals::UISignals>();
    // Made right after the buses, so its lines come before those of whatever an event sets off.
    if (engine::Trace::Enabled()) builder.Register<Signals::BusTrace>();
    // Its constructor takes the weapon order config and the game data, which are registered
    // further down, so this order is not the order of dependencies.
    builder.Register<Data::GameDataModel>();
    builder.RegisterEntryPoint<GameEntry>();
    RegisterTemplateComponent<UI::UIManager>(builder, world(), pfUIManager, "pfUIManager");
    RegisterTemplateComponent<UI::UIRoot>(builder, world(), pfUIRoot, "pfUIRoot");
    // The scene's managers that others ask for, in the order their systems list them.
    builder.RegisterComponentInHierarchy<Player::PlayerPositionController>();
    builder.RegisterComponentInHierarchy<Player::PlayerCameraController>();
    builder.RegisterComponentInHierarchy<Player::PlayerHealthController>();
    builder.RegisterComponentInHierarchy<Manager::CharmManager>();
    builder.RegisterComponentInHierarchy<Target::AdaptiveDifficultyManager>();
    builder.RegisterComponentInHierarchy<Tutorial::TutorialManager>();
    builder.RegisterComponentInHierarchy<Manager::FortuneWheelMechanic>();
    builder.RegisterComponentInHierarchy<Manager::LevelEndForceUpgradeManager>();
    builder.RegisterComponentInHierarchy<Weapon::PlayerGunController>();
    builder.RegisterComponentInHierarchy<Level::LevelRoot>();
    builder.RegisterComponentInHierarchy<Weapon::PlayerTapHit>();
    builder.RegisterComponentInHierarchy<Manager::CurrencyManager>();
    // The gun controller is registered a second time under the tap-hit interface, so receivers of
    // taps can be asked for without naming the concrete class.
    builder.RegisterComponentInHierarchy<Weapon::PlayerGunController>().As<Weapon::IPlayerTapHitReceiver>();
    builder.RegisterComponentInHierarchy<Projectile::ProjectileHandler>().As<Projectile::IProjectileHandler>();
    // Ticking sticky bombs of an earlier scene are gone with it.
    Projectile::StickyBomb::soundSourcesPresent = 0;
    RegisterAsset(builder, levelConfig, "levelConfig");
    RegisterAsset(builder, gameData, "gameData");
    RegisterAsset(builder, charmUnlockData, "charmUnlockData");
    RegisterAsset(builder, missionData, "missionData");
    RegisterAsset(builder, rewardedItemData, "rewardedItemData");
    RegisterAsset(builder, weaponOrderConfig, "weaponOrderConfig");
    RegisterAsset(builder, weaponConfig, "weaponConfig");
    // The one optional asset: without it the type is simply not registered, while the assets above
    // throw.
    if (weaponSkinConfig) builder.RegisterInstance<Config::WeaponSkinConfig>(*weaponSkinConfig);
}

void LevelLifetimeScope::Awake() {
    engine::World& w = world();
    // The flag is static, so the tween capacity is set by the first level scene of the process and
    // later ones skip it.
    if (!s_hasSetTweenCapacity) {
        w.GetSystem<engine::TweenSystem>().SetCapacity(kTweenCapacity, kSequenceCapacity);
        s_hasSetTweenCapacity = true;
    }
    // Attach must precede ClearPauseKeys, which applies a time scale to the attached world. The
    // keys are static, so those left by an earlier scene would otherwise keep this one paused.
    GameSpeed::Attach(&w);
    GameSpeed::ClearPauseKeys();

    // The scope's own object first, then the three roots in their fixed order.
    autoInjectRoots = {gameObject().name};
    if (Build()) {
        // A scope placed under a parent is not itself a scene root, so it is injected explicitly
        // here.
        if (gameObject().parent() != nullptr) InjectGameObject(gameObject());
        engine::Scene* scene = gameObject().scene();
        for (const char* name : kInjectedRoots) {
            engine::GameObject* root = scene != nullptr ? scene->FindRoot(name) : nullptr;
            // A missing root, or a missing scene, is logged and skipped, so the remaining roots
            // still get their injection.
            if (root == nullptr) {
                engine::Debug::LogError("LevelLifetimeScope '" + gameObject().name +
                                        "': the scene has no root '" + name + "'");
                continue;
            }
            InjectGameObject(*root);
        }
    }

    // Independent of Build: the reload needs only these four assets, and is left out as a whole if
    // one is missing.
    if (gameData && charmUnlockData && missionData && rewardedItemData) {
        Data::DataAssets assets{gameData.shared(), charmUnlockData.shared(), rewardedItemData.shared(),
                                missionData.shared()};
        assets.ReloadAll();
    }

    w.GetSystem<engine::Input>().multiTouchEnabled = false;
    engine::Application::targetFrameRate = kTargetFrameRate;
    // The table is static. Emptying it in Awake comes before GameManager's Start, which spawns the
    // panels of this scene.
    UI::BasePanel::ClearPanelTable();
    // ClearPauseKeys alone does not guarantee 1: a slow motion still pending from before makes
    // CheckTimeScale return early, and a leftover upgrade flag gives 0.1.
    w.time.SetTimeScale(1);
}

void LevelLifetimeScope::Start() {
    // Must come first, so that the two reads below find stored values.
    Util::PlayerPrefsHelper::EnsureSoundAndVibrationKeys();
    engine::Haptics::SetEnabled(Util::PlayerPrefsHelper::GetVibration() != 0);
    // The meaning is inverted: a stored 0 for sound sets pause to true.
    engine::AudioListener::pause = Util::PlayerPrefsHelper::GetSoundActive() == 0;
    // The base Start comes last, so sound and vibration are already set for whatever it starts.
    engine::di::LifetimeScope::Start();
}

void LevelLifetimeScope::OnDestroy() {
    engine::di::LifetimeScope::OnDestroy();
    // Detaches only if GameSpeed still drives this world; if another world has attached meanwhile,
    // its control must stay.
    if (GameSpeed::world() == &world()) GameSpeed::Attach(nullptr);
}

}  // namespace Manager
