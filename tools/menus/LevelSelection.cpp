// The "levelselection" screen (a stand-in until it is built).
#include "tools/menus/MenuScenes.h"

namespace {

bool Write(const std::string& root) {
    return menus::WritePlaceholder(
        root, "levelselection", "LEVEL SELECTION",
        "The level grid is not built yet. Play starts the level your progress has reached.", "PLAY LEVEL",
        {{"levelName", "loading"}, {"pickCurrentLevel", true}});
}

const menus::Register reg("levelselection", &Write);

}  // namespace
