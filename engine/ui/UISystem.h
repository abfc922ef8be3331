#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class SafeArea;

/// Lays out the canvases, routes pointer events to UI elements and produces the draw list. Obtain it
/// with world.GetSystem<UISystem>() (UI components do so themselves).
///
/// Each frame, in the input phase, it walks the enabled canvases (ascending sortingOrder, then enable
/// order; within a canvas parents before children, siblings in order, so later means on top) and sends
/// each finger's events to the topmost raycast target under it: enter/exit, down, up, click, move, drag.
/// A press therefore reaches at most one element; the game's touch surface, a background target, only
/// gets presses that hit nothing else. After LateUpdate it walks the canvases again and writes the draw
/// list; drawList() remakes it when something changed afterwards (destroys at the end of the frame).
class UISystem final : public WorldSystem {
public:
    explicit UISystem(World& world);

    Input& input() const { return *_input; }

    /// Routes this frame's pointer events (runs after Input's OnInput: this system creates Input first).
    void OnInput() override;
    /// Lays out and writes the draw list.
    void OnAfterLateUpdate() override;
    void OnGameObjectDestroyed(GameObject&) override { MarkChanged(); }

    /// Fits the screen-space canvases (CanvasScaler) and SafeArea fitters to the Screen. Everything else
    /// lays itself out as it changes, so after this every RectTransform's rect and corners are current.
    void UpdateLayout();

    /// The visible elements, back to front, for the renderer.
    const UIDrawList& drawList();

    struct RaycastHit {
        Graphic* graphic = nullptr;
        GameObject* gameObject = nullptr;
        int sortingOrder = 0;
        bool background = false;
    };
    /// The topmost raycast target under a screen point; background targets only when nothing else is
    /// there. Null over nothing.
    Graphic* Raycast(glm::vec2 screen);
    /// Every raycast target under the point, topmost first, background targets last; `out` is cleared.
    void RaycastAll(glm::vec2 screen, std::vector<RaycastHit>& out);

    /// The finger's position, as last routed, is over a raycast target other than a background target.
    /// For a finger that lifted this frame it answers for the release point.
    bool IsPointerOverUI(int pointerId) const;
    /// Some finger (or the hovering mouse) is over the UI.
    bool IsPointerOverUI() const;

    /// Pixels a press must travel before it becomes a drag.
    float dragThreshold = 10;
    /// The renderer's real font metrics; empty uses Text's approximate metric.
    GlyphAdvance glyphAdvance;
    /// World to clip space of the camera that shows world-space canvases; without it they are drawn from
    /// their world corners and take no presses.
    void SetWorldCamera(const glm::mat4& viewProjection) { _worldCamera = viewProjection; }
    void ClearWorldCamera() { _worldCamera.reset(); }

    // Called by the UI components.
    void MarkChanged() { _targetsStale = _drawStale = true; }
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddSafeArea(SafeArea& area);
    void RemoveSafeArea(SafeArea& area);

private:
    struct Target {
        Graphic* graphic = nullptr;
        GameObject* gameObject = nullptr;
        glm::vec2 corners[4]{};
        Rect bounds;
        Rect clip;
        int sortingOrder = 0;
        bool background = false;
    };
    struct Walk {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        Rect clip;
    };
    struct PointerState {
        int id = -1;
        bool inUse = false;
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        bool overUI = false;
        glm::vec2 position{0};
        glm::vec2 pressPosition{0};
        glm::vec2 delta{0};
        Ref<GameObject> press;
        Ref<GameObject> drag;
        std::vector<Ref<GameObject>> hovered;
    };

    void Rebuild(bool withDrawList);
    void EnsureTargets();
    void Visit(GameObject& go, const Walk& inherited, const Canvas& canvas, bool withDrawList);
    /// Screen corners of a rect in a canvas; false when they cannot be known (behind the camera).
    bool ScreenCorners(const RectTransform& rt, const Canvas& canvas, glm::vec2 (&screen)[4],
                       glm::vec3 (&world)[4]) const;
    const Target* HitTest(glm::vec2 screen, bool background) const;
    const Target* TopTarget(glm::vec2 screen) const;

    PointerState& StateFor(int id);
    PointerEventData MakeData(const PointerState& p, GameObject* hit) const;
    GameObject* Locate(PointerState& p, glm::vec2 position);
    void Press(PointerState& p, glm::vec2 position);
    void Move(PointerState& p, glm::vec2 position, glm::vec2 delta);
    void Release(PointerState& p, glm::vec2 position, bool canceled);
    void Hover(PointerState& p, GameObject* target);
    void ExitAll(PointerState& p);

    World& _world;
    Input* _input;
    std::vector<Canvas*> _canvases;
    std::vector<Canvas*> _order;
    std::vector<SafeArea*> _safeAreas;
    std::uint64_t _canvasSequence = 0;

    std::vector<Target> _targets;
    UIDrawList _drawList;
    long _targetsFrame = -1;
    long _drawFrame = -1;
    bool _targetsStale = true;
    bool _drawStale = true;

    std::vector<PointerState> _pointers;
    std::vector<GameObject*> _chain;
    std::optional<glm::mat4> _worldCamera;
};

}  // namespace engine
