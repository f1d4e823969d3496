/*
 * Rates a win by its launch count and moves the stored progress on. Advance compares the level
 * played with the progress in the store, then raises both counters or neither.
 */
#include "game/level/Progression.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/progress/Keys.h"

using sling::Prefs;

namespace Progression {

int StarsFor(int shotcounts) {
    if (shotcounts <= 1) return 3;
    return shotcounts == 2 ? 2 : 1;
}

bool Advance(int mode, int currentLevel, bool logMode0) {
    if (mode < 0 || mode > 2) return false;
    const std::string progressKey = Keys::SavedQuest(mode);
    int progress = Prefs::GetInt(progressKey);
    int played = mode == 0 ? currentLevel : Prefs::GetInt(Keys::Quest(mode));
    if (logMode0 && mode == 0) {
        sling::Log::Info("saved quest before: " + std::to_string(progress));
        sling::Log::Info("level before: " + std::to_string(Prefs::GetInt(Keys::CurrentLevel)));
    }
    // With progress 5, replaying level 4 changes nothing, while level 5 raises progress to 6.
    // Progress 18 can still become 19; from there on nothing advances.
    bool advanced = progress <= 18 && played >= progress;
    if (advanced) {
        Prefs::SetInt(progressKey, progress + 1);
        Prefs::SetInt(Keys::CurrentLevel, Prefs::GetInt(Keys::CurrentLevel) + 1);
    }
    if (logMode0 && mode == 0) {
        sling::Log::Info("saved quest after: " + std::to_string(Prefs::GetInt(progressKey)));
        sling::Log::Info("level after: " + std::to_string(Prefs::GetInt(Keys::CurrentLevel)));
    }
    return advanced;
}

}  // namespace Progression
