/*
 * Swings two door leaves with rotation tweens and switches the collider to match. Open and Close
 * are guarded by isOpen, which changes when the swing starts, not when it ends. Scene events reach
 * both through InvokeSceneAction. A leaf or collider that is not set is skipped, and the rest of
 * the door still works.
 */
#include "src/level/Door.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"

namespace Level {

void Door::Describe(engine::Fields& f) {
    f.Field("doorCollider", &Door::doorCollider);
    f.Field("doorLeft", &Door::doorLeft);
    f.Field("doorRight", &Door::doorRight);
    f.Field("animDuration", &Door::animDuration);
    f.Field("ease", &Door::ease);
}

void Door::OnAfterLoad() {
    const auto& children = gameObject().children();
    // Child order decides which leaf is which: swapping the first two children swaps the swing
    // directions. With a single child only the left leaf is filled.
    if (!doorLeft && children.size() > 0) doorLeft = &children[0]->transform();
    if (!doorRight && children.size() > 1) doorRight = &children[1]->transform();
}

void Door::Open() {
    if (isOpen) return;
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    // The leaves turn in opposite directions, -90 degrees for the right and 90 for the left, so
    // they part to the same side.
    if (engine::Transform* right = doorRight.Get())
        tweens.LocalRotate(*right, glm::vec3(0, -90, 0), animDuration).SetEase(ease);
    if (engine::Transform* left = doorLeft.Get())
        tweens.LocalRotate(*left, glm::vec3(0, 90, 0), animDuration).SetEase(ease);
    // The way is free as soon as the swing starts, before the leaves have finished turning.
    if (engine::Collider* collider = doorCollider.Get()) collider->SetEnabled(false);
    isOpen = true;
}

void Door::Close() {
    if (!isOpen) return;
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    // Both leaves return to zero local rotation, so the shut pose has to be authored with zero
    // rotation.
    if (engine::Transform* right = doorRight.Get()) tweens.LocalRotate(*right, glm::vec3(0), animDuration).SetEase(ease);
    if (engine::Transform* left = doorLeft.Get()) tweens.LocalRotate(*left, glm::vec3(0), animDuration).SetEase(ease);
    // The collider blocks again from the start of the closing swing, while the leaves are still
    // moving.
    if (engine::Collider* collider = doorCollider.Get()) collider->SetEnabled(true);
    isOpen = false;
}

void Door::InvokeSceneAction(std::string_view action) {
    // Names must match exactly, including case; any other name is logged and leaves the door as it
    // is.
    if (action == "Open")
        Open();
    else if (action == "Close")
        Close();
    else
        engine::Debug::LogError("Door '" + gameObject().name + "': no action '" + std::string(action) + "'");
}

}  // namespace Level
