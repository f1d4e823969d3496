#include "game/menus/LevelSelection.h"

#include "engine/core/Prefs.h"
#include "game/progress/Keys.h"

using sling::Prefs;

int LevelSelection::GetLevel() {
    return Prefs::GetInt(Keys::NewLevel(0));
}
int LevelSelection1::GetLevel() {
    return Prefs::GetInt(Keys::NewLevel(1));
}
int LevelSelection2::GetLevel() {
    return Prefs::GetInt(Keys::NewLevel(2));
}
