/*
 * Reacts to the events of a level scene by spawning and clearing panels, starting the level and
 * adjusting difficulty. Init receives the collaborators and subscribes the handlers, Start builds
 * the opening UI, and from then on control arrives through the two signal buses. Whether the level
 * has started is asked of the level root each time, not stored here. Init must run before the
 * other methods, because several use _gameData and _gameSignals without a check.
 */
#include "src/core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "src/core/ABHelper.h"
#include "src/level/BasicStageRoot.h"
#include "src/level/LevelRoot.h"
#include "src/progression/GameData.h"
#include "src/progression/LevelManager.h"
#include "src/target/AdaptiveDifficultyManager.h"
#include "src/ui/UIManager.h"

namespace Manager {

using UI::PanelKey;

void GameManager::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &GameManager::Init);
}

void GameManager::Init(UI::UIManager& uiManager, Signals::GameSignals& gameSignals,
                       Signals::UISignals& uiSignals, Level::LevelRoot& levelRoot, Data::GameData& gameData,
                       Target::AdaptiveDifficultyManager& adaptiveDifficultyManager) {
    // A repeated Init must leave the old buses first. Once the pointers below are overwritten, the
    // old subscriptions could no longer be removed.
    if (_gameSignals != nullptr) Subscribe(false);
    _uiManager = &uiManager;
    _gameSignals = &gameSignals;
    _uiSignals = &uiSignals;
    _levelRoot = &levelRoot;
    _gameData = &gameData;
    _adaptiveDifficultyManager = &adaptiveDifficultyManager;
    Subscribe(true);
}

// One list serves both directions, so a handler added here is also removed on teardown. Both bus
// pointers must be set; Init assigns them together, which is why callers test only _gameSignals.
void GameManager::Subscribe(bool add) {
    Signals::GameSignals& g = *_gameSignals;
    Signals::UISignals& u = *_uiSignals;
    // Both parameters are auto because the slots carry different argument types, so each bind call
    // instantiates its own version.
    auto bind = [this, add](auto& slot, auto method) {
        if (add) {
            slot.Add(this, method);
        } else {
            slot.Remove(this, method);
        }
    };
    bind(g.OnFireRequestDown, &GameManager::OnFireRequestDown);
    bind(g.OnPlayerTapPlay, &GameManager::OnPlayerTapPlay);
    bind(g.OnMeteorFired, &GameManager::OnRewardedMeteor);
    bind(g.OnFlashBombFired, &GameManager::OnRewardedFlashBomb);
    bind(g.OnLevelStarted, &GameManager::OnLevelStarted);
    bind(g.OnStageStarted, &GameManager::OnStageStarted);
    bind(g.OnLastEnemyKilledLevel, &GameManager::OnLastEnemyKilledLevel);
    bind(g.OnLevelSucceed, &GameManager::OnLevelSucceed);
    bind(g.OnLevelFailed, &GameManager::OnLevelFailed);
    bind(g.OnFailRewardedRecoverSuccess, &GameManager::OnFailRewardedRecoverSuccess);
    bind(g.OnPlayerWeaponEvolved, &GameManager::OnPlayerWeaponEvolved);
    bind(u.OnPanelOpened, &GameManager::OnPanelOpened);
    bind(u.OnPanelClosed, &GameManager::OnPanelClosed);
}

void GameManager::OnDestroy() {
    // Null means Init never ran or teardown is already done, so there is nothing to remove.
    if (_gameSignals == nullptr) return;
    Subscribe(false);
    _gameSignals = nullptr;
    _uiSignals = nullptr;
}

void GameManager::Start() {
    // Not injected: the scene's scope failed to build and has said why; there is no game to run.
    if (_gameData == nullptr) return;
    SpawnMainUI();
    CheckForRewardedUpgradePopUpLevelStart();
}

// Returns false when the level root is gone, so callers then behave as they do before the start.
bool GameManager::LevelStarted() const {
    const Level::LevelRoot* root = _levelRoot.Get();
    return root != nullptr && root->hasLevelStarted();
}

// The stored counter starts at 0 for the first level. A value of 8 gives false; 9, the tenth
// level, gives true if balloonMechanic is 1.
bool GameManager::BalloonButtonDue() const {
    return _gameData->currentLevel > 8 && ABHelper::balloonMechanic == 1;
}

void GameManager::StartLevel() {
    _gameSignals->StartLevel.Invoke();
}

// A press is turned into OnPlayerTapPlay instead of starting the level directly. This object's own
// OnPlayerTapPlay handler hears that event and raises StartLevel, and other listeners learn of the
// tap too. If something else started the level first, the handler stays subscribed but returns at
// once.
void GameManager::OnFireRequestDown(glm::vec3) {
    if (LevelStarted()) return;
    _gameSignals->OnPlayerTapPlay.Invoke();
    // Only the first press starts the level; the rest of the scene's presses are the weapon's.
    _gameSignals->OnFireRequestDown.Remove(this, &GameManager::OnFireRequestDown);
}

void GameManager::OnPlayerTapPlay() {
    if (!LevelStarted()) StartLevel();
}

// A meteor fired before the first press also starts the level, without raising OnPlayerTapPlay.
void GameManager::OnRewardedMeteor() {
    if (!LevelStarted()) StartLevel();
}

void GameManager::OnRewardedFlashBomb() {
    if (!LevelStarted()) StartLevel();
}

// Removes the panels that belong to the waiting phase; ammo, currency, health bar and the other
// combat panels from SpawnMainUI stay.
void GameManager::OnLevelStarted() {
    UI::UIManager* manager = _uiManager.Get();
    if (manager == nullptr) return;
    UI::UIManager& ui = *manager;
    ui.ClearPanel(PanelKey::MISSION_PANEL);
    ui.ClearPanel(PanelKey::CHARM_PANEL);
    ui.ClearPanel(PanelKey::MONEY_EXCHANGE_PANEL);
    ui.ClearPanel(PanelKey::TAP_TO_PLAY_PANEL);
    if (BalloonButtonDue()) ui.ClearPanel(PanelKey::BALLOON_BUTTON_PANEL);
}

void GameManager::OnStageStarted(Level::BaseStage*, const std::vector<Target::BaseEntity*>*) {
    CheckForRewardedUpgradePopUp();
}

void GameManager::OnLastEnemyKilledLevel() {
    if (UI::UIManager* ui = _uiManager.Get()) ui->ClearPanel(PanelKey::PAUSE_PANEL);
}

void GameManager::OnLevelSucceed() {
    LevelSuccessUI();
}

void GameManager::OnLevelFailed() {}

// Undoes the fail screen and eases the difficulty by 2. Each half runs on its own, so a missing UI
// manager does not stop the easing.
void GameManager::OnFailRewardedRecoverSuccess() {
    if (UI::UIManager* ui = _uiManager.Get()) ui->ClearPanel(PanelKey::FAIL_PANEL);
    if (Target::AdaptiveDifficultyManager* difficulty = _adaptiveDifficultyManager.Get())
        difficulty->EaseDifficulty(2);
}

void GameManager::OnPlayerWeaponEvolved(Weapon::WeaponKey) {
    if (Target::AdaptiveDifficultyManager* difficulty = _adaptiveDifficultyManager.Get())
        difficulty->ResetDifficulty();
}

// Before the level starts, SpawnMainUI has already put these side panels on screen, so only
// openings during play bring them back.
void GameManager::OnPanelOpened(PanelKey key) {
    if (!LevelStarted()) return;
    UI::UIManager* manager = _uiManager.Get();
    if (manager == nullptr) return;
    UI::UIManager& ui = *manager;
    if (key == PanelKey::WEAPON_UPGRADE_PANEL) {
        ui.SpawnPanel(PanelKey::MONEY_EXCHANGE_PANEL);
    } else if (key == PanelKey::PAUSE_PANEL) {
        ui.SpawnPanel(PanelKey::CHARM_PANEL);
        ui.SpawnPanel(PanelKey::MISSION_PANEL);
        ui.SpawnPanel(PanelKey::MONEY_EXCHANGE_PANEL);
        if (BalloonButtonDue()) ui.SpawnPanel(PanelKey::BALLOON_BUTTON_PANEL);
    }
}

// Mirror of OnPanelOpened: both must name the same side panels for each key, or one would stay
// behind after its screen closes.
void GameManager::OnPanelClosed(PanelKey key) {
    if (!LevelStarted()) return;
    UI::UIManager* manager = _uiManager.Get();
    if (manager == nullptr) return;
    UI::UIManager& ui = *manager;
    if (key == PanelKey::WEAPON_UPGRADE_PANEL) {
        ui.ClearPanel(PanelKey::MONEY_EXCHANGE_PANEL);
    } else if (key == PanelKey::PAUSE_PANEL) {
        ui.ClearPanel(PanelKey::CHARM_PANEL);
        ui.ClearPanel(PanelKey::MISSION_PANEL);
        ui.ClearPanel(PanelKey::MONEY_EXCHANGE_PANEL);
        if (BalloonButtonDue()) ui.ClearPanel(PanelKey::BALLOON_BUTTON_PANEL);
    }
}

void GameManager::SpawnMainUI() {
    UI::UIManager* manager = _uiManager.Get();
    if (manager == nullptr) return;
    UI::UIManager& ui = *manager;
    for (PanelKey key :
         {PanelKey::AMMO_PANEL, PanelKey::CURRENCY_PANEL, PanelKey::LEVEL_PROGRESS_PANEL,
          PanelKey::WEAPON_UPGRADE_PANEL, PanelKey::UPGRADE_BUTTON_PANEL, PanelKey::COMBO_PANEL,
          PanelKey::CHARM_PANEL, PanelKey::MISSION_PANEL, PanelKey::MONEY_EXCHANGE_PANEL,
          PanelKey::CURRENCY_STAR_PANEL, PanelKey::CROSS_HAIR_CONTROL_GROUP_A})
        ui.SpawnPanel(key);
    const Level::LevelRoot* root = _levelRoot.Get();
    // The tap prompt appears only when stage 0 is a BasicStageRoot. dynamic_cast turns a null
    // stage into null, so a level without a first stage simply gets no prompt.
    if (root != nullptr && dynamic_cast<const Level::BasicStageRoot*>(root->GetStage(0)) != nullptr)
        ui.SpawnPanel(PanelKey::TAP_TO_PLAY_PANEL);
    for (PanelKey key : {PanelKey::HEALTH_BAR_PANEL, PanelKey::EVOLVE_PANEL, PanelKey::PAUSE_PANEL,
                         PanelKey::EXTRA_MONEY_REWARDED_BUTTON_PANEL, PanelKey::METEOR_REWARDED_BUTTON_PANEL})
        ui.SpawnPanel(key);
    // The very first level hides the upgrade button: it exists, but the player cannot see it yet.
    if (_gameData->currentLevel == 0)
        if (engine::GameObject* button = ui.GetPanelByKey(PanelKey::UPGRADE_BUTTON_PANEL))
            button->SetActive(false);
    if (BalloonButtonDue()) ui.SpawnPanel(PanelKey::BALLOON_BUTTON_PANEL);
}

// With the muzzle part, index 1, still at 0, counters 7, 14 and 21 qualify while 8 does not. The
// test for more than 6 is needed because 0 % 7 is also 0.
bool GameManager::RewardedUpgradeDue() const {
    const int level = _gameData->currentLevel;
    const int muzzle = _gameData->activatedWeaponParts[1];
    return level > 6 && level % 7 == 0 && muzzle == 0;
}

// Takes the case where the last level was failed; CheckForRewardedUpgradePopUp takes the opposite
// case, so for one value of the flag only one of them can offer the pop-up.
void GameManager::CheckForRewardedUpgradePopUpLevelStart() {
    if (RewardedUpgradeDue() && LevelManager::temp_isLastLevelFail)
        if (UI::UIManager* ui = _uiManager.Get())
            ui->SpawnPanel(PanelKey::REWARDED_UPGRADE_WEAPON_POPUP_PANEL);
}

void GameManager::CheckForRewardedUpgradePopUp() {
    const Level::LevelRoot* root = _levelRoot.Get();
    // Stage indices start at 0, so 1 is the second stage. The root must already have advanced its
    // index when OnStageStarted is raised.
    if (root == nullptr || root->currentStage() != 1) return;
    if (RewardedUpgradeDue() && !LevelManager::temp_isLastLevelFail)
        if (UI::UIManager* ui = _uiManager.Get())
            ui->SpawnPanel(PanelKey::REWARDED_UPGRADE_WEAPON_POPUP_PANEL);
}

void GameManager::LevelSuccessUI() {
    UI::UIManager* manager = _uiManager.Get();
    if (manager == nullptr) return;
    UI::UIManager& ui = *manager;
    // Clearing comes first because the charm, mission and currency panels are also in the list
    // below; clearing afterwards would remove the new ones.
    ui.ClearAllPanels();
    for (PanelKey key :
         {PanelKey::SUCCESS_PANEL, PanelKey::CHARM_PANEL, PanelKey::MISSION_PANEL,
          PanelKey::MONEY_EXCHANGE_PANEL, PanelKey::CURRENCY_STAR_PANEL, PanelKey::CURRENCY_PANEL})
        ui.SpawnPanel(key);
    if (BalloonButtonDue()) ui.SpawnPanel(PanelKey::BALLOON_BUTTON_PANEL);
}

}  // namespace Manager
