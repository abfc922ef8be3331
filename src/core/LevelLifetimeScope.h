#pragma once
#include "engine/di/LifetimeScope.h"
#include "engine/serial/AssetRef.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}
namespace Config {
class LevelConfig;
class WeaponOrderConfig;
class WeaponConfig;
class WeaponSkinConfig;
}  // namespace Config
namespace Data {
class GameData;
class CharmUnlockData;
class MissionData;
class RewardedItemData;
}  // namespace Data

namespace Manager {

/// The composition root of a level scene (on its own root object, first in the scene): registers the
/// buses, the data and config assets, the panel manager and UI root (made from their templates), the
/// scene's managers; injects every component under "LevelRoot", "PlayerRoot" and "ManagersRoot"; then
/// applies the run's settings, reloads the saved data and the sound and haptics preferences. Everything
/// it made goes with the scene.
class LevelLifetimeScope : public engine::di::LifetimeScope {
public:
    PRIMAL_COMPONENT(LevelLifetimeScope);
    static void Describe(engine::Fields& f);

    /// The roots injected after the scope's own object, in this order.
    static constexpr const char* kInjectedRoots[] = {"LevelRoot", "PlayerRoot", "ManagersRoot"};
    static constexpr std::size_t kTweenCapacity = 512;
    static constexpr std::size_t kSequenceCapacity = 16;
    static constexpr int kTargetFrameRate = 60;

    LevelLifetimeScope() = default;
    LevelLifetimeScope(const LevelLifetimeScope& other);

    engine::AssetRef<Config::LevelConfig> levelConfig;
    engine::AssetRef<Config::WeaponOrderConfig> weaponOrderConfig;
    /// Per-level part stats of every weapon.
    engine::AssetRef<Config::WeaponConfig> weaponConfig;
    /// The weapon looks; optional (weapons then keep their authored look).
    engine::AssetRef<Config::WeaponSkinConfig> weaponSkinConfig;
    engine::AssetRef<Data::GameData> gameData;
    engine::AssetRef<Data::CharmUnlockData> charmUnlockData;
    engine::AssetRef<Data::MissionData> missionData;
    engine::AssetRef<Data::RewardedItemData> rewardedItemData;
    /// Templates of the panel manager and of the UI canvas with its layers.
    engine::PrefabRef pfUIManager;
    engine::PrefabRef pfUIRoot;

    /// The tween capacity has been reserved in this process (once per run, not per scene).
    static inline bool s_hasSetTweenCapacity = false;

    void Configure(engine::di::ContainerBuilder& builder) override;
    /// The level scene's start, in order: tween capacity (once), pause keys cleared, build and inject,
    /// saved data reloaded, input and frame rate, no panel open, time scale 1.
    void Awake() override;
    /// Sound and haptics preferences, then the entry points (StartGame).
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Manager
