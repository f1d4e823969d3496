/*
 * Runs the prize wheel from set-up to payout as a chain of coroutines. Awake lays out segments and
 * lamps, makes the tick sources and starts the idle lamp show. StartSpin switches to the chasers
 * and starts RotateWheel, which hands over to ShowHideParticles and then GivePrize, and that
 * starts the move to the next level or the reload. AnimateWheel stops every coroutine of this
 * component, so whatever must survive it has to be started after it. `spinning` guards the chain
 * and also decides whether the selected prize is shown.
 */
#include "game/rewards/FortuneWheel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/level/GameManager.h"
#include "game/progress/Keys.h"

namespace Spinwright {

using sling::Coroutine;
using sling::NextFrame;
using sling::WaitForSeconds;

// While no wheel is found nothing is kept, so the next call searches again.
FortuneWheel* FortuneWheel::Instance() {
    if (!_instance) _instance = sling::FindObjectOfType<FortuneWheel>();
    return _instance.Get();
}

// The set refuses a text it already holds, so each distinct line is logged once per wheel even
// when its cause comes back on every tick.
void FortuneWheel::ReportOnce(const std::string& line) {
    if (reported_.insert(line).second) sling::Log::Error(line);
}

// Looks the configuration up again as long as it is missing. rewardCount and SpinAngle are const
// and read `config_` directly, so this has to have run before them, as it does in Awake and
// StartSpin.
FortuneWheelConfig* FortuneWheel::Config() {
    if (!config_) config_ = FortuneWheelConfig::Instance();
    if (!config_) ReportOnce("FortuneWheel: the scene has no FortuneWheelConfig");
    return config_.Get();
}

int FortuneWheel::rewardCount() const {
    const FortuneWheelConfig* config = config_.Get();
    return config ? static_cast<int>(config->prizes.size()) : 0;
}

// An index outside the prizes, or no configuration, gives 0, and as a multiplier in GivePrize that
// turns the level's coins into 0.
int FortuneWheel::PrizeAt(int index) {
    FortuneWheelConfig* config = Config();
    if (!config || index < 0 || index >= static_cast<int>(config->prizes.size())) return 0;
    return config->prizes[static_cast<size_t>(index)];
}

// ---- Set-up ----------------------------------------------------------------------------------------

void FortuneWheel::Awake() {
    FortuneWheelConfig* config = Config();
    // Both slots exist from the start, so a configuration with fewer than two pictures leaves
    // nulls rather than a short list.
    dots.assign(2, nullptr);
    if (config)
        for (size_t i = 0; i < 2 && i < config->illuminatiDots.size(); ++i)
            dots[i] = config->illuminatiDots[i];

    if (timer4Spin) timer4Spin->gameObject()->SetActive(true);
    // The listener holds a Ref instead of the bare pointer, so a press after the wheel has gone
    // finds null and does nothing.
    if (spinButton)
        spinButton->onClick.AddListener([self = Ref<FortuneWheel>(this)] {
            if (FortuneWheel* wheel = self.Get()) wheel->onClickSpinNow();
        });
    spinning = false;

    const int rewards = rewardCount();
    // The division is in whole numbers: 12 prizes give 30 degrees, 8 give 45. With no prizes the
    // angle is 0 and the division is skipped.
    anglePerReward = rewards > 0 ? static_cast<float>(360 / rewards) : 0.0f;
    wheelParts.clear();
    if (wheelPartsParent)
        for (int c = 0; c < wheelPartsParent->childCount(); ++c)
            if (auto* part = wheelPartsParent->GetChild(c)->GetComponent<WheelPart>())
                wheelParts.emplace_back(part);
    // Stops at the shorter of prizes and parts; surplus parts keep the rotation the scene gave
    // them. With 12 prizes the part at index 2 is turned to -60 degrees.
    for (int i = 0; i < rewards && i < static_cast<int>(wheelParts.size()); ++i)
        wheelParts[static_cast<size_t>(i)]->transform()->SetLocalEulerAngles(
            {0, 0, -static_cast<float>(i) * anglePerReward});

    lightObjs.clear();
    if (lightsParent)
        for (int c = 0; c < lightsParent->childCount(); ++c)
            if (auto* lamp = lightsParent->GetChild(c)->GetComponent<DotLight>())
                lightObjs.emplace_back(lamp);
    const int lamps = lightCount();
    // The seven empty slots also keep the divisor above zero when there are no lamps. With 29
    // lamps there are 36 slots of 10 degrees, and lamp 7 takes slot 14, at -140 degrees.
    anglePerLight = static_cast<float>(360 / (lamps + kEmptySlots));
    for (int i = 0; i < lamps; ++i)
        lightObjs[static_cast<size_t>(i)]->transform()->SetLocalEulerAngles(
            {0, 0, -static_cast<float>(LampSlot(i)) * anglePerLight});

    audSource.clear();
    // Looping is off so that a source ends its tick and becomes free for PlayHitClip again.
    for (int i = 0; i < kSources; ++i) {
        auto* source = gameObject()->AddComponent<sling::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        audSource.emplace_back(source);
    }

    // Comes last because the lamp show needs `dots` and `lightObjs` filled.
    AnimateWheel(true);
}

// ---- The spin ------------------------------------------------------------------------------------

void FortuneWheel::onClickSpinNow() {
    if (spinButton) spinButton->interactable = false;
    StartSpin();
}

// With 30 degrees per prize, r = 2 and a multiplier of 5 this is 60 + 900 = 960 degrees. Each step
// of the multiplier adds half a turn, so odd and even values end on opposite sides.
float FortuneWheel::SpinAngle(int r) const {
    const FortuneWheelConfig* config = config_.Get();
    return anglePerReward * static_cast<float>(r) +
           180.0f * static_cast<float>(config ? config->speedMultiplier : 0);
}

void FortuneWheel::StartSpin() {
    // RotateWheel sets the flag and GivePrize clears it, so calls during the turn and the
    // celebration are dropped.
    if (spinning) return;
    FortuneWheelConfig* config = Config();
    if (!config) return;
    const int r = sling::Random::Range(0, 12);
    // Has to come before RotateWheel is started, since it stops all coroutines and would end the
    // turn as well.
    AnimateWheel(false);
    StartCoroutine(RotateWheel(static_cast<float>(config->duration), SpinAngle(r)));
}

void FortuneWheel::SetSelectedReward(int value) {
    // The inner maximum keeps the upper bound at 0 when there are no prizes; std::clamp needs
    // bounds in order. With 12 prizes a value of 15 becomes 11.
    _selectReward = std::clamp(value, 0, std::max(rewardCount() - 1, 0));
    if (selectedText)
        selectedText->text = spinning ? FortuneWheelConfig::GetValueFormated(PrizeAt(_selectReward)) : "";
}

Coroutine FortuneWheel::RotateWheel(float time, float maxAngle) {
    spinning = true;
    float elapsed = 0.0f;
    const float start = wheelToRotate->eulerAngles().z;
    // `maxAngle` is the angle to end at, not the amount to turn: from 30 degrees to 960 the disc
    // turns 930.
    const float turn = maxAngle - start;
    // A copy, so the frames that follow do not depend on the configuration object. Without one a
    // default curve is used.
    const sling::AnimationCurve curve = Config() ? config_->animationCurve : sling::AnimationCurve();
    while (elapsed < time) {
        wheelToRotate->SetEulerAngles({0, 0, start + turn * curve.Evaluate(elapsed / time)});
        elapsed += sling::Time::deltaTime();
        co_await NextFrame{};
    }
    // Sets the end angle exactly, whatever the last frame or the end of the curve gave. A duration
    // of 0 skips the loop, and with it the division by `time`, and lands here directly.
    wheelToRotate->SetEulerAngles({0, 0, start + turn});
    StartCoroutine(ShowHideParticles());
}

Coroutine FortuneWheel::ShowHideParticles() {
    if (winParticles) winParticles->SetActive(true);
    co_await WaitForSeconds(2.5f);
    if (winParticles) winParticles->SetActive(false);
    // Keep this as the last step: GivePrize calls AnimateWheel, which stops this coroutine too.
    GivePrize();
}

void FortuneWheel::GivePrize() {
    // Runs before onsucess or onfail is started, because it would stop them and the level would
    // not move on.
    AnimateWheel(true);
    spinning = false;
    GameManager* gm = GameManager::instance.Get();
    if (!gm) {
        ReportOnce("FortuneWheel: no GameManager in the scene, the prize is not paid");
    } else {
        // With 50 coins and a prize of 3 both labels read 150. If `bounus` is 20 and `launchSpeed`
        // 7.9, `rest` is 27: a won level adds 177 to the balance, a lost one 27.
        gm->levelcoin *= PrizeAt(SelectedReward());
        const std::string coins = std::to_string(gm->levelcoin);
        if (gm->levelcointext) gm->levelcointext->text = coins;
        if (gm->levelcointext1) gm->levelcointext1->text = coins;
        const int rest = gm->bounus + static_cast<int>(gm->launchSpeed);  // the whole part, toward zero
        if (gm->failbool) {
            StartCoroutine(onfail());
            sling::Prefs::AddInt(Keys::TotalModeSCore, rest);
        } else {
            StartCoroutine(onsucess());
            sling::Prefs::AddInt(Keys::TotalModeSCore, gm->levelcoin + rest);
        }
    }
    // After the payout, which still needs the selection, and after `spinning` is cleared, so the
    // label is emptied instead of showing the first prize.
    SetSelectedReward(0);
}

Coroutine FortuneWheel::onsucess() {
    // AnimateWheel must not run during this wait, or the level change is cancelled with the other
    // coroutines. The manager is fetched afterwards, in case it has gone by then.
    co_await WaitForSeconds(2.0f);
    if (GameManager* gm = GameManager::instance.Get()) gm->NextLevel();
}

Coroutine FortuneWheel::onfail() {
    co_await WaitForSeconds(2.0f);
    if (GameManager* gm = GameManager::instance.Get()) gm->Reload();
}

// ---- Ticks ---------------------------------------------------------------------------------------

void FortuneWheel::PlayHitClip() {
    FortuneWheelConfig* config = Config();
    for (auto& ref : audSource) {
        sling::AudioSource* source = ref.Get();
        if (!source || source->isPlaying()) continue;
        source->clip = config ? config->tingSound : nullptr;
        source->Play();
        return;
    }
}

void FortuneWheel::HitStart(sling::Image*) {
    PlayHitClip();
}

// ---- Lamps ---------------------------------------------------------------------------------------

void FortuneWheel::Light(int lamp, const SpriteRef& sprite) {
    // The range test lets callers pass an index without checking it. Empty lamps and lamps with no
    // renderer are passed over.
    if (lamp < 0 || lamp >= lightCount()) return;
    if (DotLight* light = lightObjs[static_cast<size_t>(lamp)].Get())
        if (light->spRend) light->spRend->sprite = sprite;
}

void FortuneWheel::AnimateWheel(bool playAnim) {
    StopAllCoroutines();
    // A stopped sequence may leave lamps lit, so the ring is cleared before the next one starts.
    for (int i = 0; i < lightCount(); ++i) Light(i, Dot(0));
    if (playAnim) {
        StartCoroutine(PlayAnimationWhenStationary(Dot(0), Dot(1)));
    } else {
        StartCoroutine(LightAnimDuringSpinning(0));
        StartCoroutine(LightAnimDuringSpinning(10));
        StartCoroutine(LightAnimDuringSpinning(20));
    }
}

// Started again by name: a direct call on both paths reads to a compiler as endless recursion.
Coroutine FortuneWheel::LightAnimDuringSpinning(int index) {
    co_await WaitForSeconds(0.05f);
    // Lights lamps in pairs, about 0.15 s per pair. With 29 lamps the last pair is 26 and 27;
    // index 28 fails the test and the chaser goes back to 0. A chaser that starts beyond a small
    // ring goes back the same way.
    if (index < lightCount() - 1) {
        Light(index, Dot(1));
        Light(index + 1, Dot(1));
        co_await WaitForSeconds(0.1f);
        Light(index, Dot(0));
        Light(index + 1, Dot(0));
        StartCoroutine("LightAnimDuringSpinning", index + 2);
    } else {
        StartCoroutine("LightAnimDuringSpinning", 0);
    }
}

Coroutine FortuneWheel::PlayAnimationWhenStationary(SpriteRef sp1, SpriteRef sp2) {
    co_await WaitForSeconds(0.2f);
    // `count` is not reset by a spin, so an interrupted show carries on from its old value.
    count += 1;
    for (int i = 0; i < lightCount(); ++i) Light(i, i % 2 == 0 ? sp1 : sp2);
    // Each round swaps the two pictures, which makes the blink, and draws a new limit from 10 to
    // 29. Counted from 0, the blinking therefore lasts at least 10 rounds and at most 29.
    if (count < sling::Random::Range(10, 30))
        StartCoroutine(PlayAnimationWhenStationary(sp2, sp1));
    else
        StartCoroutine(SymetricLightMovement(0));
}

Coroutine FortuneWheel::SymetricLightMovement(int index) {
    // Past the last lamp the counter is cleared and blinking resumes, so the two sequences keep
    // starting each other.
    if (index >= lightCount()) {
        count = 0;
        StartCoroutine(PlayAnimationWhenStationary(Dot(0), Dot(1)));
        co_return;
    }
    Light(index, Dot(1));
    co_await WaitForSeconds(0.05f);
    // The last blink round left every other lamp lit; switching each one off behind the runner
    // leaves the ring dark at the end.
    Light(index, Dot(0));
    co_await WaitForSeconds(0.0f);
    StartCoroutine(SymetricLightMovement(index + 1));
}

// ---- The counting label --------------------------------------------------------------------------

Coroutine FortuneWheel::IncrementCoroutine(Ref<sling::Text> label, int targetValue, int startingValue) {
    constexpr float kSeconds = 1.5f;
    if (!label) co_return;
    label->text = FortuneWheelConfig::GetValueFormated(startingValue);
    float elapsed = 0.0f;
    while (elapsed < kSeconds) {
        co_await NextFrame{};
        // The label may disappear during the wait for a frame, so it is tested again before each
        // write.
        if (!label) co_return;
        elapsed += sling::Time::deltaTime();
        // Counting from 0 to 100, half the time (0.75 s) gives 50. The cast drops the fraction.
        const float value = sling::Mathf::Lerp(static_cast<float>(startingValue),
                                               static_cast<float>(targetValue), elapsed / kSeconds);
        label->text = FortuneWheelConfig::GetValueFormated(static_cast<int>(value));
    }
    // Writes the target itself, free of the interpolation's rounding and of the time the last
    // frame ended at.
    label->text = FortuneWheelConfig::GetValueFormated(targetValue);
}

// The lists of sources, segments, lamps and pictures are left out because Awake rebuilds them.
// LightAnimDuringSpinning restarts itself by the name given here, so the two strings must stay the
// same.
void FortuneWheel::Reflect(sling::TypeBuilder<FortuneWheel>& t) {
    t.Field<&FortuneWheel::spinButton>()
        .Field<&FortuneWheel::coinsText>()
        .Field<&FortuneWheel::selectedText>()
        .Field<&FortuneWheel::timer4Spin>()
        .Field<&FortuneWheel::wheelToRotate>()
        .Field<&FortuneWheel::wheelPartsParent>()
        .Field<&FortuneWheel::lightsParent>()
        .Field<&FortuneWheel::winParticles>();
    t.Method("onClickSpinNow", &FortuneWheel::onClickSpinNow)
        .Method("StartSpin", &FortuneWheel::StartSpin)
        .Method("PlayHitClip", &FortuneWheel::PlayHitClip)
        .Method("GivePrize", &FortuneWheel::GivePrize)
        .Method("ShowHideParticles", &FortuneWheel::ShowHideParticles)
        .Method("onsucess", &FortuneWheel::onsucess)
        .Method("onfail", &FortuneWheel::onfail)
        .Method("LightAnimDuringSpinning", &FortuneWheel::LightAnimDuringSpinning)
        .Method("SymetricLightMovement", &FortuneWheel::SymetricLightMovement);
}

}  // namespace Spinwright
