#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/input/Key.h"
#include "engine/input/Screen.h"
#include "engine/input/Touch.h"

namespace engine {

/// Fingers, the mouse and the keyboard as the game sees them during one frame, plus the Screen.
/// Obtain it with world.GetSystem<Input>().
///
/// Front ends (and tests) inject events at any time; they take effect in the next frame's input phase
/// (OnInput), in the order they were injected. A press and a release of the same finger or key that arrive
/// within one frame are spread over two frames, so nothing reads a press that was never "down".
/// Positions are screen pixels with the origin at the bottom-left corner (y up). The mouse is finger 0: a
/// held left button is a touch with id 0, and mouse movement without a button pressed updates
/// mousePosition (hover) once the front end marks the mouse as present.
class Input final : public WorldSystem {
public:
    explicit Input(World& world);

    Screen& screen() { return _screen; }
    const Screen& screen() const { return _screen; }

    // ---- fingers -----------------------------------------------------------------------------------
    /// Fingers on the screen this frame, including those that ended this frame.
    int touchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<std::size_t>(index)); }
    std::span<const Touch> touches() const { return _touches; }
    /// The finger with this id, or null when it is not on the screen.
    const Touch* FindTouch(int fingerId) const;
    /// When false a finger that lands while another is down is ignored until it lifts.
    bool multiTouchEnabled = true;

    // ---- mouse ------------------------------------------------------------------------------------
    /// The last known position of finger 0 (a touch or the hovering mouse).
    glm::vec2 mousePosition() const { return _mousePosition; }
    /// Set by the desktop front end; a present mouse keeps hovering after its button goes up.
    bool mousePresent = false;
    /// Button 0 is finger 0; buttons 1 (right) and 2 (middle) are injected with InjectMouseButton.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    // ---- keys -------------------------------------------------------------------------------------
    /// Held down now.
    bool GetKey(Key key) const { return Slot(key).held; }
    /// Went down this frame.
    bool GetKeyDown(Key key) const { return Slot(key).down; }
    /// Went up this frame.
    bool GetKeyUp(Key key) const { return Slot(key).up; }
    bool anyKey() const { return _heldCount > 0; }
    bool anyKeyDown() const { return _anyDown; }

    // ---- injection (front ends, scenario scripts, tests) -------------------------------------------
    void InjectPointerDown(int id, glm::vec2 position);
    void InjectPointerMove(int id, glm::vec2 position);
    void InjectPointerUp(int id, glm::vec2 position);
    void InjectPointerCancel(int id);
    void InjectKey(Key key, bool down);
    void InjectMouseButton(int button, bool down);
    /// Focus lost: every finger is canceled and every key and button released in the next frame.
    void ReleaseAll();

    /// Advances the phases: the previous frame's ended fingers leave, then the queued events apply.
    void OnInput() override;

private:
    enum class EventType : std::uint8_t { Down, Move, Up, Cancel, Key, MouseButton };
    struct PendingEvent {
        EventType type;
        int id = 0;
        glm::vec2 position{0};
        Key key = Key::None;
        bool down = false;
    };
    struct KeyState {
        bool held = false;
        bool down = false;
        bool up = false;
        /// Changed this frame: a further change waits for the next frame.
        bool changed = false;
    };

    const KeyState& Slot(Key key) const {
        const auto i = static_cast<std::size_t>(key);
        return i < _keys.size() ? _keys[i] : _keys[0];
    }
    Touch* FindMutable(int id);
    /// False when the event must wait for the next frame.
    bool Apply(const PendingEvent& e);
    bool ApplyKey(KeyState& slot, bool down);
    void Queue(const PendingEvent& e);

    Screen _screen;
    std::vector<Touch> _touches;
    /// Fingers whose phase changed (began or ended) this frame; further events for them wait.
    std::vector<int> _changedFingers;
    /// Fingers ignored because multi-touch is off (their moves and release are dropped too).
    std::vector<int> _ignoredFingers;
    /// Fingers with an event waiting for the next frame; their later events wait behind it.
    std::vector<int> _blockedFingers;
    std::vector<PendingEvent> _queue;
    std::vector<PendingEvent> _waiting;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> _keys{};
    std::array<KeyState, 3> _mouseButtons{};
    int _heldCount = 0;
    bool _anyDown = false;
    glm::vec2 _mousePosition{0};
    glm::vec2 _lastInjectedMouse{0};
    bool _releaseAll = false;
};

}  // namespace engine
