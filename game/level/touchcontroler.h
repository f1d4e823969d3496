// Air time and stunt swipes: while the car flies through an air zone (`GameManager::airtrig`) the air
// time runs and a swipe rolls or flips the car and pays a coin bonus; the tutorial run leads the player
// through the four swipes in a fixed order. The keys A, L, B, F roll and flip the car too.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/ui/Text.h"

class touchcontroler : public sling::ScriptBehaviour {
    SLING_TYPE(touchcontroler, sling::ScriptBehaviour)
public:
    template <class T>
    using Ref = sling::Ref<T>;

    sling::Vector3 fp, lp;
    float dragDistance = 0.0f;
    Ref<sling::GameObject> bonusimg, bonusimgbarel;
    int barelcount = 0, frontcount = 0;
    int barelscorecount = 0, flipscorecount = 0;
    Ref<sling::Text> barelText, frontText, barelscore, frontscore;
    static inline sling::StaticRef<touchcontroler> instance;
    bool r = false, l = false, b = false, f = false;
    Ref<sling::GameObject> tutorialcomplete, tbtn;
    static inline sling::StaticValue<bool> tl{false}, tr{false}, tf{false}, tb{false};
    float airtime = 0.0f;
    Ref<sling::Text> airtimer, airtimecoins;
    Ref<sling::GameObject> leftswip, rightswip, upswip, downswip;

    void Start() override;
    void Update() override;

    sling::Coroutine abr();
    sling::Coroutine abl();
    sling::Coroutine abb();
    sling::Coroutine abf();

    /// Acts on a finished touch from fp to lp.
    void EvaluateSwipe();

    static void Reflect(sling::TypeBuilder<touchcontroler>& t);

private:
    void BarrelBonus();
    void FlipBonus();
};
