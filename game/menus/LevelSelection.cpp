/*
 * Runs a mode's level selection from values kept in Prefs: the saved progress decides which levels
 * look open, where the marker stands and which page comes up, and a press on an open level writes
 * the choice back before the next scene loads. LevelPanel::Start fixes the order of the start-up
 * and calls virtual hooks between its steps, so the mode classes supply just their own details.
 * Paging moves _index, which Update reads to switch the arrow buttons. ModePanels picks the
 * visible panel from the same stored mode that setLevel uses for its offset.
 */
#include "game/menus/LevelSelection.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"

using namespace sling;

namespace {

// Start divides by a literal 4 and setLevel multiplies by a literal 20, so a change to either
// count has to be carried there too.
constexpr int kLevels = 20;  ///< levels of a mode
constexpr int kPages = 5;    ///< pages of 4 levels

/// The image of a scene object, or null.
Image* ImageOf(GameObject* object) {
    return object ? object->GetComponent<Image>() : nullptr;
}

}  // namespace

// ---- LevelPanel -----------------------------------------------------------------------------------

LevelPanel::LevelPanel(int mode, const char* typeName)
    : levelKey(Keys::Quest(mode)), mode_(mode), typeName_(typeName) {}

int LevelPanel::Progress() const {
    return Prefs::GetInt(Keys::SavedQuest(mode_));
}

// Update calls this every frame, so reported_ remembers each message: insert yields true in second
// only the first time a text is added, and later calls return false without logging.
bool LevelPanel::Has(bool set, const std::string& what) {
    if (set) return true;
    if (reported_.insert(what).second)
        Log::Info(fmt::format("{} on \"{}\": {}; that step is skipped", typeName_, gameObject()->name, what));
    return false;
}

void LevelPanel::Start() {
    // Read once, so marker, pictures and page agree. With P = 6 the marker goes on button 6,
    // levels 0 to 6 get icons, 7 to 19 get locks, and page 6 / 4 = 1 opens. A P of 25 finds no
    // button among 20 for the marker, and its page 6 is clamped to 4.
    const int P = Progress();
    StartMusic();
    BeforeMarker();
    // The marker on the next level to play.
    if (P >= 0 && P < static_cast<int>(LvlBtns.size()) && LvlBtns[P]) {
        Transform* button = LvlBtns[P]->transform();
        if (Has(button->childCount() > 0, fmt::format("LvlBtns[{}] has no marker child", P)))
            button->GetChild(0)->gameObject()->SetActive(true);
    }
    // The last-chosen level.
    level = Prefs::GetInt(levelKey);
    // Icons up to the progress, locks above it. An unlocked level beyond the icons, or a locked one
    // beyond the lock pictures, keeps the scene's picture.
    for (int j = 0; j < kLevels; ++j) {
        GameObject* button = j < static_cast<int>(LvlBtns.size()) ? LvlBtns[j].Get() : nullptr;
        Image* image = ImageOf(button);
        if (!Has(image != nullptr, fmt::format("LvlBtns[{}] is not a level button with an image", j)))
            continue;
        if (P >= j && j < static_cast<int>(levelIcons.size())) image->sprite = levelIcons[j];
        if (P < j && j < static_cast<int>(lockImage.size())) image->sprite = lockImage[j];
    }
    AfterPictures();
    // The page of the progress; a progress past the last level (an edited store) shows the last page.
    _index = std::clamp(P / 4, 0, kPages - 1);
    if (ShowsBackgroundAtStart()) ShowBackground(_index);
    TurnOnandOffStages(_index);
}

void LevelPanel::Update() {
    // Paging stays within pages 0..4.
    if (Has(static_cast<bool>(LeftBtn), "LeftBtn is not set")) LeftBtn->interactable = _index > 0;
    if (Has(static_cast<bool>(RightBtn), "RightBtn is not set")) RightBtn->interactable = _index < kPages - 1;
}

// Goes over all pages because the scene may start with several switched on; changeBtn can then
// hide just the one it leaves. An m out of range leaves every page hidden.
void LevelPanel::TurnOnandOffStages(int m) {
    for (auto& stage : allStages)
        if (stage) stage->SetActive(false);
    if (m >= 0 && m < static_cast<int>(allStages.size()) && allStages[m]) allStages[m]->SetActive(true);
}

void LevelPanel::changeBtn(int nd) {
    const int next = _index + nd;
    // Update greys the arrows at both ends, but the step is checked here as well, since _index is
    // used unsigned below and a negative one would index outside allStages.
    if (next < 0 || next >= kPages) return;  // a step past the first or the last page
    if (_index < static_cast<int>(allStages.size()) && allStages[_index]) allStages[_index]->SetActive(false);
    _index = next;
    if (_index < static_cast<int>(allStages.size()) && allStages[_index]) allStages[_index]->SetActive(true);
    ShowBackground(_index);
}

void LevelPanel::ShowBackground(int page) {
    // Only where the panel has a background for the page.
    if (page < 0 || page >= static_cast<int>(bgImg.size())) return;
    Transform* own = transform();
    if (!Has(own->childCount() > 0, "the panel has no child 0 for its background")) return;
    if (Image* board = ImageOf(own->GetChild(0)->gameObject())) board->sprite = bgImg[page];
}

void LevelPanel::setLevel(int selectedLevel) {
    // The click comes before the lock check, so a locked level sounds too.
    if (AudioSource* source = GetComponent<AudioSource>(); source && clickSound)
        source->PlayOneShot(clickSound, 1.0f);
    if (Progress() < selectedLevel) {
        Log::Info("Level locked");
        return;
    }
    // CurrentLevel numbers the levels across modes: level 3 stores 3 in mode 0, 23 in mode 1 and
    // 43 in mode 2. The two keys below keep the plain 3, which is what GetLevel returns.
    Prefs::SetInt(Keys::CurrentLevel, selectedLevel + 20 * Prefs::GetInt(Keys::mode));
    Prefs::SetInt(levelKey, selectedLevel);
    Prefs::SetInt(Keys::NewLevel(mode_), selectedLevel);
    SceneManager::LoadScene("loading");
}

void LevelPanel::GoBack() {
    SceneManager::LoadScene("modes");
}

void LevelPanel::GoHome() {
    SceneManager::LoadScene("mainmenu");
}

void LevelPanel::Reflect(TypeBuilder<LevelPanel>& t) {
    t.Field<&LevelPanel::level>()
        .Field<&LevelPanel::levelKey>()
        .Field<&LevelPanel::levelIcons>()
        .Field<&LevelPanel::lockImage>()
        .Field<&LevelPanel::clickSound>()
        .Field<&LevelPanel::allStages>()
        .Field<&LevelPanel::SelectedStg>()
        .Field<&LevelPanel::NonSelectedStg>()
        .Field<&LevelPanel::LvlBtns>()
        .Field<&LevelPanel::RightBtn>()
        .Field<&LevelPanel::LeftBtn>()
        .Field<&LevelPanel::_index>()
        .Field<&LevelPanel::bgImg>();
    // A pointer to a virtual member function still dispatches virtually, so "setLevel" registered
    // here reaches LevelSelection's override on a mode 0 panel.
    t.Method("setLevel", &LevelPanel::setLevel)
        .Method("changeBtn", &LevelPanel::changeBtn)
        .Method("TurnOnandOffStages", &LevelPanel::TurnOnandOffStages)
        .Method("GoBack", &LevelPanel::GoBack)
        .Method("GoHome", &LevelPanel::GoHome);
}

// ---- Mode 0 ---------------------------------------------------------------------------------------

LevelSelection::LevelSelection() : LevelPanel(0, "LevelSelection") {}

// Needs no panel object, because the value is read from Prefs, where setLevel stored it.
int LevelSelection::GetLevel() {
    return Prefs::GetInt(Keys::NewLevel(0));
}

void LevelSelection::StartMusic() {
    // Always, on the time-reward object's music source.
    TimeReward* reward = TimeReward::instance.Get();
    if (!reward || !reward->mainscorce) return;
    reward->mainscorce->clip = reward->mainMenuAudio;
    reward->mainscorce->Play();
}

void LevelSelection::BeforeMarker() {
    t = Prefs::GetInt(Keys::tutorial);
}

void LevelSelection::AfterPictures() {
    // The tutorial is done for good: its button goes.
    if (Prefs::GetInt(Keys::tutorial) == 2 && Has(static_cast<bool>(tbtn), "tbtn is not set"))
        tbtn->SetActive(false);
}

void LevelSelection::setLevel(int selectedLevel) {
    // Clears the 1 that turorial stores; both paths load "loading", so this value is what tells a
    // normal level from the tutorial run. It must be written before the base call, which may start
    // the load.
    Prefs::SetInt(Keys::tutorial, 0);
    LevelPanel::setLevel(selectedLevel);
}

void LevelSelection::turorial() {
    Prefs::SetInt(Keys::tutorial, 1);
    SceneManager::LoadScene("loading");
}

void LevelSelection::Reflect(TypeBuilder<LevelSelection>& b) {
    b.Field<&LevelSelection::t>().Field<&LevelSelection::tbtn>();
    b.Method("turorial", &LevelSelection::turorial);
}

// ---- Modes 1 and 2 --------------------------------------------------------------------------------

namespace {

/// The menu music on the time-reward object's own source, only while that source is switched on.
void MenuMusicIfEnabled() {
    TimeReward* reward = TimeReward::instance.Get();
    AudioSource* music = reward ? reward->GetComponent<AudioSource>() : nullptr;
    if (!music || !music->enabled()) return;
    music->clip = reward->mainMenuAudio;
    music->Play();
}

}  // namespace

LevelSelection1::LevelSelection1() : LevelPanel(1, "LevelSelection1") {}

int LevelSelection1::GetLevel() {
    return Prefs::GetInt(Keys::NewLevel(1));
}

void LevelSelection1::StartMusic() {
    MenuMusicIfEnabled();
}

LevelSelection2::LevelSelection2() : LevelPanel(2, "LevelSelection2") {}

int LevelSelection2::GetLevel() {
    return Prefs::GetInt(Keys::NewLevel(2));
}

void LevelSelection2::StartMusic() {
    MenuMusicIfEnabled();
}

void LevelSelection2::BeforeMarker() {
    Log::Info(std::to_string(Progress()));
}

// ---- ModePanels -----------------------------------------------------------------------------------

void ModePanels::Awake() {
    // The repaired value is stored, not just used here, because setLevel reads the key again: a
    // stored 7 would turn level 3 into 143 instead of 3.
    int mode = Prefs::GetInt(Keys::mode);
    if (mode < 0 || mode > 2) {
        Log::Info(fmt::format("mode {} is not a mode (0, 1 or 2); the level selection shows mode 0", mode));
        mode = 0;
        Prefs::SetInt(Keys::mode, 0);
    }
    for (int m = 0; m < static_cast<int>(panels.size()); ++m)
        if (panels[m]) panels[m]->SetActive(m == mode);
}
