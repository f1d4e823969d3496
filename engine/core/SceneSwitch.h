// The scene-switch phase of the frame (phase 1). The scene manager carries out a load that was
// requested during the previous frame: it unloads the old scene, builds the new one in two phases
// and runs its Starts. The runtime calls this at the top of every frame; it returns at once when no
// load is pending.
#pragma once

namespace sling {

class Runtime;

void ProcessSceneSwitch(Runtime& rt);

}  // namespace sling
