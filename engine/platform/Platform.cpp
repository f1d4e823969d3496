/*
 * Keeps the version text and the quit flag in one static state and answers what platform this is,
 * with the device kind fixed at compile time and the name asked of SDL. A quit request is
 * remembered here even when there is no runtime to tell.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#include "engine/core/Runtime.h"

namespace sling::Platform {
namespace {

struct AppState {
    std::string version;
    bool quit = false;
};

AppState& State() {
    static AppState state;
    return state;
}

}  // namespace

const std::string& version() {
    return State().version;
}
void SetVersion(const std::string& text) {
    State().version = text;
}

void Quit() {
    State().quit = true;
    if (Runtime* rt = Runtime::TryCurrent()) rt->RequestQuit();
}
bool QuitRequested() {
    return State().quit;
}
void ClearQuit() {
    // Resets this flag alone; a request already passed to a runtime is not withdrawn here.
    State().quit = false;
}

bool isMobilePlatform() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

bool isIOS() {
#if defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

std::string PlatformName() {
    return SDL_GetPlatform();
}

}  // namespace sling::Platform
