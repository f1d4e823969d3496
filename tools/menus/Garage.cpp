// The "inapp" screen (a stand-in until it is built).
#include "tools/menus/MenuScenes.h"

namespace {

bool Write(const std::string& root) {
    return menus::WritePlaceholder(
        root, "inapp", "GARAGE",
        "The garage (cars, upgrades and slings) is not built yet. Play leads to the level selection.", "PLAY",
        {{"levelName", "levelselection"}, {"clearsRestart", true}});
}

const menus::Register reg("inapp", &Write);

}  // namespace
