/*
 * Turns the canvas trees into two flat lists, raycast targets and draw items, and routes pointer
 * events with the first. Rebuild refreshes the layout, sorts the root canvases and lets Visit
 * recurse through each tree, so both lists run back to front and hit tests read the targets from
 * the end. OnInput rebuilds the targets, then drives Press, Move, Release and Hover on a
 * PointerState kept per finger between frames. Handlers may change the tree midway, so lookups go
 * through EnsureTargets, which rebuilds after MarkChanged or when the frame count has moved on.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

template <class H>
bool HasHandler(const GameObject& go) {
    for (auto& c : go.components())
        if (c->enabled() && !c->IsDestroyPending() && dynamic_cast<H*>(c.get()) != nullptr) return true;
    return false;
}

/// The object itself or its nearest parent with an enabled handler of the kind.
template <class H>
GameObject* FindHandler(GameObject* go) {
    for (; go != nullptr; go = go->parent())
        if (go->activeInHierarchy() && !go->IsDestroyPending() && HasHandler<H>(*go)) return go;
    return nullptr;
}

/// Calls every enabled handler of the kind on the object (index loop: a handler may add components).
template <class H, class F>
void Execute(GameObject* go, F&& call) {
    if (go == nullptr || !go->activeInHierarchy() || go->IsDestroyPending()) return;
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->enabled() || c->IsDestroyPending()) continue;
        if (H* h = dynamic_cast<H*>(c)) {
            call(*h);
            // A handler may switch its own object off; the handlers after it on that object are
            // then skipped.
            if (!go->activeInHierarchy()) return;
        }
    }
}

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Inside a convex quad of either winding (edges included); false for a degenerate one.
bool InQuad(const glm::vec2 (&c)[4], glm::vec2 p) {
    // Each cross product tells on which side of an edge p lies. With corners (0,0), (0,1), (1,1),
    // (1,0) and p = (2, 0.5) the first edge gives -2 and the third +1, so the signs differ and p
    // is outside. Zero, a point on the edge's line, sets neither flag.
    bool negative = false, positive = false;
    for (int i = 0; i < 4; ++i) {
        const float s = Cross(c[(i + 1) % 4] - c[i], p - c[i]);
        negative |= s < 0;
        positive |= s > 0;
    }
    if (negative && positive) return false;
    // The diagonals' cross product is twice the signed area. A quad collapsed to a point gives
    // zero for all four edges and would otherwise contain every p.
    return Cross(c[2] - c[0], c[3] - c[1]) != 0;
}

// Takes the extremes of all four corners because a rotated rect has no fixed lowest one; (10,20),
// (10,60), (50,60), (50,20) give x 10, y 20, width 40, height 40.
Rect Bounds(const glm::vec2 (&c)[4]) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Edges count as inside, so an empty clip at the origin would still accept (0, 0); Visit therefore
// makes no target under an empty clip.
bool ClipContains(const Rect& clip, glm::vec2 p) {
    return p.x >= clip.xMin() && p.x <= clip.xMax() && p.y >= clip.yMin() && p.y <= clip.yMax();
}

}  // namespace

UISystem::UISystem(World& world) : _world(world), _input(&world.GetSystem<Input>()) {
    _canvases.reserve(16);
    _order.reserve(16);
    _targets.reserve(256);
    _pointers.reserve(8);
    _chain.reserve(32);
}

// ---- registration -------------------------------------------------------------------------------

void UISystem::AddCanvas(Canvas& canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) {
        // Numbered only on joining the list, so a canvas that is removed and added again sorts
        // above others of equal sortingOrder, while adding a listed one keeps its place.
        canvas._sequence = ++_canvasSequence;
        _canvases.push_back(&canvas);
    }
    MarkChanged();
}

void UISystem::RemoveCanvas(Canvas& canvas) {
    std::erase(_canvases, &canvas);
    MarkChanged();
}

void UISystem::AddSafeArea(SafeArea& area) {
    if (std::find(_safeAreas.begin(), _safeAreas.end(), &area) == _safeAreas.end())
        _safeAreas.push_back(&area);
    MarkChanged();
}

void UISystem::RemoveSafeArea(SafeArea& area) {
    std::erase(_safeAreas, &area);
}

// ---- layout -------------------------------------------------------------------------------------

void UISystem::UpdateLayout() {
    const Screen& screen = _input->screen();
    const glm::vec2 size{float(screen.width()), float(screen.height())};
    for (std::size_t i = 0; i < _canvases.size(); ++i) {
        Canvas& canvas = *_canvases[i];
        if (canvas.renderMode == RenderMode::WorldSpace || !canvas.isRootCanvas()) continue;
        const CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>();
        float scale =
            scaler != nullptr && scaler->enabled() ? scaler->ComputeScaleFactor(size) : canvas.scaleFactor;
        // Written as !(scale > 0) so that NaN is caught along with zero and negatives; the
        // division below needs a finite positive scale.
        if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
        canvas._appliedScale = scale;
        RectTransform& rt = canvas.rectTransform();
        // Size times scale gives back the full screen: 1920x1080 at scale 2 makes a rect of
        // 960x540 units, scaled by 2 and centred on (960, 540). World units of a screen-space
        // canvas are therefore pixels, which ScreenCorners relies on.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0.5f, 0.5f});
        rt.SetSizeDelta(size / scale);
        if (rt.localScale() != glm::vec3(scale)) rt.SetLocalScale(glm::vec3(scale));
        if (rt.localRotation() != glm::quat(1, 0, 0, 0)) rt.SetLocalRotation(glm::quat(1, 0, 0, 0));
        rt.SetAnchoredPosition(size * 0.5f);
    }
    for (std::size_t i = 0; i < _safeAreas.size(); ++i)
        if (_safeAreas[i]->_appliedVersion != screen.version()) _safeAreas[i]->Apply(screen);
}

bool UISystem::ScreenCorners(const RectTransform& rt, const Canvas& canvas, glm::vec2 (&screen)[4],
                             glm::vec3 (&world)[4]) const {
    rt.GetWorldCorners(world);
    if (canvas.renderMode != RenderMode::WorldSpace) {
        for (int i = 0; i < 4; ++i) screen[i] = glm::vec2(world[i]);
        return true;
    }
    // Without a camera the corners are zeroed so that callers read defined values, and false keeps
    // the element out of the targets.
    if (!_worldCamera) {
        for (auto& s : screen) s = glm::vec2{0};
        return false;
    }
    const glm::vec2 size{float(_input->screen().width()), float(_input->screen().height())};
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 clip = *_worldCamera * glm::vec4(world[i], 1);
        // At or behind the camera plane the divide would blow up or mirror the point, so one such
        // corner makes the whole rect unknown.
        if (clip.w <= 1e-6f) return false;
        // The divide gives -1 to 1 across the view, mapped to 0 to size: x = 0.5 on a screen 800
        // pixels wide becomes 0.75 * 800 = 600.
        screen[i] = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
    }
    return true;
}

// Without withDrawList the draw flags stay as they are, so a change marked earlier still makes
// drawList() rebuild.
void UISystem::Rebuild(bool withDrawList) {
    UpdateLayout();
    _targets.clear();
    if (withDrawList) _drawList.Clear();

    _order.clear();
    // Nested canvases are left out because Visit reaches them from their root; listing them too
    // would visit them twice.
    for (Canvas* c : _canvases)
        if (c->isActiveAndEnabled() && !c->IsDestroyPending() && c->isRootCanvas()) _order.push_back(c);
    // Insertion sort: stable, and no allocation unlike std::stable_sort.
    for (std::size_t i = 1; i < _order.size(); ++i) {
        // c moves down past canvases with a higher sortingOrder, or an equal one and a later
        // sequence. Orders 5, 1, 3 become 1, 5, 3 and then 1, 3, 5.
        Canvas* c = _order[i];
        std::size_t j = i;
        for (; j > 0; --j) {
            const Canvas* o = _order[j - 1];
            if (o->sortingOrder < c->sortingOrder ||
                (o->sortingOrder == c->sortingOrder && o->_sequence < c->_sequence))
                break;
            _order[j] = _order[j - 1];
        }
        _order[j] = c;
    }

    const Screen& screen = _input->screen();
    const Rect whole{0, 0, float(screen.width()), float(screen.height())};
    // The clip starts as the whole screen, so a point outside it hits nothing even where an
    // element reaches further.
    const Walk start{1, true, true, whole};
    for (Canvas* c : _order) Visit(c->gameObject(), start, *c, withDrawList);

    _targetsFrame = _world.time.frameCount;
    _targetsStale = false;
    if (withDrawList) {
        _drawFrame = _world.time.frameCount;
        _drawStale = false;
    }
}

void UISystem::Visit(GameObject& go, const Walk& inherited, const Canvas& canvas, bool withDrawList) {
    // Working on a copy confines what a group or mask changes to this object and its descendants;
    // siblings still get the parent's values.
    Walk walk = inherited;
    if (RectTransform* rt = RectTransform::Of(go)) {
        const RectTransform::Parts& parts = rt->parts();
        if (const CanvasGroup* group = parts.group) {
            // Group alphas multiply down the tree, 0.5 inside 0.5 giving 0.25, and a false flag
            // stays false below. A group with ignoreParentGroups starts afresh from its own
            // values, but the clip is kept either way.
            if (group->ignoreParentGroups) {
                walk.alpha = group->alpha;
                walk.interactable = group->interactable;
                walk.blocksRaycasts = group->blocksRaycasts;
            } else {
                walk.alpha *= group->alpha;
                walk.interactable = walk.interactable && group->interactable;
                walk.blocksRaycasts = walk.blocksRaycasts && group->blocksRaycasts;
            }
        }
        if (parts.selectable != nullptr) parts.selectable->RefreshGroupState(walk.interactable);

        glm::vec2 screen[4];
        glm::vec3 world[4];
        bool cornersKnown = false, cornersValid = false;
        // The mask narrows the clip before the object's own graphic is handled, so that graphic is
        // clipped too. It clips to its axis-aligned bounds, even when rotated. Unknown corners
        // give an empty clip, and nothing beneath then takes presses.
        if (parts.mask != nullptr) {
            cornersValid = ScreenCorners(*rt, canvas, screen, world);
            cornersKnown = true;
            walk.clip = cornersValid ? Rect::Intersect(walk.clip, Bounds(screen)) : Rect{};
        }
        if (const Graphic* graphic = parts.graphic) {
            if (!cornersKnown) cornersValid = ScreenCorners(*rt, canvas, screen, world);
            const Rect bounds = Bounds(screen);
            const bool visibleArea = cornersValid && walk.clip.width > 0 && walk.clip.height > 0;
            // Alpha is not tested here: a fully transparent graphic still catches presses, though
            // the colour check below keeps it out of the draw list.
            if (graphic->raycastTarget && walk.blocksRaycasts && visibleArea) {
                _targets.push_back(Target{const_cast<Graphic*>(graphic),
                                          &go,
                                          {screen[0], screen[1], screen[2], screen[3]},
                                          bounds,
                                          walk.clip,
                                          canvas.sortingOrder,
                                          graphic->backgroundTarget});
            }
            const glm::vec4 color = graphic->color * graphic->tint() * glm::vec4(1, 1, 1, walk.alpha);
            // World-space items skip the screen tests because their screen corners may be unknown;
            // they also carry world corners to be drawn from.
            const bool onScreen =
                canvas.renderMode == RenderMode::WorldSpace ? true : bounds.Overlaps(walk.clip);
            if (withDrawList && color.w > 0 && onScreen &&
                (visibleArea || canvas.renderMode == RenderMode::WorldSpace)) {
                UIDrawItem& item = _drawList.Add();
                item.kind = graphic->drawKind();
                std::copy(std::begin(screen), std::end(screen), std::begin(item.corners));
                item.bounds = bounds;
                item.clip = walk.clip;
                item.worldSpace = canvas.renderMode == RenderMode::WorldSpace;
                if (item.worldSpace)
                    std::copy(std::begin(world), std::end(world), std::begin(item.worldCorners));
                item.color = color;
                const float width = rt->rect().width;
                // Corners 0 and 3 span the rect's width, so 300 screen pixels over 200 units give
                // 1.5. Zero width or unknown corners fall back to 1.
                item.pixelsPerUnit =
                    width > 0 && cornersValid ? glm::length(screen[3] - screen[0]) / width : 1.f;
                item.sortingOrder = canvas.sortingOrder;
                item.source = graphic->GetId();
                graphic->WriteDrawItem(item, _drawList);
            }
        }
    }
    // Children are added after their parent's own entries, which puts them on top. An inactive
    // child, or one awaiting destruction, drops out with its whole subtree.
    for (std::size_t i = 0; i < go.children().size(); ++i) {
        GameObject& child = *go.children()[i];
        if (child.activeSelf() && !child.IsDestroyPending()) Visit(child, walk, canvas, withDrawList);
    }
}

void UISystem::EnsureTargets() {
    // Lookups within a frame share one list until MarkChanged is called.
    if (_targetsStale || _targetsFrame != _world.time.frameCount) Rebuild(false);
}

const UIDrawList& UISystem::drawList() {
    if (_drawStale || _drawFrame != _world.time.frameCount) Rebuild(true);
    return _drawList;
}

void UISystem::OnAfterLateUpdate() {
    // Unconditional, so changes that never called MarkChanged are drawn as well.
    Rebuild(true);
}

// ---- raycasts -----------------------------------------------------------------------------------

const UISystem::Target* UISystem::HitTest(glm::vec2 p, bool background) const {
    // Runs from the end because later entries lie on top, and the first match wins. The bounds
    // test is a cheap rejection before the exact quad test that rotated rects need.
    for (std::size_t i = _targets.size(); i-- > 0;) {
        const Target& t = _targets[i];
        if (t.background != background) continue;
        if (!t.bounds.Contains(p) || !ClipContains(t.clip, p) || !InQuad(t.corners, p)) continue;
        // The frame's walk may be older than a handler's change: check what can change meanwhile.
        const Graphic& g = *t.graphic;
        if (!g.raycastTarget || !g.isActiveAndEnabled() || g.IsDestroyPending()) continue;
        return &t;
    }
    return nullptr;
}

const UISystem::Target* UISystem::TopTarget(glm::vec2 p) const {
    const Target* t = HitTest(p, false);
    return t != nullptr ? t : HitTest(p, true);
}

Graphic* UISystem::Raycast(glm::vec2 screen) {
    EnsureTargets();
    const Target* t = TopTarget(screen);
    return t ? t->graphic : nullptr;
}

void UISystem::RaycastAll(glm::vec2 screen, std::vector<RaycastHit>& out) {
    EnsureTargets();
    out.clear();
    // Two passes keep background targets last even when they lie above others. With A, B
    // (background) and C stored in that order, out receives C, A, B.
    for (bool background : {false, true}) {
        for (std::size_t i = _targets.size(); i-- > 0;) {
            const Target& t = _targets[i];
            if (t.background != background) continue;
            if (!t.bounds.Contains(screen) || !ClipContains(t.clip, screen) || !InQuad(t.corners, screen))
                continue;
            const Graphic& g = *t.graphic;
            if (!g.raycastTarget || !g.isActiveAndEnabled() || g.IsDestroyPending()) continue;
            out.push_back({t.graphic, t.gameObject, t.sortingOrder, t.background});
        }
    }
}

bool UISystem::IsPointerOverUI(int pointerId) const {
    for (const PointerState& p : _pointers)
        if (p.inUse && p.id == pointerId) return p.overUI;
    return false;
}

bool UISystem::IsPointerOverUI() const {
    for (const PointerState& p : _pointers)
        if (p.inUse && p.overUI) return true;
    return false;
}

// ---- routing ------------------------------------------------------------------------------------

UISystem::PointerState& UISystem::StateFor(int id) {
    // Prefers the live state for the id, then a retired slot, and grows the vector last. Growth
    // may move the elements, so don't keep a returned reference across another call.
    for (PointerState& p : _pointers)
        if (p.inUse && p.id == id) return p;
    for (PointerState& p : _pointers)
        if (!p.inUse) {
            auto hovered = std::move(p.hovered);  // keeps its capacity
            hovered.clear();
            p = PointerState{};
            p.id = id;
            p.inUse = true;
            p.hovered = std::move(hovered);
            return p;
        }
    PointerState& p = _pointers.emplace_back();
    p.id = id;
    p.inUse = true;
    p.hovered.reserve(16);
    return p;
}

PointerEventData UISystem::MakeData(const PointerState& p, GameObject* hit) const {
    // This is a snapshot: press, drag and dragging must be set on p before the call for handlers
    // to see them.
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.delta = p.delta;
    d.pressPosition = p.pressPosition;
    d.pointerCurrentRaycast = hit;
    d.pointerPress = p.press.Get();
    d.pointerDrag = p.drag.Get();
    d.dragging = p.dragging;
    d.eligibleForClick = p.eligibleForClick;
    return d;
}

GameObject* UISystem::Locate(PointerState& p, glm::vec2 position) {
    p.position = position;
    EnsureTargets();
    const Target* t = TopTarget(position);
    // A background target does not count as UI, yet its object is still returned so that it can
    // receive events.
    p.overUI = t != nullptr && !t->background;
    return t != nullptr ? t->gameObject : nullptr;
}

void UISystem::Hover(PointerState& p, GameObject* target) {
    // Enter and exit cover the whole parent chain. Moving from a button to its sibling in the same
    // panel sends exit to the first and enter to the second, while the panel, being in both
    // chains, hears nothing.
    _chain.clear();
    for (GameObject* g = target; g != nullptr; g = g->parent()) _chain.push_back(g);
    const PointerEventData data = MakeData(p, target);
    for (std::size_t i = 0; i < p.hovered.size();) {
        GameObject* h = p.hovered[i].Get();
        if (h != nullptr && std::find(_chain.begin(), _chain.end(), h) != _chain.end()) {
            ++i;
            continue;
        }
        // Erased before the handlers run; i stays put because the next entry has moved into this
        // place. An entry whose Get() gives null is dropped without an event.
        p.hovered.erase(p.hovered.begin() + std::ptrdiff_t(i));
        if (h != nullptr)
            Execute<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    }
    for (GameObject* g : _chain) {
        const bool known =
            std::any_of(p.hovered.begin(), p.hovered.end(), [g](const Ref<GameObject>& r) { return r == g; });
        if (known) continue;
        p.hovered.emplace_back(g);
        Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    }
}

void UISystem::ExitAll(PointerState& p) {
    Hover(p, nullptr);
}

void UISystem::Press(PointerState& p, glm::vec2 position) {
    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.pressPosition = position;
    p.delta = {0, 0};
    // Cleared before Hover runs, so enter and exit handlers see no press or drag left from an
    // earlier gesture.
    p.press.Reset();
    p.drag.Reset();
    GameObject* hit = Locate(p, position);
    Hover(p, hit);

    // The nearest down handler takes the press. Only without one does the nearest click handler
    // become the pressed object, and it then gets no down event.
    GameObject* target = FindHandler<IPointerDownHandler>(hit);
    if (target != nullptr) {
        p.press = target;
        const PointerEventData data = MakeData(p, hit);
        Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    } else {
        p.press = FindHandler<IPointerClickHandler>(hit);
    }
    // Looked up after OnPointerDown, so changes made there count. The search is separate from the
    // press and may find another object, such as a scrolling parent of the pressed button.
    p.drag = FindHandler<IDragHandler>(hit);
}

void UISystem::Move(PointerState& p, glm::vec2 position, glm::vec2 delta) {
    p.delta = delta;
    GameObject* hit = Locate(p, position);
    Hover(p, hit);
    if (!p.pressed) return;

    GameObject* press = p.press.Get();
    // Moves go to the pressed object even when the finger has left it.
    if (press != nullptr && delta != glm::vec2{0}) {
        const PointerEventData data = MakeData(p, hit);
        Execute<IPointerMoveHandler>(press, [&](IPointerMoveHandler& h) { h.OnPointerMove(data); });
    }
    GameObject* drag = p.drag.Get();
    if (drag == nullptr) return;
    // Measured from the press point, not per step: with a threshold of 10, going from (100, 100)
    // to (106, 108) is exactly 10 and starts the drag. Once started, it goes on even if the finger
    // returns.
    if (!p.dragging && glm::length(position - p.pressPosition) >= dragThreshold) {
        p.dragging = true;
        const PointerEventData begin = MakeData(p, hit);
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
        // Read again because OnBeginDrag ran in between. When the pressed object is also the
        // dragged one, it keeps its press and may still be clicked on release.
        press = p.press.Get();
        if (press != drag) {
            // Another object takes over the gesture: the pressed one is let go and will not be clicked.
            p.eligibleForClick = false;
            // Emptied before the up event, so Release finds no press and sends no second one.
            p.press.Reset();
            if (press != nullptr) {
                const PointerEventData up = MakeData(p, hit);
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
            }
        }
    }
    // Not an else branch: the move that starts a drag also sends its first OnDrag.
    if (p.dragging && delta != glm::vec2{0}) {
        const PointerEventData data = MakeData(p, hit);
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void UISystem::Release(PointerState& p, glm::vec2 position, bool canceled) {
    // Must come before Locate, which overwrites p.position.
    p.delta = position - p.position;
    GameObject* hit = Locate(p, position);
    GameObject* press = p.press.Get();
    GameObject* drag = p.drag.Get();
    // One snapshot serves up, click and end drag, so all three see the state as it was at release.
    const PointerEventData data = MakeData(p, hit);
    if (press != nullptr)
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The release must resolve to the pressed object. FindHandler climbs from the hit, so letting
    // go over a label inside a button counts, and beside the button does not. A cancelled press
    // still gets its up and end-drag events.
    if (!canceled && press != nullptr && p.eligibleForClick &&
        FindHandler<IPointerClickHandler>(hit) == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (p.dragging && drag != nullptr)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });

    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.press.Reset();
    p.drag.Reset();
    // The mouse goes on hovering, while a lifted finger leaves everything. p.overUI is kept, so
    // IsPointerOverUI answers for the release point until OnInput retires the pointer.
    if (p.id == 0 && _input->mousePresent) {
        Hover(p, hit);
    } else {
        ExitAll(p);
    }
}

void UISystem::OnInput() {
    Input& in = *_input;
    bool active = in.touchCount() > 0 || in.mousePresent;
    // Pointers in use count as activity, so one whose touch has vanished is still finished on a
    // frame without input.
    for (const PointerState& p : _pointers) active = active || p.inUse;
    if (!active) return;
    Rebuild(false);

    // Pointers Input no longer has: finish them first.
    for (std::size_t i = 0; i < _pointers.size(); ++i) {
        PointerState& p = _pointers[i];
        if (!p.inUse || in.FindTouch(p.id) != nullptr) continue;
        if (p.pressed) Release(p, p.position, true);
        // Id 0 is also the mouse's, so its state stays in use for the hover step at the end.
        if (p.id == 0 && in.mousePresent) continue;
        ExitAll(p);
        p.inUse = false;
        p.overUI = false;
    }

    for (const Touch& t : in.touches()) {
        PointerState& p = StateFor(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                // A press still open under this id is cancelled first, so the object held until
                // now gets its up event before the new press begins.
                if (p.pressed) Release(p, p.position, true);
                Press(p, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (p.pressed) {
                    Move(p, t.position, t.deltaPosition);
                } else {
                    Hover(p, Locate(p, t.position));  // its press was never seen: no clicks from it
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // The state stays in use here; the loop above retires it once Input no longer has
                // the touch.
                if (p.pressed) Release(p, t.position, t.phase == TouchPhase::Canceled);
                break;
        }
    }

    // The mouse only hovers here, as presses come from the touch list. A touch with id 0 has
    // already routed this pointer.
    if (in.mousePresent && in.FindTouch(0) == nullptr) {
        PointerState& p = StateFor(0);
        const glm::vec2 position = in.mousePosition();
        p.delta = position - p.position;
        Hover(p, Locate(p, position));
    }
}

}  // namespace engine
