/*
 * Drives the runtime from the game window in two ways that share one order of work: poll events,
 * advance the game, present, wait. The player's loop passes on each event and the measured real
 * time, while the scripted step advances one fixed frame and lets only resizes through.
 */
#include "app/PlayWindow.h"

#include <chrono>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RuntimeStepper.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"

int RunPlayWindow(sling::Runtime& rt) {
    sling::Window* window = sling::GameWindow();
    if (!window) {
        sling::Log::Error("slingstunt: no game window could be opened (try --headless)");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::vector<sling::InputEvent> events;
    while (!rt.quitRequested() && !sling::Platform::QuitRequested()) {
        events.clear();
        window->PollEvents(events);
        bool quit = false;
        // A quit is only noted here: the rest of the batch is still pushed, and one last frame
        // runs and is shown before the loop ends.
        for (const sling::InputEvent& e : events) {
            rt.PushEvent(e);
            quit = quit || e.type == sling::InputEventType::Quit;
        }
        auto now = Clock::now();
        rt.RunShownFrame(std::chrono::duration<double>(now - last).count());
        // Uses the time taken before the frame ran, so drawing and waiting count toward the next
        // frame's elapsed time.
        last = now;
        window->Present();
        if (quit) break;
        window->WaitForNextFrame(sling::Time::targetFrameRate());
    }
    return 0;
}

bool RunScriptedWindowFrame(sling::Runtime& rt) {
    sling::Window* window = sling::GameWindow();
    if (!window) return false;
    std::vector<sling::InputEvent> events;
    window->PollEvents(events);
    for (const sling::InputEvent& e : events) {
        if (e.type == sling::InputEventType::Quit) return false;
        if (e.type == sling::InputEventType::Resize) rt.PushEvent(e);
    }
    rt.Frame(sling::FrameStepper::kFrameSeconds);
    window->Present();
    window->WaitForNextFrame(60);
    return true;
}
