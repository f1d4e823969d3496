// The "mainmenu" screen (a stand-in until it is built).
#include "tools/menus/MenuScenes.h"

namespace {

bool Write(const std::string& root) {
    return menus::WritePlaceholder(root, "mainmenu", "MAIN MENU",
                                   "The main menu is not built yet. Play leads to the level selection.",
                                   "PLAY", {{"levelName", "levelselection"}, {"clearsRestart", true}});
}

const menus::Register reg("mainmenu", &Write);

}  // namespace
