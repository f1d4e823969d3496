// The long-lived time-reward object, as far as the gameplay scene uses it: it carries the game's
// background-music sources and clips. The reward itself is not built yet.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Statics.h"

class TimeReward : public sling::ScriptBehaviour {
    SLING_TYPE(TimeReward, sling::ScriptBehaviour)
public:
    std::shared_ptr<sling::AudioClip> mainMenuAudio;   ///< the menus' music
    sling::Ref<sling::AudioSource> mainscorce;         ///< music source of the gameplay scene
    std::shared_ptr<sling::AudioClip> mainsceneaudio;  ///< the gameplay scene's music
    static inline sling::StaticRef<TimeReward> instance;
    using MyDelegate1 = std::function<void()>;
    using MyDelegate2 = std::function<void()>;
    MyDelegate1 HideTimerewarddelegate;  ///< hides the claim button (bound when the object starts)
    MyDelegate2 ShowTimerewarddelegate;  ///< shows it again

    void Awake() override { instance = this; }

    static void Reflect(sling::TypeBuilder<TimeReward>& t) {
        t.Field<&TimeReward::mainMenuAudio>()
            .Field<&TimeReward::mainscorce>()
            .Field<&TimeReward::mainsceneaudio>();
    }
};
