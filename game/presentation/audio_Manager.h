// The gameplay scene's one-shot sound effects: coins, crashes, the win and fail jingles, the sling and
// the car. Every effect plays once on `mainsource`, over whatever already plays.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Statics.h"

class audio_Manager : public sling::ScriptBehaviour {
    SLING_TYPE(audio_Manager, sling::ScriptBehaviour)
public:
    using MyDelegate = std::function<void()>;
    using MyDelegate1 = std::function<void()>;
    using Clip = std::shared_ptr<sling::AudioClip>;

    Clip clickAudio, engineStartAudio, coin, winClip, blastClip, BricksClip, failAudio, nitro, slingstretch,
        slingrelease, accsound;
    sling::Ref<sling::AudioSource> mainsource;
    static inline sling::StaticRef<audio_Manager> instance;
    MyDelegate coinsoundDelegate;
    MyDelegate1 bricksoundDelegate;

    void Start() override;

    void CoinSound();
    void coinsoundnew();
    void ClickSound();
    void BlastSound();
    void EngineIgnite();
    void FailSound();
    void BricksSound();
    void mybricksound();
    void NitroSound();
    void acclerationsound();
    void stretchSound();
    void releaseSound();
    void WinSound();

    static void Reflect(sling::TypeBuilder<audio_Manager>& t);

private:
    void Play(const Clip& clip, float volumeScale);
};
