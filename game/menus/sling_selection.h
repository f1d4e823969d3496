// The garage's sling picker, after the car: four slings paged like the cars, sling 0 free and the
// others bought with coins ("sling" + i non-zero once owned), one by one or all at once. The choice
// is written to "selectedsling"; confirming it leads on to the mode choice ("modes").
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class sling_selection : public sling::ScriptBehaviour {
    SLING_TYPE(sling_selection, sling::ScriptBehaviour)
public:
    template <class T>
    using Ref = sling::Ref<T>;

    /// What unlocking the three slings at once costs.
    static constexpr int kUnlockAllPrice = 3500;

    int currentsling = 0;     ///< the sling shown
    Ref<sling::Image> power;  ///< not used
    Ref<sling::Image> speed;  ///< the sling's bar
    Ref<sling::GameObject> backBtn, nextBtn, playBtn, unlockBtn;
    Ref<sling::Text> priceText;  ///< its parent is the price box
    Ref<sling::Text> myScore;    ///< the coin balance
    Ref<sling::GameObject> noCashPan;
    Ref<sling::CanvasGroup> mainPan;  ///< takes no input while the no-cash panel is up
    std::vector<Ref<sling::GameObject>> slings;
    std::vector<float> carsSpeed;  ///< the bar's value per sling
    static inline sling::StaticRef<sling_selection> instance;
    std::vector<int> carprices;  ///< coins per sling

    void Start() override;

    void SetSpecs();
    void NextPlayer();
    void PrevPlayer();
    void PlayerChange();
    void UnlockPlayer();
    void UnLockAll();
    void UpdateGUI();
    /// The coin video (its button is greyed until videos are real): asks the ad manager for a
    /// rewarded video, marks it a coin video (`shop::v`, whose grant adds the coins), refreshes.
    void WatchVideo();
    void playlevel();
    void backbtn();
    /// The no-cash panel's close button: the panel goes and the picker takes input again.
    void CloseNoCashPanel();

    /// Whether sling 0..3 is owned.
    static bool Owned(int index);

    static void Reflect(sling::TypeBuilder<sling_selection>& t);
};
