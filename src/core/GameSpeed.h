#pragma once
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {
class World;
}

namespace Manager {

/// The only owner of the time scale (the full-screen advertisement aside): 0 while any pause key is held,
/// 0.1 with the upgrade screen open, 0.2 during the head-shot slow motion, else 1. Process-wide.
class GameSpeed {
public:
    /// The world whose time scale is driven (set when a world starts; cleared when it goes).
    static void Attach(engine::World* world);
    static engine::World* world() { return s_world; }

    static void AddPauseKey(std::string_view key);
    static void RemovePauseKey(std::string_view key);
    static void ClearPauseKeys();
    static bool HasPauseKey(std::string_view key);
    static const std::set<std::string, std::less<>>& pauseKeys() { return s_pauseKeys; }
    static void CheckTime() { CheckTimeScale(); }
    static void UpgradePanelSpeed(bool isActive);
    /// Time scale 0.2 for 0.35 s of real time.
    static void HeadShotSlowMo();
    /// Ends a head-shot slow motion whose time is up; `restoreSpeed` false leaves the time scale alone
    /// (a full-screen advertisement froze the game meanwhile and restores it itself).
    static void HeadshotSlowMoTick(bool restoreSpeed = true);
    /// Time scale 1 and the normal fixed step; raises nothing.
    static void NormalSpeed();
    static bool IsSlowMotion() { return s_headShotSlowMoCloseTime != 0; }

    /// Raised after every time-scale decision of CheckTimeScale.
    static engine::Event<> OnGameSpeedChanged;

    static constexpr float kFixedStep = 0.02f;
    static constexpr float kUpgradeScale = 0.1f;
    static constexpr float kSlowMoScale = 0.2f;
    static constexpr float kSlowMoSeconds = 0.35f;

private:
    static void CheckTimeScale();
    static void Apply(float scale);
    static double Now();

    static engine::World* s_world;
    static std::set<std::string, std::less<>> s_pauseKeys;
    static bool s_upgradeScreenSlowDown;
    /// Real time at which the slow motion ends; 0 when none runs.
    static double s_headShotSlowMoCloseTime;
};

}  // namespace Manager
