#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/input/Rect.h"
#include "engine/serial/TypeNames.h"

namespace engine {

class Fields;

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;
class Selectable;

/// A Transform that is also a rectangle laid out inside its parent's rectangle.
///
/// The anchors (0..1 of the parent's rect) give a reference box in the parent; the rect's size is that
/// box's size plus sizeDelta, and the pivot (0..1 of the own rect) sits at anchoredPosition from the
/// box's pivot-weighted point. localPosition.xy always equals that point, so layout is exact at once:
/// changing a rect re-lays its children immediately, and moving the transform (position, tweens) rewrites
/// anchoredPosition. Inside a screen-space canvas world coordinates are screen pixels.
///
/// Re-parenting with worldPositionStays keeps the world position (anchoredPosition is re-derived); with
/// worldPositionStays false, and in copies made by Instantiate, anchoredPosition is kept and the element
/// lands where its anchors say in the new parent.
class RectTransform : public Transform {
public:
    PRIMAL_COMPONENT(RectTransform);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    enum class Axis { Horizontal, Vertical };

    RectTransform() = default;
    RectTransform(const RectTransform& other);

    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 anchoredPosition() const { return _anchoredPosition; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    /// Lower-left corner relative to the lower-left anchor.
    glm::vec2 offsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    /// Upper-right corner relative to the upper-right anchor.
    glm::vec2 offsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2{1} - _pivot); }

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    /// Keeps anchoredPosition: the rect moves around the pivot point.
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    /// Makes the rect `size` units wide or tall whatever the anchors' spread.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The rectangle in local space: x, y is the lower-left corner relative to the pivot.
    Rect rect() const { return _rect; }
    /// Lower-left, upper-left, upper-right, lower-right.
    void GetLocalCorners(glm::vec3 (&corners)[4]) const;
    void GetWorldCorners(glm::vec3 (&corners)[4]) const;

    /// For screen-space canvases (world = screen pixels): the local point under a screen point, found
    /// along the view axis. False when the rect is seen edge-on.
    bool ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    /// The UI components of this object that the UI system reads every frame; each sets itself here
    /// while enabled, so a frame's walk over the tree needs no component search.
    struct Parts {
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        Selectable* selectable = nullptr;
        RectMask2D* mask = nullptr;
        Canvas* canvas = nullptr;
    };
    const Parts& parts() const { return _parts; }
    Parts& mutableParts() { return _parts; }

    /// The object's RectTransform, or null when it has a plain Transform.
    static RectTransform* Of(const GameObject& go);
    /// The object's RectTransform, replacing a plain Transform when needed (UI components call this).
    static RectTransform& Ensure(GameObject& go);

protected:
    void OnTransformChanged() override;

private:
    Rect ParentRect() const;
    /// Re-derives the anchor point and rect from the parent's rect; keepAnchored moves the transform to
    /// the anchored position, otherwise anchoredPosition follows the transform.
    void Relayout(const Rect& parentRect, bool keepAnchored);
    void Relayout(bool keepAnchored) { Relayout(ParentRect(), keepAnchored); }
    void ApplyLocal(glm::vec2 local);
    void ChildrenFollow();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0};
    glm::vec2 _sizeDelta{100, 100};

    // Derived from the parent's rect; kept current by Relayout.
    Rect _rect{-50, -50, 100, 100};
    glm::vec2 _anchorPoint{0};
    glm::vec2 _lastLocal{0};
    const Transform* _knownParent = nullptr;
    bool _attached = false;
    bool _applying = false;
    /// A copy made by Instantiate: the pose copied from the original must not overwrite anchoredPosition.
    bool _cloneFixup = false;
    glm::vec2 _cloneLocal{0};

    Parts _parts;
};

}  // namespace engine
