#include "game/level/GameManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/ads/MediationManager.h"
#include "game/cameras/C_Camera.h"
#include "game/level/LaunchTuning.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/car_upgrade_new.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

namespace {

/// The entry of a level- or mode-indexed array, or null when the scene has none for the index.
template <class T>
T* At(const std::vector<Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[index].Get();
}

void StandIn(const char* operation) {
    Log::Infof("GameManager.{}: not part of the game yet", operation);
}

}  // namespace

GameManager::GameManager() : slingStand(10, std::vector<Ref<GameObject>>(2)) {}

void GameManager::Awake() {
    Log::Info(std::to_string(Prefs::GetInt(Keys::failcount)));
    levelcointext->text = std::to_string(levelcoin);
    levelcointext1->text = std::to_string(levelcoin);
    instance = this;

    if (std::string missing = MissingEntries(); !missing.empty()) Log::Error("mainscene: " + missing);

    int selectedCar = Prefs::GetInt(Keys::selectedCar);
    GameObject* carTemplate = At(cars, selectedCar);
    if (!carTemplate) {
        Log::Errorf("mainscene: no car {} in cars; the level has no car", selectedCar);
    } else {
        currentCar = Instantiate(carTemplate, parentobj->position(), parentobj->localRotation());
        currentCar->transform()->SetParent(parentobj.Get());
        C_Camera::instance->playerCar = currentCar->GetComponent<C_CarController>();
    }

    mode = Prefs::GetInt(Keys::mode);
    Log::Info("Mode: " + std::to_string(mode));
    if (mode == 0) level_Selected = LevelSelection::GetLevel();
    if (mode == 1) level_Selected = LevelSelection1::GetLevel();
    if (mode == 2) level_Selected = LevelSelection2::GetLevel();

    if (currentCar) currentCar->SetActive(true);
    currentLevel = testing ? levelToBeTesting : Prefs::GetInt(Keys::CurrentLevel);
    if (Prefs::GetInt(Keys::GameRestarted_) == 1 && currentLevel >= 0 &&
        currentLevel < static_cast<int>(infos.size()))
        infoText->text = infos[currentLevel];

    // The car's balance for this mode comes back from its slot; car 3 has none and keeps its own.
    if (auto slot = Keys::TempCar(mode, selectedCar))
        Prefs::SetInt(Keys::TotalScore(selectedCar), Prefs::GetInt(*slot));

    LaunchTuningOutcome tuning = DecideLaunchTuning(mode, currentLevel, selectedCar);
    if (tuning.lockUpgrades) LockUpgrades();
    if (tuning.newBost) Prefs::SetFloat(Keys::newBost, *tuning.newBost);
    if (tuning.newmotor) Prefs::SetFloat(Keys::newmotor, *tuning.newmotor);
}

void GameManager::LockUpgrades() {
    const Ref<GameObject>* buttons[] = {&engineupdatebtn, &boostupdatebtn};
    for (int i = 0; i < 2; ++i) {
        GameObject& button = **buttons[i];
        if (auto* b = button.GetComponent<Button>()) b->interactable = false;
        if (auto* image = button.GetComponent<Image>(); image && i < static_cast<int>(limitedimages.size()))
            image->sprite = limitedimages[i];
    }
    for (auto& o : hideObjects) o->SetActive(false);
}

void GameManager::Start() {
    if (MediationManager::Instance) MediationManager::Instance->ShowTopBanner();
    airtrig = false;
    Time::SetTimeScale(1.0f);
    instance = this;
    SetSlingPosition();
    SetLevelObjects();
    UpdateScore();
    SetSkybox();
    PlayCutscene();
    pausedeligate = [this] { Pause(); };
    levelcompletedelegate = [this] { Levelcompletenew(); };
    if (TimeReward::instance && TimeReward::instance->mainscorce) {
        AudioSource& music = *TimeReward::instance->mainscorce;
        music.clip = TimeReward::instance->mainsceneaudio;
        music.Play();
    }
}

void GameManager::SetSlingPosition() {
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
        layout->SetActive(true);
        Instantiate(layout, transform()->position(), layout->transform()->rotation());
    } else {
        tutorialscene->SetActive(true);
        Instantiate(tutorialscene.Get(), transform()->position(), transform()->rotation());
        for (auto& layout : levelObjects)
            if (layout) layout->SetActive(false);
    }
}

void GameManager::SetSkybox() {
    int m = Prefs::GetInt(Keys::mode);
    if (m >= 0 && m < static_cast<int>(ourSkyboxes.size())) RenderSettings::skybox = ourSkyboxes[m];
}

void GameManager::SetCar() {}
void GameManager::SetCarSpecs() {}

void GameManager::ResetCarPosition() {
    currentCar->transform()->GetChild(0)->gameObject()->SetActive(true);
}

void GameManager::CheckHands() {
    if (Prefs::GetInt(Keys::failcount) < 2) return;
    auto row = HandHintFor(currentLevel);
    if (!row) return;
    if (Prefs::GetInt(Keys::Level(row->flagLevel, Prefs::GetInt(Keys::selectedCar))) == 1) return;
    if (car_upgrade_new::instance->carlevel <= row->threshold) enginehand->SetActive(true);
    if (car_Boost_upgrade_new1::instance->carlevel <= row->threshold) boosthand->SetActive(true);
}

std::string GameManager::MissingEntries() const {
    struct Need {
        const char* field;
        int needed;
        std::vector<bool> present;
    };
    auto presence = [](const auto& list) {
        std::vector<bool> p;
        for (const auto& e : list) p.push_back(static_cast<bool>(e));
        return p;
    };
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
        for (int i = 0; i < n.needed; ++i)
            if (i >= static_cast<int>(n.present.size()) || !n.present[i]) gaps.push_back(i);
        if (gaps.empty()) continue;
        if (!out.empty()) out += "; ";
        out += fmt::format("{} has no entry for {} {}", n.field, gaps.size() == 1 ? "index" : "indices",
                           gaps.size() <= 3 ? fmt::format("{}", fmt::join(gaps, ", "))
                                            : fmt::format("{}..{}", gaps.front(), gaps.back()));
    }
    return out;
}

// Operations of the shot's outcome, the tutorial and the level's exits: the game does not have them
// yet, so each says it was called.
void GameManager::UpdateScore() {
    StandIn("UpdateScore");
}
void GameManager::PlayCutscene() {
    StandIn("PlayCutscene");
}
void GameManager::skipcutscene() {
    StandIn("skipcutscene");
}
void GameManager::ShowCutSceneInstruction() {
    StandIn("ShowCutSceneInstruction");
}
void GameManager::startok() {
    StandIn("startok");
}
void GameManager::tutorialok() {
    StandIn("tutorialok");
}
void GameManager::PrepareForNextShoot() {
    StandIn("PrepareForNextShoot");
}
void GameManager::BuyShot() {
    StandIn("BuyShot");
}
void GameManager::takeanother() {
    StandIn("takeanother");
}
void GameManager::skiplevel() {
    StandIn("skiplevel");
}
void GameManager::CancelFailCall() {
    StandIn("CancelFailCall");
}
void GameManager::Pause() {
    StandIn("Pause");
}
void GameManager::pauseme() {
    StandIn("pauseme");
}
void GameManager::Resume() {
    StandIn("Resume");
}
void GameManager::LevelCompleted() {
    StandIn("LevelCompleted");
}
void GameManager::Levelcompletenew() {
    StandIn("Levelcompletenew");
}
Coroutine GameManager::SuccessPanel() {
    StandIn("SuccessPanel");
    co_return;
}
void GameManager::watchvideolevelsucess(bool) {
    StandIn("watchvideolevelsucess");
}
void GameManager::coindublewatchvideo() {
    StandIn("coindublewatchvideo");
}
void GameManager::homesuces() {
    StandIn("homesuces");
}
void GameManager::NextLevel() {
    StandIn("NextLevel");
}
void GameManager::Reload() {
    StandIn("Reload");
}
void GameManager::reload1() {
    StandIn("reload1");
}
void GameManager::GoToHome() {
    StandIn("GoToHome");
}
void GameManager::upgeadebtn() {
    StandIn("upgeadebtn");
}

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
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
