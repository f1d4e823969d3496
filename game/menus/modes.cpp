/*
 * Stores the chosen mode, moves between the menu scenes and dresses a screen for the stored mode.
 * Both scripts clear GameRestarted_ and ask for the top banner when they start. They meet only in
 * the preferences: ModeSelection writes Keys::mode, and modeon::Start reads it back to pick a
 * background.
 */
#include "game/menus/modes.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "game/ads/Analytics.h"
#include "game/ads/MediationManager.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace {

void ShowTopBanner() {
    if (MediationManager::Instance) MediationManager::Instance->ShowTopBanner();
}

void Show(Canvas* canvas, bool shown) {
    if (canvas) canvas->SetEnabled(shown);
}

}  // namespace

// ---- modes ----------------------------------------------------------------------------------------

void modes::Start() {
    // The next level start is a fresh one.
    Prefs::SetInt(Keys::GameRestarted_, 0);
    ShowTopBanner();
}

void modes::ModeSelection(int mode) {
    // Stored before the scene change, because modeon takes the mode from the preferences and is
    // handed no argument.
    Prefs::SetInt(Keys::mode, mode);
    SceneManager::LoadScene("levelselection");
}

void modes::backbtn() {
    SceneManager::LoadScene("inapp");
}

void modes::SendActionButtonPressedEvent(const std::string& buttonName) {
    Analytics::CustomEvent("Mode_Selected", Analytics::TextParameters{{"Name", buttonName}});
}

// ---- modeon ---------------------------------------------------------------------------------------

void modeon::Start() {
    Prefs::SetInt(Keys::GameRestarted_, 0);
    ShowTopBanner();
    // Mode 0 jungle, 1 city, 2 beach; any other value leaves the canvases as the scene set them.
    const int mode = Prefs::GetInt(Keys::mode);
    if (mode < 0 || mode > 2) return;
    // Each canvas is set explicitly, so mode 1 shows the city and hides the other two, whatever
    // state the scene gave them.
    Show(jungle.Get(), mode == 0);
    Show(citybg.Get(), mode == 1);
    Show(beachbg.Get(), mode == 2);
}

void modeon::crospromozorbit1() {
    Log::Info("crospromozorbit1: the game has no store page of a sibling game to open");
}

void modeon::crospromomirrel() {
    Log::Info("crospromomirrel: the game has no store page of a sibling game to open");
}
