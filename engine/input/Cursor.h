// The mouse cursor: locked to the window centre (relative motion, for the walk camera) or free,
// shown or hidden. The window layer applies the state through the change hook.
#pragma once

#include <functional>

namespace sling {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
public:
    static CursorLockMode lockState() { return lockState_; }
    static void SetLockState(CursorLockMode mode);
    static bool visible() { return visible_; }
    static void SetVisible(bool visible);

    /// Called after every change (the window sets it; headless runs leave it empty).
    static void SetChangeHook(std::function<void()> hook);
    static void ResetForTests();

private:
    static inline CursorLockMode lockState_ = CursorLockMode::None;
    static inline bool visible_ = true;
};

}  // namespace sling
