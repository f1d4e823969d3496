// EventTrigger: pointer events bound to operations in the scene file, for elements that need no
// script of their own (the joystick's release calling JoyStickReleased).
//
//   {"type": "EventTrigger", "triggers": [
//       {"eventID": "PointerUp", "callback": [{"target": "Canvas/Joystick#Joystick",
//                                              "operation": "JoyStickReleased"}]}]}
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventBinding.h"
#include "engine/core/FieldCodecs.h"
#include "engine/ui/EventSystem.h"

namespace sling {

// The events a binding can select, one for each handler override in EventTrigger. A new value
// needs its name in the list below, the matching handler interface and an override that fires it.
enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

}  // namespace sling

SLING_ENUM_NAMES(sling::EventTriggerType, {"PointerDown", sling::EventTriggerType::PointerDown},
                 {"PointerUp", sling::EventTriggerType::PointerUp},
                 {"PointerClick", sling::EventTriggerType::PointerClick},
                 {"BeginDrag", sling::EventTriggerType::BeginDrag}, {"Drag", sling::EventTriggerType::Drag},
                 {"EndDrag", sling::EventTriggerType::EndDrag})

namespace sling {

// Deriving from an interface is what makes EventSystem treat an object as a handler, whether or
// not a binding exists for that event. An enabled EventTrigger therefore ends the upward search
// for all six events at its own object: with only a PointerUp entry it still becomes the drag
// target ahead of an ancestor.
class EventTrigger final : public Behaviour,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
    SLING_TYPE(EventTrigger, Behaviour)
public:
    struct Entry {
        SLING_RECORD(Entry)
        EventTriggerType eventID = EventTriggerType::PointerClick;
        EventBinding callback;
        static void Reflect(TypeBuilder<Entry>& t) { t.Field<&Entry::eventID>().Field<&Entry::callback>(); }
    };
    // Several entries may share an eventID; they run in list order. Add returns a reference into
    // this vector, so finish using it before adding another entry.
    std::vector<Entry> triggers;

    /// Adds a binding from code.
    EventBinding& Add(EventTriggerType id);

    // The event data is dropped here and in the overrides below, so callbacks learn that the event
    // happened but not where.
    void OnPointerDown(PointerEventData&) override { Fire(EventTriggerType::PointerDown); }
    void OnPointerUp(PointerEventData&) override { Fire(EventTriggerType::PointerUp); }
    void OnPointerClick(PointerEventData&) override { Fire(EventTriggerType::PointerClick); }
    void OnBeginDrag(PointerEventData&) override { Fire(EventTriggerType::BeginDrag); }
    void OnDrag(PointerEventData&) override { Fire(EventTriggerType::Drag); }
    void OnEndDrag(PointerEventData&) override { Fire(EventTriggerType::EndDrag); }

    static void Reflect(TypeBuilder<EventTrigger>& t) { t.Field<&EventTrigger::triggers>(); }

private:
    // Invokes each entry whose eventID equals `id`; with no match nothing happens.
    void Fire(EventTriggerType id);
};

}  // namespace sling
