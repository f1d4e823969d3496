// A live runtime with the audio system for the source and mix tests, and the clips they play.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling::audiotest {

/// A sine clip of `seconds` at `hz` and `amplitude` (mono, 22 050 Hz).
inline std::shared_ptr<AudioClip> Sine(double seconds, double hz = 441.0, double amplitude = 0.5) {
    WavData wav;
    wav.sampleRate = 22050;
    const int n = int(std::lround(seconds * wav.sampleRate));
    for (int i = 0; i < n; ++i)
        wav.samples.push_back(
            int16_t(std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * hz * i / wav.sampleRate))));
    return AudioClip::Create("sine", std::move(wav));
}

/// The headless harness with the engine started (so the audio system is the installed one, with no
/// device unless a test gives it one) and a live scene.
class AudioWorld : public test::HarnessTest {
protected:
    AudioWorld() : test::HarnessTest(test::InMemoryPrefs()) {
        h.NewScene("audio");
        system = AudioSystem::Current();
        runtime = &h.rt();
    }

    AudioSource* NewSource(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr) {
        GameObject* go = GameObject::Create(name);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }

    /// Warning and error lines logged so far.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out = h.Lines(LogLevel::Warning);
        for (const std::string& e : h.Errors()) out.push_back(e);
        return out;
    }

    AudioSystem* system = nullptr;
    Runtime* runtime = nullptr;
};

}  // namespace sling::audiotest
