// The fortune wheel at the end of a level, won or lost. A spin (the wheel's own button, or the grant
// of a video watched for it) turns the disc along the config's easing while three chasers run round
// the lamp ring; pegs tick against the pointer, and the segment the pointer entered last names the
// multiplier. After 2.5 s of celebration the level's coins are multiplied, the coins are paid into
// the coin balance, and 2 s later the game goes on to the next level (won) or restarts it (lost).
// Standing still, the lamps blink and now and then one runs once round the ring.
//
// The prize is not worked out from the angle: the scene's pointer and segment colliders decide it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/rewards/FortuneWheelConfig.h"
#include "game/rewards/TimerForSpin.h"
#include "game/rewards/WheelParts.h"

namespace Spinwright {

class FortuneWheel : public sling::ScriptBehaviour {
    SLING_TYPE(FortuneWheel, sling::ScriptBehaviour)
public:
    using SpriteRef = std::shared_ptr<sling::Sprite>;
    template <class T>
    using Ref = sling::Ref<T>;

    Ref<sling::Button> spinButton;
    Ref<sling::Text> coinsText;     ///< not used
    Ref<sling::Text> selectedText;  ///< the multiplier under the pointer while spinning, "" otherwise
    Ref<TimerForSpin> timer4Spin;   ///< the free-spin countdown, shown when the wheel is created
    static constexpr const char* COINS_COUNT = "COINS_COUNT";  ///< not used
    Ref<sling::Transform> wheelToRotate;                       ///< the turning disc
    Ref<sling::Transform> wheelPartsParent;                    ///< parent of the segments
    Ref<sling::Transform> lightsParent;                        ///< parent of the lamps
    Ref<sling::GameObject> winParticles;                       ///< the celebration after a spin
    int _selectReward = 0;
    int count = 0;                                   ///< blink cycles since the last run round the ring
    std::vector<Ref<sling::AudioSource>> audSource;  ///< 5, made with the wheel, for ticks that overlap
    std::vector<Ref<WheelPart>> wheelParts;          ///< the segments, in child order
    std::vector<Ref<DotLight>> lightObjs;            ///< the lamps, in child order
    std::vector<SpriteRef> dots;                     ///< lamp off, lamp on
    bool spinning = false;                           ///< from the start of a turn until the prize is given
    float anglePerReward = 0.0f;                     ///< degrees between segments
    float anglePerLight = 0.0f;                      ///< degrees between lamp slots

    static inline sling::StaticRef<FortuneWheel> _instance;
    /// The scene's wheel: found among the active objects on first use and kept; null when none.
    static FortuneWheel* Instance();

    static constexpr int kSources = 5;
    /// The lamp slots right after the first seven stay dark: the ring has lightCount() + 7 slots.
    static constexpr int kEmptySlots = 7;

    int rewardCount() const;  ///< the number of prizes
    int lightCount() const { return static_cast<int>(lightObjs.size()); }
    /// The lamp slot lamp `lamp` takes: 0-6 for the first seven, then past the seven empty ones.
    static int LampSlot(int lamp) { return lamp < kEmptySlots ? lamp : lamp + kEmptySlots; }

    /// The set-up: lamp pictures, the countdown shown, the spin button bound, the segments and lamps
    /// turned to their places, the tick sources made, the standing lamp show started.
    void Awake() override;

    /// Bound to the spin button when the wheel is created; the grant of a video watched for a spin
    /// calls it too. The button stays off afterwards: one spin per appearance.
    void onClickSpinNow();
    /// Does nothing while spinning; otherwise draws r in 0..11 and turns the disc to
    /// anglePerReward * r + 180 * speedMultiplier degrees.
    void StartSpin();
    /// Where a spin drawing `r` ends, degrees.
    float SpinAngle(int r) const;

    int SelectedReward() const { return _selectReward; }
    /// Clamped to the prizes; selectedText shows that prize while spinning and "" otherwise.
    void SetSelectedReward(int value);

    /// A tick on the first of the five sources that is not playing; none when all five are.
    void PlayHitClip();
    void HitStart(sling::Image* ignored);

    /// Stops every sequence of the wheel, turns every lamp off and starts the standing show (true)
    /// or the three chasers of a spin (false).
    void AnimateWheel(bool playAnim);
    sling::Coroutine RotateWheel(float time, float maxAngle);
    sling::Coroutine ShowHideParticles();
    /// Multiplies the level's coins by the selected prize and pays the coin balance.
    void GivePrize();
    sling::Coroutine onsucess();
    sling::Coroutine onfail();
    sling::Coroutine PlayAnimationWhenStationary(SpriteRef sp1, SpriteRef sp2);
    sling::Coroutine LightAnimDuringSpinning(int index);
    sling::Coroutine SymetricLightMovement(int index);
    /// Counts `label` from `startingValue` up (or down) to `targetValue` over 1.5 s, in whole
    /// numbers with grouped thousands.
    sling::Coroutine IncrementCoroutine(Ref<sling::Text> label, int targetValue, int startingValue);

    static void Reflect(sling::TypeBuilder<FortuneWheel>& t);

private:
    FortuneWheelConfig* Config();
    int PrizeAt(int index);
    void Light(int lamp, const SpriteRef& sprite);
    SpriteRef Dot(int i) const { return i < static_cast<int>(dots.size()) ? dots[i] : nullptr; }
    void ReportOnce(const std::string& line);

    Ref<FortuneWheelConfig> config_;
    std::set<std::string> reported_;
};

}  // namespace Spinwright
