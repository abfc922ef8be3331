/*
 * Chooses the game's time scale from static state: pause keys first, then the upgrade slow-down,
 * then normal speed. Changes to the keys or the flag go through CheckTimeScale, which holds back
 * while a head-shot slow motion is pending.
 */
#include "src/core/GameSpeed.h"

#include "engine/core/World.h"

namespace Manager {

engine::World* GameSpeed::s_world = nullptr;
// std::less<> lets find take a string_view without building a string.
std::set<std::string, std::less<>> GameSpeed::s_pauseKeys;
bool GameSpeed::s_upgradeScreenSlowDown = false;
double GameSpeed::s_headShotSlowMoCloseTime = 0;
engine::Event<> GameSpeed::OnGameSpeedChanged;

void GameSpeed::Attach(engine::World* world) {
    s_world = world;
}

double GameSpeed::Now() {
    return s_world ? s_world->time.realtimeSinceStartup : 0.0;
}

void GameSpeed::Apply(float scale) {
    if (s_world == nullptr) return;
    s_world->time.SetTimeScale(scale);
    // Scaling the step with time keeps the physics rate per real second: at 0.2 the step is 0.004.
    s_world->time.fixedDeltaTime = scale * kFixedStep;
}

void GameSpeed::AddPauseKey(std::string_view key) {
    // A key is held once however often it is added, so one removal releases it.
    if (s_pauseKeys.find(key) != s_pauseKeys.end()) return;
    s_pauseKeys.emplace(key);
    CheckTimeScale();
}

void GameSpeed::RemovePauseKey(std::string_view key) {
    auto it = s_pauseKeys.find(key);
    if (it == s_pauseKeys.end()) return;
    s_pauseKeys.erase(it);
    CheckTimeScale();
}

void GameSpeed::ClearPauseKeys() {
    s_pauseKeys.clear();
    CheckTimeScale();
}

bool GameSpeed::HasPauseKey(std::string_view key) {
    return s_pauseKeys.find(key) != s_pauseKeys.end();
}

void GameSpeed::UpgradePanelSpeed(bool isActive) {
    s_upgradeScreenSlowDown = isActive;
    CheckTimeScale();
}

void GameSpeed::HeadShotSlowMo() {
    Apply(kSlowMoScale);
    // Measured in real time; 0.35 s of game time at scale 0.2 would last 1.75 s.
    s_headShotSlowMoCloseTime = Now() + kSlowMoSeconds;
    // A close time of exactly 0 means "none"; keep a running slow motion distinguishable at start-up.
    if (s_headShotSlowMoCloseTime == 0) s_headShotSlowMoCloseTime = 1e-9;
}

void GameSpeed::HeadshotSlowMoTick(bool restoreSpeed) {
    if (s_headShotSlowMoCloseTime == 0 || Now() < s_headShotSlowMoCloseTime) return;
    s_headShotSlowMoCloseTime = 0;
    if (restoreSpeed) NormalSpeed();
}

void GameSpeed::NormalSpeed() {
    Apply(1);
}

void GameSpeed::CheckTimeScale() {
    if (s_headShotSlowMoCloseTime != 0) return;  // the slow motion wins until it ends
    const float scale = !s_pauseKeys.empty() ? 0.f : s_upgradeScreenSlowDown ? kUpgradeScale : 1.f;
    Apply(scale);
    OnGameSpeedChanged.Invoke();
}

}  // namespace Manager
