/*
 * Keeps a rectangle's layout values and its transform's local position in step, in both
 * directions. Setters store a value and, once attached, Relayout derives the anchor point and rect
 * from the parent's rect, moves the transform through ApplyLocal and passes a changed rect down to
 * the children. Movement from outside arrives in OnTransformChanged, which rewrites the anchored
 * position instead. _lastLocal holds the position last seen or applied, and _applying keeps the
 * class's own moves from being read as outside ones.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <typeinfo>

#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"

namespace engine {

// The attachment state, known parent and parts keep their defaults, so the copy lays itself out
// when first attached and does not point at the original's components.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      _anchorMin(other._anchorMin),
      _anchorMax(other._anchorMax),
      _pivot(other._pivot),
      _anchoredPosition(other._anchoredPosition),
      _sizeDelta(other._sizeDelta),
      _rect(other._rect),
      _cloneFixup(true),
      _cloneLocal(glm::vec2(other.localPosition())) {}

RectTransform* RectTransform::Of(const GameObject& go) {
    Transform& t = go.transform();
    // The exact type is by far the common case and much cheaper to test than a dynamic_cast.
    if (typeid(t) == typeid(RectTransform)) return static_cast<RectTransform*>(&t);
    return dynamic_cast<RectTransform*>(&t);
}

RectTransform& RectTransform::Ensure(GameObject& go) {
    if (RectTransform* rt = Of(go)) return *rt;
    return go.AddComponent<RectTransform>();
}

Rect RectTransform::ParentRect() const {
    const auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->_rect : Rect{};
}

void RectTransform::ApplyLocal(glm::vec2 local) {
    // Recorded before the early return, so it is right even when the transform already sits there.
    _lastLocal = local;
    const glm::vec3 current = localPosition();
    if (current.x == local.x && current.y == local.y) return;
    _applying = true;
    SetLocalPosition({local, current.z});
    _applying = false;
}

void RectTransform::Relayout(const Rect& parentRect, bool keepAnchored) {
    const glm::vec2 parentMin = parentRect.min();
    const glm::vec2 parentSize = parentRect.size();
    // Along x, a parent rect from 0 to 800 with anchors 0.25 and 0.75 gives a box starting at 200,
    // 400 wide; pivot 0.5 puts the anchor point at 400. A sizeDelta of -20 then makes the rect 380
    // wide, starting at -190.
    const glm::vec2 boxMin = parentMin + parentSize * _anchorMin;
    const glm::vec2 boxSize = parentSize * (_anchorMax - _anchorMin);
    _anchorPoint = boxMin + boxSize * _pivot;
    const glm::vec2 size = boxSize + _sizeDelta;
    const Rect rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};

    if (keepAnchored) {
        ApplyLocal(_anchorPoint + _anchoredPosition);
    } else {
        _lastLocal = glm::vec2(localPosition());
        _anchoredPosition = _lastLocal - _anchorPoint;
    }
    // Children are laid out from this rect alone, so the recursion stops where it stays the same,
    // as when only the position changes.
    if (rect != _rect) {
        _rect = rect;
        ChildrenFollow();
    }
}

void RectTransform::ChildrenFollow() {
    if (!_attached) return;
    for (auto& child : gameObject().children()) {
        auto* rt = dynamic_cast<RectTransform*>(&child->transform());
        if (rt != nullptr && rt->_attached) rt->Relayout(_rect, true);
    }
}

void RectTransform::OnTransformChanged() {
    if (_applying) return;
    const Transform* p = parent();
    const glm::vec2 local = glm::vec2(localPosition());
    if (!_attached || p != _knownParent) {
        // First attachment or a new parent. A kept local position means "keep my local values" (a copy
        // being set up, or SetParent without worldPositionStays); a changed one means the world pose stays.
        const bool keepAnchored = !_attached || _cloneFixup || local == _lastLocal;
        // Set before Relayout, because ChildrenFollow does nothing while the element is
        // unattached.
        _attached = true;
        _knownParent = p;
        Relayout(keepAnchored);
        return;
    }
    if (_cloneFixup && local == _cloneLocal) {
        // Instantiate copies the original's pose after the components: re-anchor in the new parent.
        _cloneFixup = false;
        Relayout(true);
        return;
    }
    if (local != _lastLocal) {
        _cloneFixup = false;
        _lastLocal = local;
        _anchoredPosition = local - _anchorPoint;
    }
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    SetAnchors(v, _anchorMax);
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    SetAnchors(_anchorMin, v);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    // An explicit set ends the clone state even when the value is unchanged, so a later move is
    // not taken for the copied pose.
    _cloneFixup = false;
    if (min == _anchorMin && max == _anchorMax) return;
    _anchorMin = min;
    _anchorMax = max;
    if (_attached) Relayout(true);
}

void RectTransform::SetPivot(glm::vec2 v) {
    _cloneFixup = false;
    if (v == _pivot) return;
    _pivot = v;
    if (_attached) Relayout(true);
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    _cloneFixup = false;
    _anchoredPosition = v;
    if (_attached) ApplyLocal(_anchorPoint + v);
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    _cloneFixup = false;
    if (v == _sizeDelta) return;
    _sizeDelta = v;
    if (_attached) Relayout(true);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, raising
    // the offset by 10 shrinks the size by 10 and shifts the position by 5, so offsetMax stays the
    // same.
    const glm::vec2 offset = v - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2{1} - _pivot);
    _cloneFixup = false;
    if (_attached) Relayout(true);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    // The mirror case: the position shifts by the pivot's share of the growth, which leaves
    // offsetMin unchanged.
    const glm::vec2 offset = v - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    _cloneFixup = false;
    if (_attached) Relayout(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const float parentSize = ParentRect().size()[i];
    glm::vec2 delta = _sizeDelta;
    // In a parent 800 wide with anchors 0 and 1, a size of 300 needs a sizeDelta of 300 - 800 =
    // -500.
    delta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::GetLocalCorners(glm::vec3 (&corners)[4]) const {
    corners[0] = {_rect.xMin(), _rect.yMin(), 0};
    corners[1] = {_rect.xMin(), _rect.yMax(), 0};
    corners[2] = {_rect.xMax(), _rect.yMax(), 0};
    corners[3] = {_rect.xMax(), _rect.yMin(), 0};
}

void RectTransform::GetWorldCorners(glm::vec3 (&corners)[4]) const {
    GetLocalCorners(corners);
    const glm::mat4& m = localToWorldMatrix();
    for (auto& c : corners) c = glm::vec3(m * glm::vec4(c, 1));
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
    const glm::mat4& m = localToWorldMatrix();
    const glm::vec3 origin = glm::vec3(m[3]);
    const glm::vec3 normal = glm::cross(glm::vec3(m[0]), glm::vec3(m[1]));
    // A normal with almost no z means the plane runs along the ray, and the division below would
    // blow up. The threshold scales with the normal's length; the tiny addend also rejects a zero
    // normal, as from a zero scale.
    if (std::abs(normal.z) < 1e-6f * (glm::length(normal) + 1e-30f)) return false;
    // The ray runs along +z through (screen, 0); intersect it with the rect's plane.
    const glm::vec3 start{screen, 0};
    const float t = glm::dot(origin - start, normal) / normal.z;
    const glm::vec3 hit = start + glm::vec3{0, 0, t};
    local = glm::vec2(InverseTransformPoint(hit));
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenPointToLocal(screen, local) && _rect.Contains(local);
}

}  // namespace engine
