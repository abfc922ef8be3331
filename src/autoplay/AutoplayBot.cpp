/*
 * Plays by injecting one finger's presses, moves and lifts. Each Update picks one course, in this
 * order: wait out an advertisement, finish a UI tap, go for a level-end button or the tap-to-play
 * hint, stay still while paused, or else aim and fire. DriveUi and DriveAim decide when to press;
 * Down, Move and Up alone touch the input system and keep _finger and _fingerAt in step with it.
 * Aiming starts afresh each frame from FindTarget, while _rhythm stays fixed from one press to the
 * next.
 */
#include "src/autoplay/AutoplayBot.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIScreenPoint.h"
#include "engine/ui/UISystem.h"
#include "src/core/LevelLifetimeScope.h"
#include "src/core/TimeScaleChecker.h"
#include "src/levelend/FailPanel.h"
#include "src/levelend/SuccessPanel.h"
#include "src/progression/GameDataModel.h"
#include "src/target/BaseEntity.h"
#include "src/target/DamageableBodyPiece.h"
#include "src/ui/BasePanel.h"

namespace Autoplay {
namespace {

// Where a person looks for a target's head: the centre of the head piece's collider, else of its body.
glm::vec3 HeadPoint(const Target::BaseEntity& entity) {
    for (const Target::DamageableBodyPiece* piece :
         entity.gameObject().GetComponentsInChildren<Target::DamageableBodyPiece>()) {
        if (piece->bodyPiece != Target::BodyPiece::HEAD) continue;
        const engine::Transform& at = piece->transform();
        if (const auto* collider = piece->gameObject().GetComponent<engine::Collider>())
            return at.TransformPoint(collider->center);
        // A head piece without a collider of its own still counts, at its transform's position.
        return at.position();
    }
    // No head (a crate): the middle of its body, not the point it stands on.
    if (const auto* collider = entity.gameObject().GetComponentInChildren<engine::Collider>())
        return collider->transform().TransformPoint(collider->center);
    return entity.transform().position();
}

bool Alive(const Target::BaseEntity& entity) {
    return !entity.isDead && entity.enabled() && entity.gameObject().activeInHierarchy() &&
           !entity.IsDestroyPending();
}

// A button a person can press now: shown and interactable; its screen centre.
std::optional<glm::vec2> Pressable(engine::World& world, const engine::Button* button) {
    if (button == nullptr || !button->gameObject().activeInHierarchy() || !button->IsInteractable())
        return std::nullopt;
    const engine::RectTransform* rect = engine::RectTransform::Of(button->gameObject());
    if (rect == nullptr) return std::nullopt;
    return engine::UIScreenPoint::Centre(world, *rect);
}

}  // namespace

void AutoplayBot::AddTo(engine::Scene& scene) {
    scene.CreateGameObject("AutoplayBot").AddComponent<AutoplayBot>();
}

// Lifts a finger that is still down, since no further Update would release it.
void AutoplayBot::OnDisable() {
    Up();
}

// The two sources are looked up separately, so setting just one of them still takes the other from
// the level scope. An empty order or an index outside it also gives DESERT_EAGLE: with three
// weapons in the order, indices 0 to 2 are valid and 3 falls back.
Weapon::WeaponKey AutoplayBot::CurrentWeapon() {
    Data::GameData* game = gameData;
    Config::WeaponOrderConfig* order = weaponOrderConfig;
    if (game == nullptr || order == nullptr) {
        if (auto* scope = world().FindObjectOfType<Manager::LevelLifetimeScope>()) {
            if (game == nullptr) game = scope->gameData.get();
            if (order == nullptr) order = scope->weaponOrderConfig.get();
        }
    }
    if (game == nullptr || order == nullptr || order->defaultWeaponOrder.empty())
        return Weapon::WeaponKey::DESERT_EAGLE;
    const int index = Data::GameDataModel(*order, *game).currentWeapon();
    if (index < 0 || index >= int(order->defaultWeaponOrder.size())) return Weapon::WeaponKey::DESERT_EAGLE;
    return order->defaultWeaponOrder[std::size_t(index)];
}

std::optional<AutoplayBot::Aim> AutoplayBot::FindTarget() {
    engine::World& w = world();
    const engine::Camera* camera = engine::Camera::main(w);
    if (camera == nullptr) return std::nullopt;
    const engine::Screen& screen = w.GetSystem<engine::Input>().screen();
    engine::UISystem& ui = w.GetSystem<engine::UISystem>();
    const glm::vec3 eye = camera->transform().position();
    std::optional<Aim> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (Target::BaseEntity* entity : w.FindObjectsOfType<Target::BaseEntity>()) {
        if (!Alive(*entity)) continue;
        const glm::vec3 head = HeadPoint(*entity);
        const glm::vec3 onScreen = camera->WorldToScreenPoint(head);
        // Depth is tested before x and y, because a point behind the camera can still project to
        // coordinates inside the screen.
        if (onScreen.z <= camera->nearClipPlane) continue;
        if (onScreen.x < 0 || onScreen.y < 0 || onScreen.x > float(screen.width()) ||
            onScreen.y > float(screen.height()))
            continue;
        // A head behind a button or panel cannot be pressed: the press would go to the UI.
        const engine::Graphic* over = ui.Raycast(glm::vec2(onScreen));
        // A graphic marked as backgroundTarget does not count as cover, so the head behind it
        // stays a valid target.
        if (over != nullptr && !over->backgroundTarget) continue;
        const float distance = glm::distance(eye, head);
        // Strictly less, so of two heads at equal distance the one found first is kept.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = Aim{entity, glm::vec2(onScreen)};
        }
    }
    return best;
}

// Success panels are searched before fail panels, and the first button that can be pressed wins.
std::optional<glm::vec2> AutoplayBot::LevelEndButton() {
    engine::World& w = world();
    for (const UI::SuccessPanel* panel : w.FindObjectsOfType<UI::SuccessPanel>())
        if (auto point = Pressable(w, panel->nextButton.Get())) return point;
    for (const UI::FailPanel* panel : w.FindObjectsOfType<UI::FailPanel>())
        if (auto point = Pressable(w, panel->tryAgainButton.Get())) return point;
    return std::nullopt;
}

// The hint has no button to find here, so the press goes to the centre of the panel's own
// rectangle; a panel without one is passed over.
std::optional<glm::vec2> AutoplayBot::TapToPlay() {
    engine::World& w = world();
    for (const UI::BasePanel* panel : w.FindObjectsOfType<UI::BasePanel>()) {
        if (panel->panelKey != UI::PanelKey::TAP_TO_PLAY_PANEL) continue;
        if (const engine::RectTransform* rect = engine::RectTransform::Of(panel->gameObject()))
            return engine::UIScreenPoint::Centre(w, *rect);
    }
    return std::nullopt;
}

// An unset advertisementVisible hook counts as no advertisement.
bool AutoplayBot::AdvertisementShowing() const {
    return Manager::TimeScaleChecker::advertisementVisible && Manager::TimeScaleChecker::advertisementVisible();
}

bool AutoplayBot::Paused() const {
    return time().timeScale() <= 0;
}

void AutoplayBot::Update() {
    const float realDelta = time().unscaledDeltaTime;
    // Runs before the early returns, so the cooldown also elapses behind an advertisement and
    // while paused.
    _uiCooldown -= realDelta;
    // Nothing is pressed through an advertisement: the finger lifts and waits until it is gone.
    if (AdvertisementShowing()) {
        Up();
        _uiSeenFor = 0;
        return;
    }
    // A tap on the UI lasts one frame: down, then up where it went down.
    if (_finger == Finger::OnUi) {
        // _uiSeenFor is kept here: if the same panel stays up, only the cooldown delays the next
        // tap, 0.6 s by default and not 0.4 s more for reading.
        Up();
        _uiCooldown = uiCooldownSeconds;
        return;
    }
    std::optional<glm::vec2> ui = LevelEndButton();
    // Level-end buttons are pressed even at time scale 0, but the hint only while game time runs.
    if (!ui && !Paused()) ui = TapToPlay();
    if (ui) {
        _uiSeenFor += realDelta;
        DriveUi(*ui, _uiSeenFor >= readPanelSeconds);
        return;
    }
    _uiSeenFor = 0;
    if (Paused()) {
        Up();
        return;
    }
    DriveAim(realDelta, time().deltaTime);
}

// An aiming finger is lifted at once, before the panel may be pressed, so firing stops as soon as
// a panel shows. Update has already ended any UI tap, so the finger is up when Down is reached.
void AutoplayBot::DriveUi(glm::vec2 point, bool readyToPress) {
    if (_finger == Finger::Aiming) Up();
    if (!readyToPress || _uiCooldown > 0) return;
    Down(point, Finger::OnUi);
}

void AutoplayBot::DriveAim(float realDelta, float gameDelta) {
    std::optional<Aim> aim = FindTarget();
    if (_finger == Finger::Aiming) {
        // With a 0.05 s tap and 20 ms frames the sum goes 0.02, 0.04, 0.06, so the finger lifts on
        // the third frame after the press.
        _heldFor += _rhythm.clock == RhythmClock::Game ? gameDelta : realDelta;
        bool release = _heldFor >= _rhythm.holdSeconds;
        // A held gun lets go once its target is down; a bow or charge gun swings on to the next one.
        const bool targetGone = !aim || !_pressTarget || _pressTarget.Get() != aim->entity;
        if (targetGone && (_rhythm.pattern == PressPattern::Hold || _rhythm.pattern == PressPattern::Taps))
            release = true;
        if (release) {
            Up();
            _gapLeft = _rhythm.gapSeconds;
            return;
        }
        // Only Draw and Charge get here without a target; the finger then rests where it was until
        // the hold is over.
        if (aim) {
            _pressTarget = aim->entity;
            Move(aim->screen);
        }
        return;
    }
    // The gap is measured in real time whichever clock the hold used, and the frame that uses it
    // up still returns, so the press comes on a later frame.
    if (_gapLeft > 0) {
        _gapLeft -= realDelta;
        return;
    }
    if (!aim) return;
    // Read only at a press, so a weapon change during a hold takes effect with the next press.
    _rhythm = FireRhythms::For(CurrentWeapon());
    _heldFor = 0;
    _pressTarget = aim->entity;
    Down(aim->screen, Finger::Aiming);
}

// Expects the finger to be up. Taps on the UI count as presses too.
void AutoplayBot::Down(glm::vec2 point, Finger as) {
    world().GetSystem<engine::Input>().InjectPointerDown(fingerId, point);
    _finger = as;
    _fingerAt = point;
    ++_pressCount;
}

void AutoplayBot::Move(glm::vec2 point) {
    // Steps under half a pixel are dropped. _fingerAt keeps the last point sent, so slow drift
    // adds up until it is large enough to send.
    if (glm::distance(point, _fingerAt) < 0.5f) return;
    world().GetSystem<engine::Input>().InjectPointerMove(fingerId, point);
    _fingerAt = point;
}

// Does nothing when the finger is already up, so callers may repeat it every frame. The lift is
// sent at the last injected point, without a jump.
void AutoplayBot::Up() {
    if (_finger == Finger::Up) return;
    world().GetSystem<engine::Input>().InjectPointerUp(fingerId, _fingerAt);
    _finger = Finger::Up;
    _pressTarget = nullptr;
}

}  // namespace Autoplay
