// What the game asks of the application and the device: its version, a quit request, and what kind
// of platform it runs on.
#pragma once

#include <string>

namespace sling::Platform {

/// The application's version text; "" until the app sets one.
const std::string& version();
void SetVersion(const std::string& text);

/// Asks the main loop to end after the current frame (the runtime's quit request too).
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

/// App lifecycle: the app went to the background or lost focus (true), or came back (false).
/// OnApplicationPause(paused) reaches every enabled behaviour on an active object of the loaded
/// scenes (the persistent one included), each call through Dispatch; on pausing the preference
/// store is flushed afterwards, so the pause handlers' writes are on disk before the OS may end
/// the process. A repeated notice of the state already in force does nothing.
void SetApplicationPaused(bool paused);
bool isApplicationPaused();
/// Forgets the pause state (the test harness between cases).
void ClearApplicationPaused();

}  // namespace sling::Platform
