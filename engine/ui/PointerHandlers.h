#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// Interfaces a component implements to hear pointer events. The UI system sends each event to the
// topmost raycast target's object or, when that object has no handler of the kind, to the nearest parent
// that has one; every enabled handler of that kind on that object is called.

/// The pointer came over the object or one of its children.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

/// The pointer left the object and its children (a finger lifting leaves too).
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

/// A press landed on the object.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

/// The press this object took ended, wherever the pointer is now (also on cancel).
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

/// Pressed and released over the same object, with no drag taken over by another object in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

/// A pressed pointer moved; sent to the object that took the press, from press to release, wherever the
/// pointer goes (a touch surface follows the finger with it).
class IPointerMoveHandler {
public:
    virtual ~IPointerMoveHandler() = default;
    virtual void OnPointerMove(const PointerEventData& data) = 0;
};

/// The pointer moved beyond the drag threshold after a press on the object (or a child).
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

/// Every movement of a drag, the one that crossed the threshold included.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

/// The drag ended (release or cancel).
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
