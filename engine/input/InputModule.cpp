#include "engine/input/InputModule.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/input/Vibration.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/Platform.h"

namespace sling {
namespace {

/// Fixes this frame's input states and passes the app's lifecycle notices on.
class InputSubsystem final : public Subsystem {
public:
    void OnInput(const std::vector<InputEvent>& events) override {
        InputState::BeginFrame(events, Time::unscaledDeltaTime());
        for (const InputEvent& e : events) {
            if (e.type == InputEventType::FocusLost)
                Platform::SetApplicationPaused(true);
            else if (e.type == InputEventType::FocusGained)
                Platform::SetApplicationPaused(false);
            else if (e.type == InputEventType::Quit)
                Platform::Quit();
        }
    }
    // Before the UI, which reads the screen size this phase fixed.
    int order() const override { return -100; }
};

std::unique_ptr<InputSubsystem>& Installed() {
    static std::unique_ptr<InputSubsystem> s;
    return s;
}

}  // namespace

void RegisterInputTypes() {
    // Test cases start from a clean slate: no registered axes, no vibrations, a free cursor.
    static const bool registered = RegisterStatic([] {
        VirtualInput::ResetForTests();
        Vibration::ResetForTests();
        Cursor::ResetForTests();
        Platform::ClearApplicationPaused();
    });
    (void)registered;
}

void InstallInput(Runtime& rt) {
    InputState::Reset();
    Screen::SetPixelSize(rt.options().screenWidth, rt.options().screenHeight);
    if (Installed()) rt.RemoveSubsystem(Installed().get());
    Installed() = std::make_unique<InputSubsystem>();
    rt.AddSubsystem(Installed().get());
}

void UninstallInput(Runtime& rt) {
    if (!Installed()) return;
    rt.RemoveSubsystem(Installed().get());
    Installed().reset();
}

}  // namespace sling
