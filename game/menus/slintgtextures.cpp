#include "game/menus/slintgtextures.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/progress/Keys.h"

using namespace sling;

void slintgtextures::Start() {
    int chosen = Prefs::GetInt(Keys::selectedsling);
    if (!slingmat) {
        Log::Errorf("slintgtextures on \"{}\": slingmat is not set; the sling keeps its look", name());
        return;
    }
    // An index the scene has no texture for (an edited store) leaves the sling as it is.
    if (chosen < 0 || chosen >= static_cast<int>(slingtext.size()) ||
        !slingtext[static_cast<size_t>(chosen)]) {
        Log::Errorf(
            "slintgtextures on \"{}\": slingtext has no entry for selectedsling {}; the sling keeps "
            "its look",
            name(), chosen);
        return;
    }
    slingmat->mainTexture = slingtext[static_cast<size_t>(chosen)];
}
