/*
 * Injected events collect in _queue and change nothing until OnInput runs once per frame. OnInput
 * first clears last frame's edges and ended touches, then carries out a pending ReleaseAll, then
 * passes each queued event to Apply. Apply returns false for an event that would hide a change
 * already made this frame; such events go to _waiting, which becomes the next frame's queue in the
 * same order. Touch deltas and the Moved phase are worked out last, from the final positions.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {
namespace {

bool Has(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
void AddOnce(std::vector<int>& ids, int id) {
    if (!Has(ids, id)) ids.push_back(id);
}
bool IsOver(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

}  // namespace

Input::Input(World& world) {
    (void)world;
    _touches.reserve(16);
    _changedFingers.reserve(16);
    _ignoredFingers.reserve(16);
    _blockedFingers.reserve(16);
    _queue.reserve(64);
    _waiting.reserve(64);
}

// The pointer leads into _touches, so it holds only until the next OnInput, which may erase or
// append touches.
const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : _touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* Input::FindMutable(int id) {
    for (Touch& t : _touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool Input::GetMouseButton(int button) const {
    if (button == 0) {
        const Touch* t = FindTouch(0);
        // An ended touch stays in the list for one more frame, so its presence alone does not mean
        // the button is held.
        return t != nullptr && !IsOver(t->phase);
    }
    // The range test must come before the index: _mouseButtons has three slots, and slot 0 stays
    // idle because button 0 is read from finger 0.
    return button > 0 && button < 3 && _mouseButtons[std::size_t(button)].held;
}

bool Input::GetMouseButtonDown(int button) const {
    if (button == 0) {
        const Touch* t = FindTouch(0);
        return t != nullptr && t->phase == TouchPhase::Began;
    }
    return button > 0 && button < 3 && _mouseButtons[std::size_t(button)].down;
}

bool Input::GetMouseButtonUp(int button) const {
    if (button == 0) {
        const Touch* t = FindTouch(0);
        // A canceled touch counts as a button release too.
        return t != nullptr && IsOver(t->phase);
    }
    return button > 0 && button < 3 && _mouseButtons[std::size_t(button)].up;
}

void Input::Queue(const PendingEvent& e) {
    _queue.push_back(e);
}

void Input::InjectPointerDown(int id, glm::vec2 position) {
    // Recorded at injection rather than in OnInput, so a button 0 event injected right after a
    // move in the same frame lands at the new position.
    if (id == 0) _lastInjectedMouse = position;
    Queue({EventType::Down, id, position});
}
void Input::InjectPointerMove(int id, glm::vec2 position) {
    if (id == 0) _lastInjectedMouse = position;
    Queue({EventType::Move, id, position});
}
void Input::InjectPointerUp(int id, glm::vec2 position) {
    if (id == 0) _lastInjectedMouse = position;
    Queue({EventType::Up, id, position});
}
void Input::InjectPointerCancel(int id) {
    Queue({EventType::Cancel, id});
}
void Input::InjectKey(Key key, bool down) {
    // Apply indexes _keys without a check, so bad values must stop here. Refusing None also keeps
    // slot 0 unpressed, which Slot returns for out-of-range keys.
    if (key == Key::None || key >= Key::Count) return;
    Queue({EventType::Key, 0, {}, key, down});
}
void Input::InjectMouseButton(int button, bool down) {
    if (button == 0) {
        Queue({down ? EventType::Down : EventType::Up, 0, _lastInjectedMouse});
    } else if (button > 0 && button < 3) {
        Queue({EventType::MouseButton, button, {}, Key::None, down});
    }
}

void Input::ReleaseAll() {
    // Drops only what was injected before this call; events injected afterwards still apply in the
    // next OnInput, after the releases.
    _queue.clear();
    _releaseAll = true;
}

bool Input::ApplyKey(KeyState& slot, bool down) {
    // The flag stays set for the rest of the frame, so later events of this key are refused as
    // well and keep their order. Down, up, down in one frame takes three frames to play out.
    if (slot.changed) return false;
    if (slot.held == down) return true;  // auto-repeat or a duplicate
    slot.held = down;
    slot.down = down;
    slot.up = !down;
    slot.changed = true;
    return true;
}

bool Input::Apply(const PendingEvent& e) {
    switch (e.type) {
        case EventType::Key: {
            KeyState& slot = _keys[static_cast<std::size_t>(e.key)];
            const bool wasHeld = slot.held;
            if (!ApplyKey(slot, e.down)) return false;
            // Auto-repeat is accepted without changing held, so counting only real changes keeps
            // _heldCount equal to the number of held keys.
            if (slot.held != wasHeld) {
                _heldCount += slot.held ? 1 : -1;
                if (slot.held) _anyDown = true;
            }
            return true;
        }
        case EventType::MouseButton:
            return ApplyKey(_mouseButtons[std::size_t(e.id)], e.down);
        default:
            break;
    }

    // Fingers: once one event of a finger waits, everything after it for that finger waits too.
    if (Has(_blockedFingers, e.id)) return false;
    Touch* touch = FindMutable(e.id);
    switch (e.type) {
        case EventType::Down:
            if (Has(_ignoredFingers, e.id)) return true;
            if (touch != nullptr) {
                // For down, up, down in one frame: frame 1 shows Began, frame 2 Ended, and the
                // second press begins in frame 3, once the old touch has been erased.
                if (IsOver(touch->phase)) return false;  // lifted this frame: the new press is next frame's
                touch->position = e.position;            // a repeated down is just a move
                return true;
            }
            if (!multiTouchEnabled) {
                for (const Touch& t : _touches)
                    if (!IsOver(t.phase)) {
                        AddOnce(_ignoredFingers, e.id);
                        return true;
                    }
            }
            // The third value is deltaPosition, which holds the previous position until the end of
            // OnInput.
            _touches.push_back(Touch{e.id, e.position, e.position, e.position, TouchPhase::Began});
            AddOnce(_changedFingers, e.id);
            return true;
        case EventType::Move:
            if (Has(_ignoredFingers, e.id)) return true;
            if (touch == nullptr) {
                if (e.id == 0) _mousePosition = e.position;  // hover
                return true;
            }
            if (IsOver(touch->phase)) return false;
            touch->position = e.position;
            return true;
        case EventType::Up:
        case EventType::Cancel:
            if (Has(_ignoredFingers, e.id)) {
                _ignoredFingers.erase(std::find(_ignoredFingers.begin(), _ignoredFingers.end(), e.id));
                return true;
            }
            // With no touch there is nothing to end and the event is consumed; a touch that is
            // already over makes it wait.
            if (touch == nullptr || IsOver(touch->phase)) return touch == nullptr;
            if (touch->phase == TouchPhase::Began) return false;  // let the press be seen for one frame
            // A Cancel event carries no position, so the touch keeps its last one.
            if (e.type == EventType::Up) touch->position = e.position;
            touch->phase = e.type == EventType::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            AddOnce(_changedFingers, e.id);
            return true;
        default:
            return true;
    }
}

void Input::OnInput() {
    // Fingers that ended last frame leave; the rest stash their position to compute this frame's delta.
    std::erase_if(_touches, [](const Touch& t) { return IsOver(t.phase); });
    for (Touch& t : _touches) {
        // Provisional: the loop at the end of OnInput turns it into Moved if the position changed.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = t.position;
    }
    // Must precede the ReleaseAll block: ApplyKey refuses a slot whose changed flag is still set,
    // and the key would stay held.
    for (KeyState& k : _keys) k.down = k.up = k.changed = false;
    for (KeyState& k : _mouseButtons) k.down = k.up = k.changed = false;
    _anyDown = false;
    _changedFingers.clear();
    _blockedFingers.clear();

    if (_releaseAll) {
        _releaseAll = false;
        for (Touch& t : _touches) {
            t.phase = TouchPhase::Canceled;
            _changedFingers.push_back(t.fingerId);
        }
        _ignoredFingers.clear();
        for (KeyState& k : _keys) ApplyKey(k, false);
        for (KeyState& k : _mouseButtons) ApplyKey(k, false);
        // These releases call ApplyKey directly and bypass the counting in Apply, so the count is
        // reset by hand.
        _heldCount = 0;
    }

    // After last frame's swap this still holds events that were already processed; without the
    // clear they would be queued again.
    _waiting.clear();
    for (const PendingEvent& e : _queue) {
        if (Apply(e)) continue;
        _waiting.push_back(e);
        // Key events carry id 0 and mouse buttons 1 or 2, which would block the fingers with those
        // ids.
        if (e.type != EventType::Key && e.type != EventType::MouseButton) AddOnce(_blockedFingers, e.id);
    }
    std::swap(_queue, _waiting);

    for (Touch& t : _touches) {
        const glm::vec2 previous = t.deltaPosition;
        // Moves within a frame add up: from x 10 through 12 to 15 gives a delta of 5. A touch that
        // began this frame reports zero even if it has moved since landing; pressPosition still
        // shows that distance.
        t.deltaPosition = t.phase == TouchPhase::Began ? glm::vec2{0} : t.position - previous;
        // Only Stationary is replaced, so a finger that moved and lifted in one frame stays Ended.
        if (t.phase == TouchPhase::Stationary && t.deltaPosition != glm::vec2{0}) t.phase = TouchPhase::Moved;
        if (t.fingerId == 0) _mousePosition = t.position;
    }
}

}  // namespace engine
