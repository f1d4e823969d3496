/*
 * Runs one visit to the gameplay scene, from spawning the car to loading the next scene. Awake
 * fixes the mode, level and car from Prefs, and Start then places the sling, layout and sky, so
 * Awake's values must be ready first. Balances, the fail count and the tutorial state live in
 * Prefs and outlast the scene, while flags such as suces last one visit. A finish goes from
 * LevelCompleted through its delegate to Levelcompletenew and then to the SuccessPanel coroutine.
 * Steps that touch optional objects go through helpers that skip a missing one and log it once.
 */
#include "game/level/GameManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/ads/MediationManager.h"
#include "game/ads/VeltoInitialize.h"
#include "game/cameras/C_Camera.h"
#include "game/level/LaunchTuning.h"
#include "game/level/LevelEvents.h"
#include "game/level/Progression.h"
#include "game/level/SlingShooter.h"
#include "game/level/touchcontroler.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/car_upgrade_new.h"
#include "game/presentation/audio_Manager.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

namespace {

/// The entry of a level- or mode-indexed array, or null when the scene has none for the index.
template <class T>
T* At(const std::vector<Ref<T>>& list, int index) {
    // A bad index and an unset reference both end as null, so callers need one test. With 60
    // entries, 0 to 59 are looked up, while -1 and 60 return here.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[index].Get();
}

}  // namespace

GameManager::GameManager() : slingStand(10, std::vector<Ref<GameObject>>(2)) {}

void GameManager::Awake() {
    Log::Info(std::to_string(Prefs::GetInt(Keys::failcount)));
    SetLabel(levelcointext, "levelcointext", std::to_string(levelcoin));
    SetLabel(levelcointext1, "levelcointext1", std::to_string(levelcoin));
    // Set before any course is spawned, because CourseAim reads it in its own Awake to find the
    // scene's aim target.
    instance = this;

    // Gaps are reported but do not stop the level. Later lookups go through At or a size check and
    // skip what is not there.
    if (std::string missing = MissingEntries(); !missing.empty()) Log::Error("mainscene: " + missing);

    int selectedCar = SelectedCar();
    currentCar = SpawnCar();

    mode = Prefs::GetInt(Keys::mode);
    Log::Info("Mode: " + std::to_string(mode));
    // Each mode keeps its chosen level in its own selection class. A mode other than 0, 1 or 2
    // leaves level_Selected at the value it already had.
    if (mode == 0) level_Selected = LevelSelection::GetLevel();
    if (mode == 1) level_Selected = LevelSelection1::GetLevel();
    if (mode == 2) level_Selected = LevelSelection2::GetLevel();

    if (currentCar) currentCar->SetActive(true);
    // In testing, the level set on the component replaces the saved one. This has to be settled
    // before the launch tuning below and before Start, which indexes the sling positions and
    // layouts with it.
    currentLevel = testing ? levelToBeTesting : Prefs::GetInt(Keys::CurrentLevel);
    // The text is filled in here only on a visit that follows a restart. The range test keeps a
    // level beyond the end of infos from reading past the list.
    if (Prefs::GetInt(Keys::GameRestarted_) == 1 && currentLevel >= 0 &&
        currentLevel < static_cast<int>(infos.size()))
        SetLabel(infoText, "infoText", infos[currentLevel]);

    // The car's balance for this mode comes back from its slot; car 3 has none and keeps its own.
    if (auto slot = Keys::TempCar(mode, selectedCar))
        Prefs::SetInt(Keys::TotalScore(selectedCar), Prefs::GetInt(*slot));

    // The decision depends on mode, level and car, so it comes after all three are known. The two
    // values are optional: one that is not set leaves the stored Prefs value as it was.
    LaunchTuningOutcome tuning = DecideLaunchTuning(mode, currentLevel, selectedCar);
    if (tuning.lockUpgrades) LockUpgrades();
    if (tuning.newBost) Prefs::SetFloat(Keys::newBost, *tuning.newBost);
    if (tuning.newmotor) Prefs::SetFloat(Keys::newmotor, *tuning.newmotor);
}

void GameManager::LockUpgrades() {
    // The order matters: index 0 is the engine button and index 1 the boost button, and
    // limitedimages is read with the same index. With a single image in the list, the boost button
    // is still disabled but keeps its own sprite.
    GameObject* buttons[] = {Need(engineupdatebtn, "engineupdatebtn"),
                             Need(boostupdatebtn, "boostupdatebtn")};
    for (int i = 0; i < 2; ++i) {
        if (!buttons[i]) continue;
        if (auto* b = buttons[i]->GetComponent<Button>()) b->interactable = false;
        if (auto* image = buttons[i]->GetComponent<Image>();
            image && i < static_cast<int>(limitedimages.size()))
            image->sprite = limitedimages[i];
    }
    for (auto& o : hideObjects)
        if (o) o->SetActive(false);
}

void GameManager::Start() {
    if (MediationManager::Instance) MediationManager::Instance->ShowTopBanner();
    // airtrig is static and survives a scene load, so a value left by the previous visit has to be
    // cleared here.
    airtrig = false;
    Time::SetTimeScale(1.0f);
    instance = this;
    SetSlingPosition();
    // Spawning the layout can run CourseAim, which moves the shootdirection target to the course's
    // own point.
    SetLevelObjects();
    UpdateScore();
    SetSkybox();
    PlayCutscene();
    // pauseme and LevelCompleted call through these two delegates, so replacing one changes what a
    // pause or a finish does. Until Start has run they are empty, and both callers test for that.
    pausedeligate = [this] { Pause(); };
    levelcompletedelegate = [this] { Levelcompletenew(); };
    if (TimeReward::instance && TimeReward::instance->mainscorce) {
        AudioSource& music = *TimeReward::instance->mainscorce;
        music.clip = TimeReward::instance->mainsceneaudio;
        // With the music switched off the source is disabled and stays silent: it gets the clip
        // for when the music comes back, and no play that would only say it plays nothing.
        if (music.isActiveAndEnabled()) music.Play();
    }
}

void GameManager::SetSlingPosition() {
    // While the tutorial state is 1 the sling uses entry 0, whatever the current level is. A
    // missing entry leaves the sling where the scene placed it. Inside this class the name sling
    // means the Transform member, not the engine namespace.
    Transform* reference = At(slingPositions, Prefs::GetInt(Keys::tutorial) == 1 ? 0 : currentLevel);
    if (!reference) return;
    // The references sit under an object at the origin, so their local pose is a world pose.
    sling->SetPosition(reference->localPosition());
    sling->SetLocalRotation(Quaternion::Euler(reference->localEulerAngles()));
}

void GameManager::SetLevelObjects() {
    if (Prefs::GetInt(Keys::tutorial) != 1) {
        GameObject* layout = At(levelObjects, currentLevel);
        if (!layout) return;
        // The template is switched on before it is copied, so the copy is made from an active
        // object.
        layout->SetActive(true);
        // The copy takes the controller's position but the layout's own rotation.
        // ReplaceLevelCourse later finds this copy by the layout's name plus "(Clone)", so it has
        // to stay a root object and keep that name.
        Instantiate(layout, transform()->position(), layout->transform()->rotation());
    } else {
        tutorialscene->SetActive(true);
        Instantiate(tutorialscene.Get(), transform()->position(), transform()->rotation());
        // Peek is used instead of Get so that only layouts already loaded are switched off, and
        // the rest are not loaded just to be hidden.
        for (auto& layout : levelObjects)
            if (GameObject* loaded = layout.Peek()) loaded->SetActive(false);
    }
}

void GameManager::SetSkybox() {
    int m = Prefs::GetInt(Keys::mode);
    // A mode outside the list leaves the current skybox in place.
    if (m >= 0 && m < static_cast<int>(ourSkyboxes.size())) RenderSettings::skybox = ourSkyboxes[m];
}

void GameManager::SetCar() {}
void GameManager::SetCarSpecs() {}

void GameManager::ResetCarPosition() {
    // Switches the car's first child back on and moves nothing. It needs a spawned car that has at
    // least one child.
    currentCar->transform()->GetChild(0)->gameObject()->SetActive(true);
}

void GameManager::CheckHands() {
    // Hints start at the second counted fail: a count of 1 returns here, 2 goes on. A level
    // without a hint row shows nothing.
    if (Prefs::GetInt(Keys::failcount) < 2) return;
    if (auto row = HandHintFor(currentLevel)) ShowHands(*row);
}

namespace {
// A hand points at an upgrade only where the player can press it: a greyed-out button sells nothing.
bool Pressable(const Component& upgrade) {
    // An upgrade object without a Button counts as pressable; one with a Button follows its
    // interactable state, which LockUpgrades turns off.
    const Button* button = upgrade.GetComponent<Button>();
    return !button || button->IsInteractable();
}
}  // namespace

void GameManager::ShowHands(const HandHintRow& row) {
    // SuccessPanel writes this flag when a level is won with a car, so a car that has already won
    // the row's flag level gets no hand.
    if (Prefs::GetInt(Keys::Level(row.flagLevel, SelectedCar())) == 1) return;
    // The upgrade buttons live in their own components; a scene without them shows no hands.
    if (car_upgrade_new* engine = car_upgrade_new::instance.Get()) {
        // The threshold is inclusive: with a threshold of 2, an upgrade at level 2 still gets its
        // hand and one at level 3 does not. Engine and boost are judged separately, so one, both
        // or neither may show.
        if (engine->carlevel <= row.threshold && Pressable(*engine)) Show(enginehand, "enginehand", true);
    } else {
        ReportOnce("car_upgrade_new", "GameManager: no engine upgrade button; its hand is not shown");
    }
    if (car_Boost_upgrade_new1* boost = car_Boost_upgrade_new1::instance.Get()) {
        if (boost->carlevel <= row.threshold && Pressable(*boost)) Show(boosthand, "boosthand", true);
    } else {
        ReportOnce("car_Boost_upgrade_new1", "GameManager: no boost upgrade button; its hand is not shown");
    }
}

std::string GameManager::MissingEntries() const {
    // This local type hides the member function Need inside this method.
    struct Need {
        const char* field;
        int needed;
        std::vector<bool> present;
    };
    // Turns a list of any entry type into flags. Entries that have IsSet are asked through it,
    // which leaves their template unloaded; others, such as shared pointers, are tested for null.
    auto presence = [](const auto& list) {
        std::vector<bool> p;
        for (const auto& e : list) {
            // A course template loads only when its level is played.
            if constexpr (requires { e.IsSet(); })
                p.push_back(e.IsSet());
            else
                p.push_back(static_cast<bool>(e));
        }
        return p;
    };
    // Texts are checked by count alone, so an empty string still counts as an entry.
    std::vector<bool> texts(infos.size(), true);
    Need needs[] = {
        {"cars", 4, presence(cars)},
        {"slingPositions", 60, presence(slingPositions)},
        {"levelObjects", 60, presence(levelObjects)},
        {"infos", 60, texts},
        {"ourSkyboxes", 3, presence(ourSkyboxes)},
    };
    std::string out;
    for (const auto& n : needs) {
        std::vector<int> gaps;
        // An index past the end of the list is a gap just like an unset entry, so a short list and
        // a list with holes are reported the same way.
        for (int i = 0; i < n.needed; ++i)
            if (i >= static_cast<int>(n.present.size()) || !n.present[i]) gaps.push_back(i);
        if (gaps.empty()) continue;
        if (!out.empty()) out += "; ";
        // Up to three gaps are listed one by one, as in "cars has no entry for index 3". With
        // more, only the first and last are given: gaps at 7, 9, 20 and 41 read "7..41", which
        // does not mean that everything between them is empty.
        out += fmt::format("{} has no entry for {} {}", n.field, gaps.size() == 1 ? "index" : "indices",
                           gaps.size() <= 3 ? fmt::format("{}", fmt::join(gaps, ", "))
                                            : fmt::format("{}..{}", gaps.front(), gaps.back()));
    }
    return out;
}

// ---- Optional objects ---------------------------------------------------------------------------

void GameManager::ReportOnce(const std::string& key, const std::string& line) {
    // insert reports false for a key already in the set, so a repeat ends here. The set belongs to
    // this object, so the next visit logs the same gap again. Steps that share a field name also
    // share its one line.
    if (!reported_.insert(key).second) return;
    Log::Info(line);
}

GameObject* GameManager::Need(const Ref<GameObject>& ref, const char* field) {
    // Callers must test the result, since null is the normal answer for an object the scene leaves
    // out.
    if (GameObject* g = ref.Get()) return g;
    ReportOnce(field, fmt::format("GameManager on \"{}\": {} is not set; that step is skipped",
                                  gameObject()->name, field));
    return nullptr;
}

void GameManager::Show(const Ref<GameObject>& ref, const char* field, bool active) {
    if (GameObject* g = Need(ref, field)) g->SetActive(active);
}

void GameManager::SetLabel(const Ref<Text>& label, const char* field, const std::string& text) {
    if (Text* t = label.Get()) {
        t->text = text;
        return;
    }
    ReportOnce(field, fmt::format("GameManager on \"{}\": {} is not set; that step is skipped",
                                  gameObject()->name, field));
}

MediationManager* GameManager::Ads() {
    if (MediationManager* ads = MediationManager::Instance.Get()) return ads;
    ReportOnce("MediationManager",
               "GameManager: no ad manager; banners, interstitials and videos are skipped");
    return nullptr;
}

touchcontroler* GameManager::Touch() {
    if (touchcontroler* t = touchcontroler::instance.Get()) return t;
    ReportOnce("touchcontroler", "GameManager: no touchcontroler in the scene; the air time is left alone");
    return nullptr;
}

C_Camera* GameManager::ChaseCamera() {
    if (C_Camera* c = C_Camera::instance.Get()) return c;
    ReportOnce("C_Camera", "GameManager: no chase camera in the scene; it is not pointed at the car");
    return nullptr;
}

void GameManager::PlaySound(void (audio_Manager::*sound)()) {
    // The caller passes a member function such as FailSound, and it is called only when a sound
    // manager exists.
    if (audio_Manager* sounds = audio_Manager::instance.Get()) {
        (sounds->*sound)();
        return;
    }
    ReportOnce("audio_Manager", "GameManager: no sound manager in the scene; its sounds are skipped");
}

// ---- Balances and scenes --------------------------------------------------------------------------

int GameManager::SelectedCar() {
    // Read from Prefs on each call and not kept, so the balance helpers follow a change of the
    // selected car at once.
    return Prefs::GetInt(Keys::selectedCar);
}

int GameManager::Balance() {
    return Prefs::GetInt(Keys::TotalScore(SelectedCar()));
}

void GameManager::AddToBalance(int coins) {
    // A negative amount spends coins, as BuyShot does with -100. Nothing here stops the balance
    // from going below zero, so the caller has to check first.
    Prefs::AddInt(Keys::TotalScore(SelectedCar()), coins);
}

void GameManager::SaveBalanceSlot() {
    // The counterpart of the restore in Awake, which copies this slot over the balance. Exits that
    // pay coins therefore call this after AddToBalance; called before it, the slot would hold the
    // old amount. A car without a slot is skipped.
    if (auto slot = Keys::TempCar(mode, SelectedCar())) Prefs::SetInt(*slot, Balance());
}

void GameManager::OnDestroy() {
    // Whatever way the visit ends, the next scene starts unfrozen.
    Time::SetTimeScale(1.0f);
}

// ---- The score label ------------------------------------------------------------------------------

void GameManager::UpdateScore() {
    // The label shows the balance at the moment of the call and does not follow later changes.
    SetLabel(score, "score", std::to_string(Balance()));
}

// ---- The intro and the instructions ---------------------------------------------------------------

void GameManager::PlayCutscene() {
    Show(cutscecamnew, "cutscecamnew", true);
}

void GameManager::skipcutscene() {
    Show(timelineobj, "timelineobj", false);
    Show(cutscecamnew, "cutscecamnew", false);
}

void GameManager::ShowCutSceneInstruction() {
    Show(instructionpanel, "instructionpanel", true);
    if (Prefs::GetInt(Keys::GameRestarted_) == 1 && currentLevel >= 0 &&
        currentLevel < static_cast<int>(infos.size()))
        SetLabel(infoText, "infoText", infos[currentLevel]);
    // The banner stays up until startok or one of the exits hides it.
    if (MediationManager* ads = Ads()) ads->ShowNativeBanner();
}

void GameManager::startok() {
    // Levels count from 0 inside the game and from 1 in the events: a level_Selected of 0 is sent
    // as level 1.
    int n = level_Selected + 1;
    Log::Info(std::to_string(n));
    LevelEvents::Send(LevelEvents::Step::Start, mode, n);
    // The hint at the start is limited to levels 1 to 4, unlike CheckHands, which relies on the
    // hint rows alone.
    if (Prefs::GetInt(Keys::failcount) >= 2 && currentLevel >= 1 && currentLevel <= 4)
        if (auto row = HandHintFor(currentLevel)) ShowHands(*row);
    Show(pausebtn, "pausebtn", true);
    // In the tutorial the pause button shown just above is hidden again and the skip button takes
    // its place.
    if (Prefs::GetInt(Keys::tutorial) == 1) {
        Show(pausebtn, "pausebtn", false);
        Show(skiptut, "skiptut", true);
    }
    if (MediationManager* ads = Ads()) {
        ads->HideNativeBanner();
        ads->ShowAdmobInterstial();
    }
    a += 1;
}

void GameManager::tutorialok() {
    airtrig = false;
    if (touchcontroler* t = Touch()) t->airtime = 0.0f;
    // Any value other than 1 ends the tutorial for SetSlingPosition and SetLevelObjects, so the
    // next visit uses the current level's sling position and layout.
    Prefs::SetInt(Keys::tutorial, 2);
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene("levelselection");
}

// ---- The shot cycle -------------------------------------------------------------------------------

void GameManager::PrepareForNextShoot() {
    Show(skipbtn, "skipbtn", false);
    GameObject* popup = Need(failPopup, "failPopup");
    // An open fail popup means this fail has been handled. Returning before the count goes up
    // keeps one failed shot from being counted twice.
    if (popup && popup->activeInHierarchy()) return;
    if (C_Camera* camera = C_Camera::instance.Get())
        if (C_CarController* car = camera->playerCar.Get(); car && car->t) return;
    // At 2 this stored count brings up the upgrade hands. LevelCompleted sets it back to 0.
    Prefs::AddInt(Keys::failcount, 1);
    airtrig = false;
    GameObject* paused = pausePopup.Get();
    // The fail screen stays away while the pause popup is open or once the level has been won. A
    // scene without a pause popup counts as not paused.
    if (!(paused && paused->activeInHierarchy()) && !suces) {
        LevelEvents::SendLegacyFail(mode, currentLevel);
        failbool = true;
        Show(winfailcam, "winfailcam", true);
        Show(winwheel, "winwheel", true);
        if (popup) popup->SetActive(true);
        Show(mainPanel, "mainPanel", false);
        PlaySound(&audio_Manager::FailSound);
    }
    Show(updateedtext, "updateedtext", false);
}

GameObject* GameManager::SpawnCar() {
    int selectedCar = SelectedCar();
    GameObject* carTemplate = At(cars, selectedCar);
    if (!carTemplate) {
        Log::Errorf("mainscene: no car {} in cars; the level has no car", selectedCar);
        return nullptr;
    }
    if (!parentobj) {
        Log::Error("mainscene: parentobj is not set; the level has no car");
        return nullptr;
    }
    // The car is created at the parent's world position first and attached to it afterwards.
    GameObject* car = Instantiate(carTemplate, parentobj->position(), parentobj->localRotation());
    car->transform()->SetParent(parentobj.Get());
    // Handing over the car here covers both the first spawn and the replacement in takeanother,
    // where the camera would otherwise keep pointing at the old car.
    if (C_Camera* camera = ChaseCamera()) camera->playerCar = car->GetComponent<C_CarController>();
    return car;
}

void GameManager::takeanother() {
    Time::SetTimeScale(1.0f);
    airtrig = false;
    if (touchcontroler* t = Touch()) {
        if (t->airtimer) t->airtimer->gameObject()->SetActive(false);
        t->airtime = 0.0f;
    }
    if (C_Camera* camera = ChaseCamera()) {
        // Puts the camera back to fixed values, so the new shot does not start from a view changed
        // during the last one.
        camera->distance = 34.5f;
        camera->height = 4.5f;
    }
    Show(ourJoystick, "ourJoystick", true);
    Show(mainPanel, "mainPanel", true);
    // The old car goes before its replacement is spawned. If SpawnCar fails, currentCar becomes
    // null, which is why later code tests it.
    if (currentCar) Destroy(currentCar.Get());
    currentCar = SpawnCar();
    // The sling keeps its own reference to the car, so it has to be given the new one.
    if (SlingShooter* bands = SlingShooter::instacnce.Get()) bands->car = currentCar;
}

void GameManager::BuyShot() {
    Time::SetTimeScale(1.0f);
    // The test keeps the balance from going negative: 100 becomes 0, while 99 stays 99.
    if (Balance() >= 100) AddToBalance(-100);
    airtrig = false;
}

void GameManager::skiplevel() {
    s = true;
    if (MediationManager* ads = Ads()) ads->ShowAdmobRewardedVideo();
}

void GameManager::CancelFailCall() {
    CancelInvoke("PrepareForFailPopup");
}

void GameManager::Pause() {
    // A scale of 0 freezes scaled time until Resume or one of the exits sets it back to 1.
    Time::SetTimeScale(0.0f);
    if (MediationManager* ads = Ads()) ads->ShowNativeBanner();
}

void GameManager::pauseme() {
    if (pausedeligate) pausedeligate();
}

void GameManager::Resume() {
    Time::SetTimeScale(1.0f);
    if (MediationManager* ads = Ads()) ads->HideNativeBanner();
}

// ---- The finish and the success sequence ----------------------------------------------------------

void GameManager::LevelCompleted() {
    Show(skipbtn, "skipbtn", false);
    // This part runs once per visit, so a finish reported again sends no second success event.
    // Setting suces also keeps PrepareForNextShoot from opening the fail popup after a win.
    if (!suces) {
        Prefs::SetInt(Keys::failcount, 0);
        airtrig = false;
        suces = true;
        int n = level_Selected + 1;
        Log::Info(std::to_string(n));
        LevelEvents::Send(LevelEvents::Step::Success, mode, n);
        if (mode == 0) Log::Info("Jungle_Mode_won:" + std::to_string(n));
    }
    // Start points this at Levelcompletenew, which pays the win's coins before the success
    // sequence begins.
    if (levelcompletedelegate) levelcompletedelegate();
    // watchvideolevelsucess reads this to tell a win from a loss when the player leaves.
    isWinner = true;
    StartCoroutine(SuccessPanel());
}

void GameManager::Levelcompletenew() {
    Show(nextShootPnl, "nextShootPnl", false);
    missionAccomplished = true;
    // Paid before the label below is written, so the label includes it: a balance of 250 shows as
    // 350.
    AddToBalance(100);
    Show(scoreImage, "scoreImage", true);
    SetLabel(scoreText, "scoreText", std::to_string(Balance()));
    Show(menuBtn, "menuBtn", false);
    PlaySound(&audio_Manager::WinSound);
    // A much heavier body is harder for the same force to move. The factor applies to the current
    // mass, so 2 becomes 800.
    if (currentCar)
        if (auto* body = currentCar->GetComponent<Rigidbody>()) body->mass *= 400.0f;
}

void GameManager::PlayStarMeter() {
    Animator* stars = meter.Get();
    if (!stars) {
        ReportOnce("meter", fmt::format("GameManager on \"{}\": meter is not set; that step is skipped",
                                        gameObject()->name));
        return;
    }
    // The Animator state is named after the shot count, so 2 shots play the state "2". Adding a
    // possible count means adding a state with that name.
    std::string state = std::to_string(shotcounts);
    if (!stars->HasState(state)) {
        // The state is part of the key, so each missing state gets its own log line.
        ReportOnce("meter " + state,
                   fmt::format("GameManager on \"{}\": meter (the Animator on \"{}\") has no "
                               "state \"{}\"; the stars show without it",
                               gameObject()->name, stars->gameObject()->name, state));
        return;
    }
    stars->Play(state);
}

Coroutine GameManager::SuccessPanel() {
    // Written before the first wait, so the win is kept even if the player leaves during the
    // sequence. ShowHands reads the same key.
    Prefs::SetInt(Keys::Level(currentLevel, SelectedCar()), 1);
    co_await WaitForSeconds(2.0f);
    Show(mainPanel, "mainPanel", false);
    Show(winfailcam, "winfailcam", true);
    Show(celebrationparticle, "celebrationparticle", true);
    co_await WaitForSeconds(3.0f);
    Show(successPanel, "successPanel", true);
    Show(winwheel, "winwheel", true);
    PlayStarMeter();
    co_await WaitForSeconds(1.0f);
    // One star a second.
    int stars = Progression::StarsFor(shotcounts);
    // The first star is shown for any result; the code below hides the ones not earned.
    Show(star1, "star1", true);
    if (stars == 1) {
        Show(star2, "star2", false);
        Show(star3, "star3", false);
    }
    co_await WaitForSeconds(1.0f);
    // Each further star adds a second. Counting the waits from the start, the panel opens at 5
    // seconds and the first star shows at 6; the sequence ends at 7 with one star, 8 with two and
    // 9 with three.
    if (stars > 1) {
        Show(star2, "star2", true);
        if (stars == 2) Show(star3, "star3", false);
        co_await WaitForSeconds(1.0f);
    }
    if (stars > 2) {
        Show(star3, "star3", true);
        co_await WaitForSeconds(1.0f);
    }
    successSequenceEnded_ = true;
}

// ---- Leaving the level ----------------------------------------------------------------------------

void GameManager::watchvideolevelsucess(bool watcvideo) {
    if (watcvideo) {
        Prefs::SetInt(Keys::GameRestarted_, 0);
        // The flag is set on both ad components before the video is requested, so it is already in
        // place when the video ends.
        if (VeltoInitialize* velto = VeltoInitialize::instance.Get()) velto->Wheel = true;
        if (MediationManager* ads = Ads()) {
            ads->Wheel = true;
            ads->ShowAdmobRewardedVideo();
        }
        return;
    }
    // Only a loss marks the level as restarted, which makes the next Awake fill in the level's
    // text. After a win the stored value is left alone.
    if (!isWinner) Prefs::SetInt(Keys::GameRestarted_, 1);
    if (MediationManager* ads = Ads()) ads->ShowAdmobInterstial();
    spinwheel = false;
    // The cast drops the fraction of the speed: 50 coins, a bonus of 20 and a speed of 87.9 pay 50
    // + 20 + 87 = 157.
    AddToBalance(levelcoin + bounus + static_cast<int>(launchSpeed));
    Log::Info(std::to_string(Balance()));
    SaveBalanceSlot();
    Prefs::AddInt(Keys::TotalModeSCore, 100);
    NextLevel();
}

void GameManager::coindublewatchvideo() {
    if (VeltoInitialize* velto = VeltoInitialize::instance.Get()) velto->doubleCoins = true;
    if (MediationManager* ads = Ads()) {
        ads->doubleCoins = true;
        ads->ShowAdmobRewardedVideo();
    }
}

void GameManager::NextLevel() {
    Time::SetTimeScale(1.0f);
    Progression::Advance(mode, currentLevel, true);
    if (MediationManager* ads = Ads()) ads->HideNativeBanner();
    SceneManager::LoadScene("levelselection");
}

void GameManager::homesuces() {
    Progression::Advance(mode, currentLevel);
    Time::SetTimeScale(1.0f);
    if (MediationManager* ads = Ads()) ads->ShowAdmobInterstial();
    SceneManager::LoadScene("mainmenu");
}

void GameManager::Reload() {
    // Awake and ShowCutSceneInstruction read this on the next visit to show the level's text.
    Prefs::SetInt(Keys::GameRestarted_, 1);
    int n = level_Selected + 1;
    Log::Info(std::to_string(n));
    LevelEvents::Send(LevelEvents::Step::Restart, mode, n);
    Restart();
}

void GameManager::reload1() {
    Prefs::SetInt(Keys::GameRestarted_, 1);
    // Unlike Reload, this restart pays coins and sends no event. The bonus is left out: 50 coins
    // and a speed of 87.9 pay 137.
    AddToBalance(levelcoin + static_cast<int>(launchSpeed));
    Log::Info(std::to_string(Balance()));
    SaveBalanceSlot();
    Prefs::AddInt(Keys::TotalModeSCore, 40);
    Restart();
}

void GameManager::Restart() {
    Time::SetTimeScale(1.0f);
    if (touchcontroler* t = Touch()) {
        // The air timer is hidden and its time cleared before the load, so the new attempt starts
        // from zero.
        if (t->airtimer) t->airtimer->gameObject()->SetActive(false);
        t->airtime = 0.0f;
    }
    airtrig = false;
    SceneManager::LoadScene("loading");
    if (MediationManager* ads = Ads()) ads->HideNativeBanner();
}

void GameManager::GoToHome() {
    int n = level_Selected + 1;
    Log::Info(std::to_string(n));
    LevelEvents::Send(LevelEvents::Step::Home, mode, n);
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene("mainmenu");
    if (MediationManager* ads = Ads()) ads->HideNativeBanner();
}

void GameManager::upgeadebtn() {
    airtrig = false;
    Time::SetTimeScale(1.0f);  // the garage must not start frozen when left from the pause popup
    SceneManager::LoadScene("inapp");
}

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
    // Registers the fields under their member names. The delegates, the static values, slingStand
    // and the private state are left out, so they are not reachable through reflection.
    t.Field<&GameManager::testing>()
        .Field<&GameManager::levelToBeTesting>()
        .Field<&GameManager::cars>()
        .Field<&GameManager::isWinner>()
        .Field<&GameManager::slingPositions>()
        .Field<&GameManager::currentLevel>()
        .Field<&GameManager::levelObjects>()
        .Field<&GameManager::ourSkyboxes>()
        .Field<&GameManager::infos>()
        .Field<&GameManager::menuBtn>()
        .Field<&GameManager::scoreImage>()
        .Field<&GameManager::scoreText>()
        .Field<&GameManager::mainPanel>()
        .Field<&GameManager::successPanel>()
        .Field<&GameManager::nextShootPnl>()
        .Field<&GameManager::sling>()
        .Field<&GameManager::score>()
        .Field<&GameManager::currentCar>()
        .Field<&GameManager::missionAccomplished>()
        .Field<&GameManager::levelProgress>()
        .Field<&GameManager::velocity>()
        .Field<&GameManager::angularVelocity>()
        .Field<&GameManager::scoretextt>()
        .Field<&GameManager::mode>()
        .Field<&GameManager::cutscecamnew>()
        .Field<&GameManager::infoText>()
        .Field<&GameManager::instructionpanel>()
        .Field<&GameManager::timelineobj>()
        .Field<&GameManager::slingobj>()
        .Field<&GameManager::ourJoystick>()
        .Field<&GameManager::failPopup>()
        .Field<&GameManager::nextShotPnl>()
        .Field<&GameManager::buyShot>()
        .Field<&GameManager::pausePopup>()
        .Field<&GameManager::skippanel>()
        .Field<&GameManager::celebrationparticle>()
        .Field<&GameManager::star1>()
        .Field<&GameManager::star2>()
        .Field<&GameManager::star3>()
        .Field<&GameManager::winwheel>()
        .Field<&GameManager::winfailcam>()
        .Field<&GameManager::parentobj>()
        .Field<&GameManager::shootdirection>()
        .Field<&GameManager::shotcounts>()
        .Field<&GameManager::speedNeedle>()
        .Field<&GameManager::speedNeedleMinAngle>()
        .Field<&GameManager::speedNeedleMaxAngle>()
        .Field<&GameManager::launspeed_text>()
        .Field<&GameManager::launspeed_text1>()
        .Field<&GameManager::launchSpeed>()
        .Field<&GameManager::nextShotCount>()
        .Field<&GameManager::failcount>()
        .Field<&GameManager::failbool>()
        .Field<&GameManager::levelcoin>()
        .Field<&GameManager::bounus>()
        .Field<&GameManager::levelcointext>()
        .Field<&GameManager::bounstext>()
        .Field<&GameManager::levelcointext1>()
        .Field<&GameManager::skipbtn>()
        .Field<&GameManager::scoreupdatepanel>()
        .Field<&GameManager::engineupdatebtn>()
        .Field<&GameManager::boostupdatebtn>()
        .Field<&GameManager::bonustupdatebtn>()
        .Field<&GameManager::RainObject>()
        .Field<&GameManager::limitedimages>()
        .Field<&GameManager::hideObjects>()
        .Field<&GameManager::enginehand>()
        .Field<&GameManager::boosthand>()
        .Field<&GameManager::level_Selected>()
        .Field<&GameManager::distance>()
        .Field<&GameManager::spinwheel>()
        .Field<&GameManager::tutorialscene>()
        .Field<&GameManager::updateedtext>()
        .Field<&GameManager::suces>()
        .Field<&GameManager::meter>()
        .Field<&GameManager::a>()
        .Field<&GameManager::skiptut>()
        .Field<&GameManager::pausebtn>();
    // These strings are the names the methods are registered under. They are separate from the C++
    // names, so renaming a function here does not change its registered name.
    t.Method("SetSlingPosition", &GameManager::SetSlingPosition)
        .Method("SetLevelObjects", &GameManager::SetLevelObjects)
        .Method("SetSkybox", &GameManager::SetSkybox)
        .Method("SetCar", &GameManager::SetCar)
        .Method("SetCarSpecs", &GameManager::SetCarSpecs)
        .Method("ResetCarPosition", &GameManager::ResetCarPosition)
        .Method("CheckHands", &GameManager::CheckHands)
        .Method("UpdateScore", &GameManager::UpdateScore)
        .Method("PlayCutscene", &GameManager::PlayCutscene)
        .Method("skipcutscene", &GameManager::skipcutscene)
        .Method("ShowCutSceneInstruction", &GameManager::ShowCutSceneInstruction)
        .Method("startok", &GameManager::startok)
        .Method("tutorialok", &GameManager::tutorialok)
        .Method("PrepareForNextShoot", &GameManager::PrepareForNextShoot)
        .Method("BuyShot", &GameManager::BuyShot)
        .Method("takeanother", &GameManager::takeanother)
        .Method("skiplevel", &GameManager::skiplevel)
        .Method("CancelFailCall", &GameManager::CancelFailCall)
        .Method("Pause", &GameManager::Pause)
        .Method("pauseme", &GameManager::pauseme)
        .Method("Resume", &GameManager::Resume)
        .Method("LevelCompleted", &GameManager::LevelCompleted)
        .Method("Levelcompletenew", &GameManager::Levelcompletenew)
        .Method("SuccessPanel", &GameManager::SuccessPanel)
        .Method("watchvideolevelsucess", &GameManager::watchvideolevelsucess)
        .Method("coindublewatchvideo", &GameManager::coindublewatchvideo)
        .Method("homesuces", &GameManager::homesuces)
        .Method("NextLevel", &GameManager::NextLevel)
        .Method("Reload", &GameManager::Reload)
        .Method("reload1", &GameManager::reload1)
        .Method("GoToHome", &GameManager::GoToHome)
        .Method("upgeadebtn", &GameManager::upgeadebtn);
}
