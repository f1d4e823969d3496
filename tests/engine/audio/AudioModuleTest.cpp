// Installing the audio module: headless runs get no device, windowed runs the system's default
// output (the null driver here), and sound behaves the same on both.
#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace sling {
namespace {

TEST(AudioModule, HeadlessHasNoDeviceAndAWindowedRunOpensTheDefaultOutput) {
    for (bool headless : {true, false}) {
        RuntimeOptions options;
        options.headless = headless;
        Runtime rt(options);
        rt.CreateScene("audio");
        InstallAudio(rt);
        AudioSystem* system = AudioSystem::Current();
        ASSERT_TRUE(system);
        if (headless) {
            EXPECT_FALSE(system->device());
        } else {
            ASSERT_TRUE(system->device()) << "ALSOFT_DRIVERS=null still gives an output";
            EXPECT_FALSE(system->device()->isLoopback());
            EXPECT_GT(system->device()->voiceCount(), 0);
        }
        GameObject* go = GameObject::Create("Tick");
        auto* s = go->AddComponent<AudioSource>();
        s->PlayOneShot(audiotest::Sine(0.1), 1.0f);
        rt.RunFrames(1 + 5);
        EXPECT_TRUE(s->isPlaying()) << "headless " << headless;
        rt.RunFrames(1);
        EXPECT_FALSE(s->isPlaying()) << "headless " << headless;
        rt.UnloadAllScenes();
        UninstallAudio(rt);
        EXPECT_FALSE(AudioSystem::Current());
    }
}

}  // namespace
}  // namespace sling
