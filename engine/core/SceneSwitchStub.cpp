// Stand-in for the scene manager's scene-switch phase until SceneManager.cpp defines it: no load
// can be requested yet, so there is never anything to switch.
#include "engine/core/SceneSwitch.h"

namespace sling {

void ProcessSceneSwitch(Runtime&) {}

}  // namespace sling
