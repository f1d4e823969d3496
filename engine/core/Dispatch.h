// Every call from the engine into game code goes through Dispatch: a null reference inside the
// callback is logged in one line naming the object, the component and the call, and only that
// callback is abandoned, as the original engine does.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"

namespace sling {

void ReportCallbackFailure(const Object* target, std::string_view call, const std::exception& e);

template <class Fn>
bool Dispatch(const Object* target, std::string_view call, Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const NullReference& e) {
        ReportCallbackFailure(target, call, e);
    } catch (const std::exception& e) {
        // Game code throws nothing on purpose; anything else is a fault, reported the same way.
        ReportCallbackFailure(target, call, e);
    }
    return false;
}

}  // namespace sling
