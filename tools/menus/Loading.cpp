// The "loading" screen (a stand-in until it is built).
#include "tools/menus/MenuScenes.h"

namespace {

bool Write(const std::string& root) {
    return menus::WritePlaceholder(root, "loading", "LOADING", "The level is being prepared.", "",
                                   {{"levelName", "mainscene"}, {"autoGoAfter", 0.5}});
}

const menus::Register reg("loading", &Write);

}  // namespace
