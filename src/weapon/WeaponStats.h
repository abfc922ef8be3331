#pragma once
#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"

namespace engine {
class Fields;
}

namespace Weapon {

/// A weapon's firing numbers, set on its template. Each weapon instance owns its copy: the active
/// magazine and launcher parts overwrite the two capacities.
struct WeaponStats {
    /// After every shot that does not empty the magazine the weapon cocks its bolt.
    bool isBoltAction = false;
    /// Fires while the press is held.
    bool isAutomatic = false;
    /// Seconds of game time between two shots.
    float fireCooldown = 0.3f;
    /// Normal shots per magazine.
    int baseMagazineCapacity = 6;
    /// Launcher rockets per magazine.
    int launcherCapacity = 0;
    /// Seconds of the reload.
    float reloadTime = 1;
    /// Seconds of the bolt action.
    float boltActionCockTime = 0.5f;
    /// Recoil punch of the local position (world units).
    glm::vec3 directionalKnockBack{0, 0, -0.1f};
    float directionalKnockBackDuration = 0.15f;
    int directionalKnockBackVibrato = 2;
    /// 0..1: how far the punch swings back past its start.
    float directionalKnockBackElasticity = 0.5f;
    engine::Ease directionalKnockBackEase = engine::Ease::OutQuad;
    /// Recoil rotation in degrees about the weapon's own axes.
    glm::vec3 rotationalKnockBack{-8, 0, 0};
    float rotationalKnockBackDuration = 0.05f;
    engine::Ease rotationalKnockBackEase = engine::Ease::OutQuad;
    /// Seconds of the return to the rest rotation.
    float rotationalRecoveryDuration = 0.2f;
    engine::Ease rotationalRecoveryEase = engine::Ease::OutQuad;
    /// Seconds between a shot and its bolt action.
    float boltActionCockDelay = 0.1f;

    /// Shots of a full magazine: normal shots and rockets.
    int magazineCapacity() const { return baseMagazineCapacity + launcherCapacity; }
    /// Every this many shots one is a rocket; 0 without a launcher.
    int rocketAmmoInterval() const;

    static void Describe(engine::Fields& f);
};

}  // namespace Weapon
