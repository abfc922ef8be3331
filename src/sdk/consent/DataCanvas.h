#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "src/sdk/consent/ConsentListener.h"

namespace engine {
class World;
}

namespace Quillora {

class DataPermissionPanel;

/// The consent screen's canvas ("DataCanvas"), built in code: a root canvas kept across scenes holding
/// the screen ("Panel", with the four pages) and, beside it, the warning banner ("Warning").
class DataCanvas {
public:
    /// Drawn above the game's panels.
    static constexpr int sortingOrder = 1000;

    /// Builds the canvas with every field of the panel set; the panel has run its set-up and is hidden.
    static DataPermissionPanel& Build(engine::World& world, engine::Ref<ConsentListener> listener = {});
    /// What the ad wrapper's DisplayConsentScreen does: builds the canvas on first use (kept in `canvas`),
    /// shows the screen and opens `pageNumber`. A given listener replaces the panel's.
    static DataPermissionPanel& Display(engine::World& world, engine::Ref<engine::GameObject>& canvas,
                                        int pageNumber, engine::Ref<ConsentListener> listener = {});
};

}  // namespace Quillora
