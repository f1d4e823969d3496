// The level controller of the gameplay scene: spawns the chosen car at the sling, hands it to the
// chase camera, restores the car's balance, applies the level's launch tuning, places the sling and
// the level's layout and sets the sky. Every other component of the scene reaches it through
// `instance`; the car writes its launch results into it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"

class MediationManager;
class touchcontroler;
class C_Camera;
class audio_Manager;
struct HandHintRow;

class GameManager : public sling::ScriptBehaviour {
    SLING_TYPE(GameManager, sling::ScriptBehaviour)
public:
    using MyDelegate = std::function<void()>;
    using MyDelegate2 = std::function<void()>;
    template <class T>
    using Ref = sling::Ref<T>;
    using GameObject = sling::GameObject;
    using Transform = sling::Transform;
    using Text = sling::Text;

    GameManager();

    bool testing = false;
    int levelToBeTesting = 0;
    std::vector<Ref<GameObject>> cars;
    bool isWinner = false;
    std::vector<Ref<Transform>> slingPositions;
    std::vector<std::vector<Ref<GameObject>>> slingStand;  ///< a 10 x 2 grid nothing uses
    int currentLevel = 0;
    std::vector<Ref<GameObject>> levelObjects;
    std::vector<std::shared_ptr<sling::Material>> ourSkyboxes;
    std::vector<std::string> infos;
    Ref<GameObject> menuBtn;
    Ref<GameObject> scoreImage;
    Ref<Text> scoreText;
    Ref<GameObject> mainPanel;
    Ref<GameObject> successPanel;
    Ref<GameObject> nextShootPnl;
    Ref<Transform> sling;
    Ref<Text> score;
    Ref<GameObject> currentCar;
    bool missionAccomplished = false;
    int levelProgress = 0;
    sling::Vector3 velocity;
    sling::Vector3 angularVelocity;
    Ref<Text> scoretextt;
    static inline sling::StaticRef<GameManager> instance;
    int mode = 0;
    Ref<GameObject> cutscecamnew;
    Ref<Text> infoText;
    Ref<GameObject> instructionpanel;
    Ref<GameObject> timelineobj;
    Ref<GameObject> slingobj;
    Ref<GameObject> ourJoystick;
    Ref<GameObject> failPopup;
    Ref<GameObject> nextShotPnl;
    Ref<GameObject> buyShot;
    Ref<GameObject> pausePopup;
    Ref<GameObject> skippanel;
    Ref<GameObject> celebrationparticle;
    Ref<GameObject> star1, star2, star3;
    Ref<GameObject> winwheel;
    Ref<GameObject> winfailcam;
    Ref<Transform> parentobj;
    Ref<Transform> shootdirection;
    int shotcounts = 0;
    Ref<GameObject> speedNeedle;
    float speedNeedleMinAngle = 0.0f;
    float speedNeedleMaxAngle = -275.0f;
    Ref<Text> launspeed_text, launspeed_text1;
    float launchSpeed = 0.0f;
    int nextShotCount = 0;
    int failcount = 0;
    bool failbool = false;
    int levelcoin = 0;
    int bounus = 0;
    Ref<Text> levelcointext, bounstext, levelcointext1;
    Ref<GameObject> skipbtn;
    Ref<GameObject> scoreupdatepanel;
    Ref<GameObject> engineupdatebtn, boostupdatebtn, bonustupdatebtn;
    Ref<GameObject> RainObject;
    std::vector<std::shared_ptr<sling::Sprite>> limitedimages;
    std::vector<Ref<GameObject>> hideObjects;
    Ref<GameObject> enginehand, boosthand;
    int level_Selected = 0;
    float distance = 0.0f;
    static inline sling::StaticValue<bool> airtrig{false};
    bool spinwheel = false;
    Ref<GameObject> tutorialscene;
    Ref<GameObject> updateedtext;
    static inline sling::StaticValue<bool> s{false};
    MyDelegate pausedeligate;
    static inline sling::StaticValue<bool> doublecoins{false};
    MyDelegate2 levelcompletedelegate;
    bool suces = false;
    Ref<sling::Animator> meter;
    int a = 0;
    Ref<GameObject> skiptut;
    Ref<GameObject> pausebtn;

    void Awake() override;
    void Start() override;
    /// However the visit ends, the global time scale goes back to 1.
    void OnDestroy() override;

    void SetSlingPosition();
    void SetLevelObjects();
    void SetSkybox();
    void SetCar();
    void SetCarSpecs();
    void ResetCarPosition();
    void CheckHands();

    // The shot's outcome and the level's exits.
    void UpdateScore();
    void PlayCutscene();
    void skipcutscene();
    void ShowCutSceneInstruction();
    void startok();
    void tutorialok();
    void PrepareForNextShoot();
    void BuyShot();
    void takeanother();
    void skiplevel();
    void CancelFailCall();
    void Pause();
    void pauseme();
    void Resume();
    void LevelCompleted();
    void Levelcompletenew();
    sling::Coroutine SuccessPanel();
    void watchvideolevelsucess(bool watcvideo);
    void coindublewatchvideo();
    void homesuces();
    void NextLevel();
    void Reload();
    void reload1();
    void GoToHome();
    void upgeadebtn();

    /// The success sequence has run to its end in this visit (the last star's second is over).
    bool successSequenceEnded() const { return successSequenceEnded_; }

    /// Which level-indexed and mode-indexed arrays of the scene miss an entry; empty when all are
    /// filled for 60 levels, 3 modes and every car.
    std::string MissingEntries() const;

    static void Reflect(sling::TypeBuilder<GameManager>& t);

private:
    void LockUpgrades();
    /// Spawns the selected car at `parentobj` and hands it to the chase camera; null (with an error
    /// line) when the scene has no such car.
    GameObject* SpawnCar();
    void ShowHands(const HandHintRow& row);
    void PlayStarMeter();
    /// From the time-scale step on, what a restart and a replay share.
    void Restart();

    // The car's balance ("TotalScore" + "selectedCar") and its slot.
    static int SelectedCar();
    static int Balance();
    static void AddToBalance(int coins);
    void SaveBalanceSlot();

    // Objects and services a step may find absent: the step is skipped with one log line per visit.
    void ReportOnce(const std::string& key, const std::string& line);
    GameObject* Need(const Ref<GameObject>& ref, const char* field);
    void Show(const Ref<GameObject>& ref, const char* field, bool active);
    void SetLabel(const Ref<Text>& label, const char* field, const std::string& text);
    MediationManager* Ads();
    touchcontroler* Touch();
    C_Camera* ChaseCamera();
    void PlaySound(void (audio_Manager::*sound)());

    std::set<std::string> reported_;
    bool successSequenceEnded_ = false;
};
