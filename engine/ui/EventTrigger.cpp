#include "engine/ui/EventTrigger.h"

namespace sling {

EventBinding& EventTrigger::Add(EventTriggerType id) {
    triggers.emplace_back();
    triggers.back().eventID = id;
    return triggers.back().callback;
}

void EventTrigger::Fire(EventTriggerType id) {
    // By index: a callback may add bindings.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == id) triggers[i].callback.Invoke();
}

}  // namespace sling
