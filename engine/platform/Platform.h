// What the game asks of the application and the device: its version, a quit request, and what kind
// of platform it runs on.
#pragma once

#include <string>

namespace sling::Platform {

/// The application's version text; "" until the app sets one.
const std::string& version();
void SetVersion(const std::string& text);

/// Asks the main loop to end after the current frame.
void Quit();
bool QuitRequested();
/// Forgets a quit request (the test harness between cases).
void ClearQuit();

/// False on desktop builds; phones and tablets answer true.
bool isMobilePlatform();
/// True only on iOS builds.
bool isIOS();
/// The platform's name as SDL reports it ("Linux", "Android", "iOS", ...).
std::string PlatformName();

}  // namespace sling::Platform
