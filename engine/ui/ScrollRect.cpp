/*
 * Turns drags into changes of the content's anchored position, measuring in the viewport's local
 * space so that both rectangles can be compared directly. A drag stores its starting point, and
 * each later move is computed afresh from that start and then clamped. Outside a drag, LateUpdate
 * applies the same clamp. These paths end in Notify, which raises the event only when the
 * normalized position differs from the one last sent.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollRect::Awake() {
    RectTransform::Ensure(gameObject());
}

RectTransform* ScrollRect::Viewport() const {
    RectTransform* v = viewport.Get();
    return v != nullptr ? v : RectTransform::Of(gameObject());
}

Rect ScrollRect::ContentBounds(const RectTransform& view, const RectTransform& c) const {
    glm::vec3 corners[4];
    c.GetWorldCorners(corners);
    // The box starts inverted, so the first corner sets both ends. Four corners are needed because
    // a rotated content can have its extremes at any of them.
    glm::vec2 lo{INFINITY}, hi{-INFINITY};
    for (auto& w : corners) {
        const glm::vec2 p = glm::vec2(view.InverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

void ScrollRect::MoveContent(const RectTransform& view, RectTransform& c, glm::vec2 viewDelta) {
    if (viewDelta == glm::vec2{0}) return;
    // The delta goes from viewport space through world space into the space of the content's
    // parent, where the anchored position is changed. Without this, a parent scaled differently
    // from the viewport would make the content move faster or slower than the pointer.
    glm::vec3 delta = view.TransformVector({viewDelta, 0});
    if (Transform* p = c.parent()) delta = p->InverseTransformVector(delta);
    c.SetAnchoredPosition(c.anchoredPosition() + glm::vec2(delta));
}

glm::vec2 ScrollRect::ClampOffset(const RectTransform& view, const RectTransform& c) const {
    const Rect v = view.rect();
    const Rect b = ContentBounds(view, c);
    glm::vec2 offset{0};
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        const float vMin = v.min()[axis], vMax = v.max()[axis];
        const float bMin = b.min()[axis], bMax = b.max()[axis];
        if (bMax - bMin <= vMax - vMin) {
            // For a vertical view of 0..100 and content at 20..70, the offset is 100 - 70 = 30,
            // which puts the content's top at the view's top.
            offset[axis] = axis == 0 ? vMin - bMin : vMax - bMax;  // left / top aligned
        } else if (bMin > vMin) {
            // Content larger than the view can leave a gap on one side only. With a view of 0..100
            // and content at 10..210, the offset is -10.
            offset[axis] = vMin - bMin;
        } else if (bMax < vMax) {
            offset[axis] = vMax - bMax;
        }
    }
    return offset;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    const RectTransform* view = Viewport();
    const RectTransform* c = content.Get();
    if (view == nullptr || c == nullptr) return {0, 0};
    const Rect v = view->rect();
    const Rect b = ContentBounds(*view, *c);
    glm::vec2 n{0};
    for (int axis = 0; axis < 2; ++axis) {
        const float range = b.size()[axis] - v.size()[axis];
        if (range <= 1e-4f) {
            // Content that fits has no range to divide by, so it reports left and top, the same
            // alignment ClampOffset gives it.
            n[axis] = axis == 0 ? 0.f : 1.f;
            continue;
        }
        // With a view of 0..100 and content at -50..250, the range is 200 and the result is 50 /
        // 200 = 0.25.
        n[axis] = (v.min()[axis] - b.min()[axis]) / range;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    RectTransform* view = Viewport();
    RectTransform* c = content.Get();
    if (view == nullptr || c == nullptr) return;
    const Rect v = view->rect();
    const Rect b = ContentBounds(*view, *c);
    glm::vec2 delta{0};
    for (int axis = 0; axis < 2; ++axis) {
        const float range = b.size()[axis] - v.size()[axis];
        if (range <= 0) continue;
        const float t = std::clamp(position[axis], 0.f, 1.f);
        // Inverts the formula of normalizedPosition: 0.25 of a range of 200 puts the content's
        // lower edge at -50 for a view that starts at 0.
        const float wantedMin = v.min()[axis] - t * range;
        delta[axis] = wantedMin - b.min()[axis];
    }
    MoveContent(*view, *c, delta);
    Notify();
}

void ScrollRect::Notify() {
    const glm::vec2 n = normalizedPosition();
    if (n == _lastNotified) return;
    // Stored before the event is raised, so a handler that moves the content again is compared
    // with the value it was just given.
    _lastNotified = n;
    onValueChanged.Invoke(n);
}

void ScrollRect::LateUpdate() {
    // OnDrag clamps for itself, so a running drag is left alone here.
    if (_dragging || movementType != MovementType::Clamped) return;
    RectTransform* view = Viewport();
    RectTransform* c = content.Get();
    if (view == nullptr || c == nullptr) return;
    const glm::vec2 offset = ClampOffset(*view, *c);
    // The tolerance keeps rounding leftovers from nudging the content every frame.
    if (std::abs(offset.x) < 1e-3f && std::abs(offset.y) < 1e-3f) return;
    MoveContent(*view, *c, offset);
    Notify();
}

void ScrollRect::OnDisable() {
    _dragging = false;
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    RectTransform* view = Viewport();
    RectTransform* c = content.Get();
    if (view == nullptr || c == nullptr) return;
    // From the press point, not the point where the threshold was crossed: the content stays under the
    // finger.
    if (!view->ScreenPointToLocal(data.pressPosition, _pointerStart)) return;
    _contentStart = c->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!_dragging) return;
    RectTransform* view = Viewport();
    RectTransform* c = content.Get();
    if (view == nullptr || c == nullptr) return;
    glm::vec2 local;
    if (!view->ScreenPointToLocal(data.position, local)) return;
    glm::vec2 pointerDelta = local - _pointerStart;
    if (!horizontal) pointerDelta.x = 0;
    if (!vertical) pointerDelta.y = 0;
    // Restart from where the drag began so rounding does not accumulate.
    c->SetAnchoredPosition(_contentStart);
    MoveContent(*view, *c, pointerDelta);
    // The offset is measured after the pointer movement has been applied, so these two moves can't
    // be swapped or merged without computing the new bounds first.
    if (movementType == MovementType::Clamped) MoveContent(*view, *c, ClampOffset(*view, *c));
    Notify();
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    _dragging = false;
}

}  // namespace engine
