#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/Rect.h"
#include "engine/serial/TypeNames.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Fields;

class RectTransform;

/// Scrolls a content rectangle inside a viewport by dragging. With Clamped movement the content never
/// leaves a gap inside the viewport: it stops at its edges, and content smaller than the viewport sits at
/// its top (vertical) or left (horizontal). Screen-space canvases only; no inertia.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    PRIMAL_COMPONENT(ScrollRect);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    enum class MovementType { Unrestricted, Clamped };

    ScrollRect() = default;
    /// A copy is not being dragged.
    ScrollRect(const ScrollRect& other)
        : Component(other),
          content(other.content),
          viewport(other.viewport),
          horizontal(other.horizontal),
          vertical(other.vertical),
          movementType(other.movementType),
          onValueChanged(other.onValueChanged) {}

    Ref<RectTransform> content;
    /// The visible window; this object's rect when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    /// Raised with normalizedPosition whenever the content moves.
    Event<glm::vec2> onValueChanged;

    /// 0..1 per axis: x 0 shows the left edge, 1 the right; y 0 shows the bottom, 1 the top.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    bool isDragging() const { return _dragging; }

    void Awake() override;
    /// Keeps the content in bounds when it or the viewport changes size.
    void LateUpdate() override;
    void OnDisable() override;

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    RectTransform* Viewport() const;
    /// The content's bounding box in the viewport's local space.
    Rect ContentBounds(const RectTransform& view, const RectTransform& content) const;
    /// Moves the content by a vector given in the viewport's local space.
    void MoveContent(const RectTransform& view, RectTransform& content, glm::vec2 viewDelta);
    /// The vector that brings the content back in bounds (viewport space).
    glm::vec2 ClampOffset(const RectTransform& view, const RectTransform& content) const;
    void Notify();

    bool _dragging = false;
    glm::vec2 _pointerStart{0};
    glm::vec2 _contentStart{0};
    glm::vec2 _lastNotified{-1};
};

}  // namespace engine
