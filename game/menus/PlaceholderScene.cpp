/*
 * Shows the stored mode and level, then loads the next scene once, on a call to Go or when a
 * countdown runs out. Both routes meet in Go, where a flag lets only the first one through. The
 * label and the level pick read the store through one clamping helper, so an out-of-range value is
 * displayed and written back as the same valid level.
 */
#include "game/menus/PlaceholderScene.h"

#include <algorithm>

#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace {

/// The stored mode, kept within 0..2, and the level within it, kept within 0..19.
std::pair<int, int> StoredLevel() {
    int mode = std::clamp(Prefs::GetInt(Keys::mode), 0, 2);
    // "CurrentLevel" counts through all modes, 20 to each: 23 in mode 1 gives level 3, shown as 4.
    int level = std::clamp(Prefs::GetInt(Keys::CurrentLevel) - 20 * mode, 0, 19);
    return {mode, level};
}

}  // namespace

std::string PlaceholderScene::LevelText() {
    auto [mode, level] = StoredLevel();
    return "Mode " + std::to_string(mode) + ", level " + std::to_string(level + 1);
}

void PlaceholderScene::Start() {
    if (clearsRestart) Prefs::SetInt(Keys::GameRestarted_, 0);
    if (levelLabel) levelLabel->text = LevelText();
}

void PlaceholderScene::Update() {
    if (gone_ || autoGoAfter < 0.0f) return;
    autoGoAfter -= Time::unscaledDeltaTime();
    if (autoGoAfter <= 0.0f) Go();
}

void PlaceholderScene::Go() {
    if (gone_) return;
    gone_ = true;
    if (pickCurrentLevel) {
        auto [mode, level] = StoredLevel();
        if (mode == 0) Prefs::SetInt(Keys::tutorial, 0);
        Prefs::SetInt(Keys::mode, mode);
        // The running number is rebuilt from the clamped pair, while the two per-mode keys below
        // take the level within the mode.
        Prefs::SetInt(Keys::CurrentLevel, level + 20 * mode);
        Prefs::SetInt(Keys::Quest(mode), level);
        Prefs::SetInt(Keys::NewLevel(mode), level);
    }
    SceneManager::LoadScene(levelName);
}

void PlaceholderScene::Reflect(TypeBuilder<PlaceholderScene>& t) {
    t.Field<&PlaceholderScene::levelName>()
        .Field<&PlaceholderScene::pickCurrentLevel>()
        .Field<&PlaceholderScene::clearsRestart>()
        .Field<&PlaceholderScene::autoGoAfter>()
        .Field<&PlaceholderScene::levelLabel>();
    t.Method("Go", &PlaceholderScene::Go);
}
