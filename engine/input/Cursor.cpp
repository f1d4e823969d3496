/*
 * Stores the cursor state and tells the window through one shared hook. Each state setter writes
 * its value before calling the hook, so the hook reads current values.
 */
#include "engine/input/Cursor.h"

namespace sling {
namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void Cursor::SetLockState(CursorLockMode mode) {
    lockState_ = mode;
    if (Hook()) Hook()();
}

void Cursor::SetVisible(bool visible) {
    visible_ = visible;
    if (Hook()) Hook()();
}

void Cursor::SetChangeHook(std::function<void()> hook) {
    Hook() = std::move(hook);
}

void Cursor::ResetForTests() {
    lockState_ = CursorLockMode::None;
    visible_ = true;
}

}  // namespace sling
