// The three level-selection panels, one per mode. The gameplay scene asks the panel of its mode which
// level of the mode was picked: one key read.
#pragma once

#include "engine/core/Component.h"

class LevelSelection : public sling::ScriptBehaviour {
    SLING_TYPE(LevelSelection, sling::ScriptBehaviour)
public:
    /// The level within mode 0 last picked ("NewLevel").
    static int GetLevel();
};

class LevelSelection1 : public sling::ScriptBehaviour {
    SLING_TYPE(LevelSelection1, sling::ScriptBehaviour)
public:
    static int GetLevel();  ///< "NewLevel1"
};

class LevelSelection2 : public sling::ScriptBehaviour {
    SLING_TYPE(LevelSelection2, sling::ScriptBehaviour)
public:
    static int GetLevel();  ///< "NewLevel2"
};
