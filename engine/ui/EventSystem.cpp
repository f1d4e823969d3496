/*
 * Turns raw, queued and keyboard-made presses into handler calls on UI objects. Raw events from
 * ProcessEvent and queued ones from DispatchQueuedPointers meet in HandlePointer, which updates
 * the state kept for that pointer id and passes it to Press, Move or Release. Those pick targets
 * with FindHandler and call them through Execute. Handlers get the stored event data by reference,
 * so what they change affects later steps, and targets are held as Ref and read again after
 * handlers have run.
 */
#include "engine/ui/EventSystem.h"

#include <map>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIFind.h"

namespace sling {
namespace {

struct PointerState {
    PointerEventData data;
    bool pressed = false;
};

// An entry appears the first time an id is used and stays after release, keeping the last position
// for the next delta and for IsPointerOverGameObject. A std::map leaves references to existing
// entries valid when other ids are added.
std::map<int, PointerState>& Pointers() {
    static std::map<int, PointerState> pointers;
    return pointers;
}

struct QueuedPointer {
    InputEventType type;
    int pointerId;
    Vector2 units;
};

std::vector<QueuedPointer>& Queued() {
    static std::vector<QueuedPointer> queued;
    return queued;
}

bool Hears(const Component* c) {
    return c->isActiveAndEnabled();
}

/// The nearest object from `from` upwards with an enabled component handling I.
template <class I>
GameObject* FindHandler(GameObject* from) {
    // The interfaces are unrelated to Component, so the dynamic_cast is a cross-cast that succeeds
    // only if the concrete class also derives from I. A disabled handler does not stop the search;
    // it goes on to the parent.
    for (GameObject* g = from; g; g = g->parent()) {
        if (!g->activeInHierarchy()) continue;
        for (auto& c : g->components())
            if (dynamic_cast<I*>(c.get()) && Hears(c.get())) return g;
    }
    return nullptr;
}

/// Every enabled component of `target` handling I hears the event, in component order.
template <class I, class Fn>
void Execute(GameObject* target, const char* call, Fn fn) {
    if (!target) return;
    // The handlers are collected before any is called, since a call may change the component list.
    // One added during the event does not hear it, and one destroyed meanwhile shows up as a null
    // Ref.
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<I*>(c.get()) && Hears(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !Hears(c)) continue;  // an earlier handler may have switched it off
        I* h = dynamic_cast<I*>(c);
        Dispatch(c, call, [&] { fn(*h); });
    }
}

void Press(PointerState& s) {
    PointerEventData& d = s.data;
    d.pressPosition = d.position;
    d.delta = {0, 0};
    d.dragging = false;
    d.useDragThreshold = true;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    // Set before the raycast, so a press that hits nothing still counts as held. Its targets stay
    // null, which makes the later Move and Release calls do nothing visible.
    s.pressed = true;
    auto hit = EventSystem::Raycast(d.position);
    d.pointerCurrentRaycast = hit ? hit->gameObject : nullptr;
    if (!hit || !hit->interactable) {  // nothing there, or a locked group swallows it
        EventSystem::FocusPressed(nullptr);
        return;
    }
    GameObject* press = FindHandler<IPointerDownHandler>(hit->gameObject);
    // An object that only handles clicks can still take the press; Execute then finds no
    // OnPointerDown handler on it, and the click is decided on release.
    if (!press) press = FindHandler<IPointerClickHandler>(hit->gameObject);
    GameObject* drag = FindHandler<IDragHandler>(hit->gameObject);
    d.pointerPress = press;
    d.pointerDrag = drag;
    d.eligibleForClick = press != nullptr;
    d.clickCount = 1;
    EventSystem::FocusPressed(press);
    Execute<IPointerDownHandler>(press, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // Read again from the event data, because an OnPointerDown handler may have destroyed or
    // replaced the drag target.
    if (GameObject* g = d.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(
            g, "OnInitializePotentialDrag",
            [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void Move(PointerState& s) {
    if (!s.pressed) return;
    PointerEventData& d = s.data;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        // With the default threshold of 5, a press at (100, 100) moved to (102, 103) is about 3.6
        // away and stays a press; at (103, 104) the distance is exactly 5 and the drag begins.
        // That same move also delivers the first OnDrag.
        if (d.useDragThreshold && Vector2::Distance(d.position, d.pressPosition) < EventSystem::dragThreshold)
            return;
        d.dragging = true;
        Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // Someone else's drag ends the press: the button under a scrolled list does not click.
        GameObject* press = d.pointerPress.Get();
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
        }
    }
    if (GameObject* g = d.pointerDrag.Get())
        Execute<IDragHandler>(g, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
}

// A cancelled release still sends OnPointerUp and, if a drag was running, OnEndDrag, so handlers
// can finish what they started; only the click is left out.
void Release(PointerState& s, bool cancelled) {
    if (!s.pressed) return;
    PointerEventData& d = s.data;
    // Cleared before any handler runs, so a nested release of the same pointer returns at once.
    s.pressed = false;
    if (GameObject* press = d.pointerPress.Get()) {
        Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        if (!cancelled && d.eligibleForClick) {
            auto hit = EventSystem::Raycast(d.position);
            d.pointerCurrentRaycast = hit ? hit->gameObject : nullptr;
            GameObject* over =
                hit && hit->interactable ? FindHandler<IPointerClickHandler>(hit->gameObject) : nullptr;
            // The click needs the nearest click handler under the release point to be the pressed
            // object itself. If the press went to a child with only OnPointerDown and the click
            // handler sits on its parent, no click is sent.
            if (over && over == d.pointerPress.Get())
                Execute<IPointerClickHandler>(over, "OnPointerClick",
                                              [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
    }
    if (d.dragging)
        if (GameObject* drag = d.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
}

/// One pointer event at a point in units (and pixels).
void HandlePointer(InputEventType type, int pointerId, Vector2 units, Vector2 pixels, bool primary) {
    PointerState& s = Pointers()[pointerId];
    PointerEventData& d = s.data;
    d.pointerId = pointerId;
    d.button = 0;
    // Must come before position is overwritten: going from (10, 10) to (13, 14) gives (3, 4).
    // Press resets it to zero.
    d.delta = units - d.position;
    d.position = units;
    d.pixelPosition = pixels;
    switch (type) {
        case InputEventType::PointerDown:
            if (!primary) return;
            // A second press without a release in between ends the first as cancelled, so its
            // handlers get their OnPointerUp before the new press starts.
            if (s.pressed) Release(s, true);
            Press(s);
            break;
        case InputEventType::PointerMove: Move(s); break;
        case InputEventType::PointerUp:
            if (!primary) return;
            Release(s, false);
            break;
        default: break;
    }
}

}  // namespace

void EventSystem::ProcessEvent(const InputEvent& e) {
    if (e.type == InputEventType::FocusLost) {
        for (auto& [id, s] : Pointers()) Release(s, true);
        return;
    }
    if (e.type != InputEventType::PointerDown && e.type != InputEventType::PointerMove &&
        e.type != InputEventType::PointerUp)
        return;
    // The left mouse button and every finger drive the UI; other mouse buttons only move it.
    bool primary = e.isTouch || e.button == 0;
    HandlePointer(e.type, e.pointerId, Screen::PixelsToUnits({e.x, e.y}), {e.x, e.y}, primary);
}

void EventSystem::QueuePointer(InputEventType type, int pointerId, Vector2 units) {
    if (type != InputEventType::PointerDown && type != InputEventType::PointerMove &&
        type != InputEventType::PointerUp)
        return;
    Queued().push_back({type, pointerId, units});
}

void DispatchQueuedPointers() {
    std::vector<QueuedPointer> queued;
    // Swapping empties the shared queue first, so events queued by handlers during this loop wait
    // for the next call instead of extending the vector being iterated.
    queued.swap(Queued());
    for (const QueuedPointer& q : queued)
        HandlePointer(q.type, q.pointerId, q.units, Screen::UnitsToPixels(q.units), true);
}

void EventSystem::ForgetPointer(int pointerId) {
    Pointers().erase(pointerId);
}

bool EventSystem::Submit(Selectable& selectable) {
    if (!CanPress(selectable)) return false;
    GameObject* target = selectable.gameObject();
    auto* rt = FindOn<RectTransform>(*target);
    Vector3 w[4];
    rt->GetWorldCorners(w);
    // A local event with id -1, so the stored state of real pointers is left alone.
    PointerEventData d;
    d.pointerId = -1;
    // Corners 0 and 2 are opposite, so their mean is the centre: (10, 20) and (30, 60) give (20,
    // 40).
    d.position = d.pressPosition = {(w[0].x + w[2].x) * 0.5f, (w[0].y + w[2].y) * 0.5f};
    d.pixelPosition = Screen::UnitsToPixels(d.position);
    d.pointerCurrentRaycast = target;
    // The same steps a tap on it takes, from its own object rather than from a raycast.
    GameObject* press = FindHandler<IPointerDownHandler>(target);
    if (!press) press = FindHandler<IPointerClickHandler>(target);
    d.pointerPress = press;
    d.eligibleForClick = press != nullptr;
    d.clickCount = 1;
    Execute<IPointerDownHandler>(press, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // Null if OnPointerDown destroyed the target; the release and click are then skipped, yet the
    // result is still true.
    if (GameObject* p = d.pointerPress.Get()) {
        Execute<IPointerUpHandler>(p, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        GameObject* over = FindHandler<IPointerClickHandler>(target);
        if (over && over == p)
            Execute<IPointerClickHandler>(over, "OnPointerClick",
                                          [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    return true;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    // Casts afresh at each pointer's last known position. A negative id accepts any pointer, and
    // an id with no entry gives false.
    for (auto& [id, s] : Pointers())
        if ((pointerId < 0 || id == pointerId) && Raycast(s.data.position)) return true;
    return false;
}

// Held presses are dropped without OnPointerUp or OnEndDrag, unlike the FocusLost path, which
// releases them.
void EventSystem::Reset() {
    Pointers().clear();
    Queued().clear();
    Navigation::Reset();
}

}  // namespace sling
