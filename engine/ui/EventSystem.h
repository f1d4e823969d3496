// The UI's pointer events: which element the pointer is on, and who hears of a press, a drag,
// a release and a click.
//
// Routing. A press goes to the topmost raycast-target graphic under the pointer: canvases are
// tried from the highest sortingOrder down (equal orders: the later in the hierarchy first),
// inside a canvas the later in hierarchy order first (a child above its parent, a later sibling
// above an earlier one). A graphic under a CanvasGroup with blocksRaycasts off is passed through;
// one under a non-interactable group is hit but swallows the event, so nothing beneath it hears
// the press either.
//
// Bubbling. Each event goes to the nearest object, from the hit graphic's object up through its
// ancestors, that has an enabled component handling that event; every enabled handler component
// on that object hears it, in component order. So a knob carrying a script with OnPointerUp and
// an EventTrigger with a PointerUp binding calls the script first when the script is listed first.
//
// Sequence per pointer: PointerDown on press; after the pointer has moved dragThreshold units
// (unless an IInitializePotentialDragHandler turned the threshold off), BeginDrag and then Drag
// on every move; on release PointerUp, then PointerClick when the release is over the pressed
// object, then EndDrag. A drag taken over by another object (a scroll view around a button)
// releases the press at once and cancels its click.
//
// Positions in PointerEventData are screen units (engine/input/Screen.h). Events are dispatched in
// the UI phase of the frame, before Update, each handler call through Dispatch.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

namespace sling {

class GameObject;
class Graphic;

struct PointerEventData {
    int pointerId = 0;
    int button = 0;         ///< 0 left (and every touch), 1 right, 2 middle
    Vector2 position;       ///< screen units
    Vector2 delta;          ///< screen units since the previous event of this pointer
    Vector2 pressPosition;  ///< where the press began
    Vector2 pixelPosition;  ///< the same as position, in pixels
    bool dragging = false;
    bool eligibleForClick = false;
    /// Set false by an IInitializePotentialDragHandler to get drag events from the first move.
    bool useDragThreshold = true;
    int clickCount = 0;
    Ref<GameObject> pointerPress;           ///< the object that took the press
    Ref<GameObject> pointerDrag;            ///< the object that takes the drag
    Ref<GameObject> pointerCurrentRaycast;  ///< the graphic's object under the pointer now
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class EventSystem {
public:
    struct Hit {
        GameObject* gameObject = nullptr;
        Graphic* graphic = nullptr;
        bool interactable = true;  ///< false: under a non-interactable canvas group
    };
    /// The topmost raycast target under a point in screen units.
    static std::optional<Hit> Raycast(Vector2 units);
    /// Whether the pointer (any pointer for -1) is over a UI element.
    static bool IsPointerOverGameObject(int pointerId = -1);

    /// Movement, in units, before a press becomes a drag.
    static inline float dragThreshold = 5.0f;

    /// Engine side: handles one raw event (pixels) now.
    static void ProcessEvent(const InputEvent& e);
    /// Forgets every pointer (focus lost, scene changes, tests).
    static void Reset();
};

}  // namespace sling
