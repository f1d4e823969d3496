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
//
// Keyboard. One selectable (button or toggle) at a time holds the focus. Tab and Shift+Tab step
// through the navigable selectables in hierarchy order (root canvases bottom first), wrapping
// round; an arrow key moves to the nearest one in its direction; Return (keypad Enter too) and
// Space press the focused one through the pointer's own path (PointerDown, PointerUp, PointerClick
// on it). A selectable is navigable while a pointer could press it (interactable, and the topmost
// element at its centre is it or inside it, so a modal popup's backdrop confines the focus to the
// popup) and no NoKeyNavigation lies on it or above it. Escape (a phone's back button) presses
// the button of the topmost BackKey that can be pressed (engine/ui/KeyNavigation.h). A pointer
// press moves the focus to what it pressed. The focus starts on nothing; a focus that can no
// longer be pressed gives way to the first navigable selectable and comes back when it can be
// pressed again (a popup that opened over it and closed). Every key the UI takes in a frame is
// marked, so the game does not act on it a second time (KeyUsed).
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"

namespace sling {

class GameObject;
class Graphic;
class Selectable;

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
    /// A pointer the game drives itself (PointerDown, PointerMove or PointerUp at a point in
    /// units): the event waits for the next frame's UI phase and goes first there, through the same
    /// routing as the real ones, as a finger's event arriving now would. Its id must not be one the
    /// platform uses (the mouse and the fingers count from 0).
    static void QueuePointer(InputEventType type, int pointerId, Vector2 units);
    /// Drops one pointer's state without telling anyone (its owner went away while it was held).
    static void ForgetPointer(int pointerId);
    /// Forgets every pointer, the queued ones and the keyboard focus (focus lost, scene changes,
    /// tests).
    static void Reset();

    // The keyboard focus.
    /// The focused selectable, or null.
    static Selectable* currentSelected();
    /// Moves the focus (null: none).
    static void SetSelected(Selectable* selectable);
    /// Whether the focus ring shows: there is a focus and a navigation key has been pressed since
    /// the start (so a touch screen never shows one).
    static bool focusShown();
    /// Whether a pointer could press `s` now: interactable, and the topmost element at the centre
    /// of its rect is it or inside it.
    static bool CanPress(const Selectable& s);
    /// The selectables the navigation keys reach now, in Tab order.
    static std::vector<Selectable*> Navigable();
    /// Presses `s` as a tap on it would (PointerDown, PointerUp, PointerClick to its handlers);
    /// false, doing nothing, when it cannot be pressed.
    static bool Submit(Selectable& s);
    /// Presses the topmost BackKey's button that can be pressed; false when there is none.
    static bool PressBack();
    /// Whether the UI took a press of this key in this frame.
    static bool KeyUsed(KeyCode key);
    /// The focus ring's colours: a light ring round the element and a dark edge round that.
    static inline Color focusColor{1.0f, 1.0f, 1.0f, 1.0f};
    static inline Color focusEdgeColor{0.05f, 0.07f, 0.15f, 0.85f};

    /// Engine side, at the start of each frame's UI phase: the key presses start unmarked and the
    /// queued pointer events are dispatched.
    static void BeginFrame();
    /// Engine side: one key press now (Tab, the arrows, Return, Space, Escape; others are left).
    static void ProcessKey(KeyCode key);
    /// Engine side, after each frame's events: a focus that can no longer be pressed moves on.
    static void UpdateFocus();
    /// Engine side: a pointer press on `pressed` (null: on nothing that takes presses).
    static void FocusPressed(GameObject* pressed);
};

}  // namespace sling
