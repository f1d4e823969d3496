// The garage's car picker ("inapp"): pages through the four cars on their stand, shows each car's
// power and speed bars, unlocks a locked car with coins (or the three lockable cars at once), opens
// the car's garage upgrade panel and confirms the car into "selectedCar". Car 0 is always owned;
// car i (1-3) is owned once "car" + i is non-zero. The garage upgrade panels ask it to refresh the
// bars through `instance`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class InApp : public sling::ScriptBehaviour {
    SLING_TYPE(InApp, sling::ScriptBehaviour)
public:
    using MyDelegate = std::function<void()>;
    using MyDelegate1 = std::function<void()>;
    using MyDelegate2 = std::function<void()>;
    template <class T>
    using Ref = sling::Ref<T>;

    /// What unlocking all three lockable cars costs.
    static constexpr int kUnlockAllPrice = 3500;

    int currentCar = 0;              ///< the car shown
    Ref<sling::Image> power, speed;  ///< bars filled to the car's power and speed
    Ref<sling::GameObject> backBtn, nextBtn;
    Ref<sling::GameObject> playBtn;    ///< confirms an owned car
    Ref<sling::GameObject> unlockBtn;  ///< unlocks a locked car
    Ref<sling::Text> priceText;        ///< its parent is the price box
    Ref<sling::GameObject> unlockAll;
    Ref<sling::Text> myScore, myscore2;  ///< both show the coin balance
    Ref<sling::GameObject> noCashPan;
    Ref<sling::CanvasGroup> mainPan;  ///< takes no input while the no-cash panel is up
    std::vector<Ref<sling::GameObject>> cars;
    std::vector<Ref<sling::GameObject>> cardetails;  ///< one detail panel per car, holding its upgrades
    std::vector<float> carsPower, carsSpeed;         ///< the bars' base values per car
    static inline sling::StaticRef<InApp> instance;
    Ref<sling::Button> engineupbtn;         ///< pressable only for owned cars
    Ref<sling::GameObject> shineenginebtn;  ///< the shine over the engine button; not used
    MyDelegate2 PlayerChangedelegate;       ///< PlayerChange
    MyDelegate setspecsdelegate;            ///< setspecsnew
    MyDelegate1 UpdateGUIdelegate;          ///< UpdateGUI
    std::vector<int> carprices;             ///< coins charged to unlock each car
    bool watchcar = false;                  ///< not used

    void Start() override;
    void Update() override;

    void NextPlayer();
    void PrevPlayer();
    void PlayerChange();
    void UnlockPlayer();
    void UnLockAll();
    /// The coin video (its button is greyed until videos are real): marks the next rewarded video as
    /// a coin video (`shop::v`, whose grant adds the coins), asks the ad manager for one, refreshes.
    void WatchVideo();
    void UpdateGUI();
    void SetSpecs();
    void setspecsnew();
    void upgardeenginebtn();
    void playlevel();
    void backbtn();
    void SendActionButtonPressedEvent(const std::string& buttonName);
    /// The no-cash panel's close button: the panel goes and the garage takes input again.
    void CloseNoCashPanel();

    /// The power bar's bonus of a car's garage upgrades: its level / 10 (level / 5 for car 3).
    static float UpgradeBonus(int car);
    /// Whether car 0..3 is owned.
    static bool Owned(int car);

    static void Reflect(sling::TypeBuilder<InApp>& t);

private:
    void ShowBalance(int balance);
};
