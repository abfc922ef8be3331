#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EaseNames.h"
#include "src/level/SceneEvent.h"

namespace engine {
class Collider;
class Fields;
class Transform;
}  // namespace engine

namespace Level {

/// A two-leaf door that swings open (leaves to ∓90° about the vertical axis) and shut; its collider
/// blocks only while it is shut. Scene events call it with the actions "Open" and "Close".
class Door : public engine::Component, public ISceneAction {
public:
    PRIMAL_COMPONENT(Door);
    static void Describe(engine::Fields& f);

    engine::Ref<engine::Collider> doorCollider;
    /// The leaves; the object's first and second child when left empty.
    engine::Ref<engine::Transform> doorLeft;
    engine::Ref<engine::Transform> doorRight;
    /// Seconds of one swing.
    float animDuration = 1;
    engine::Ease ease = engine::Ease::OutQuad;
    bool isOpen = false;

    void OnAfterLoad();
    void Open();
    void Close();
    void InvokeSceneAction(std::string_view action) override;
};

}  // namespace Level
