// Runs the sound of the game each frame: advances every enabled source's logical state by the
// frame's game time (its pitch scales the advance), then has the device, when there is one, render
// that state: voices from a fixed pool go to the most audible sounds, each placed, scaled and kept
// in step with its logical position. Without a device (headless runs) only the logical state moves.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace sling {

class AudioSource;

class AudioSystem : public Subsystem {
public:
    /// Renders through `device`, or keeps the logical state only when it is null.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioSystem() override;

    /// The installed system (null before InstallAudio or after UninstallAudio).
    static AudioSystem* Current();

    /// Steps every enabled source by `dt` seconds and updates the device; 0 s holds everything.
    void Advance(float dt);
    /// Sound follows game time (so a 200x run ends its clips on time), except while the game is
    /// paused at time scale 0: the pause popup's clicks and the music must still be heard.
    /// A game covered by another screen (Runtime::gameSuspended) is silent: every voice is held.
    void OnLateFrame(float dt) override {
        const Runtime* rt = Runtime::TryCurrent();
        if (rt && rt->gameSuspended()) return Advance(0.0f);
        Advance(Time::timeScale() > 0.0f ? dt : Time::unscaledDeltaTime());
    }

    /// Swaps the device (a test's loopback device; null for none). Sounds carry on from their
    /// logical positions on the new one.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice* device() const { return device_.get(); }

    /// How loud a source is heard, after distance attenuation (the voice priority).
    static float Audibility(const AudioSource& s, Vector3 listener);
    /// The pitch factor of the Doppler shift between a moving source and listener.
    static float DopplerFactor(const AudioSource& s, Vector3 sourceVelocity, Vector3 listenerPosition,
                               Vector3 listenerVelocity);

    /// Voices in use this frame (tests).
    int voicesInUse() const { return int(assigned_.size()); }

    int order() const override { return 100; }  // after animation has placed everything

private:
    struct Candidate;
    void Render(std::vector<Candidate>& candidates, float dt);
    void ReleaseAll();

    std::unique_ptr<AudioDevice> device_;
    std::unordered_map<uint64_t, int> assigned_;  ///< playback id → voice
    std::vector<uint64_t> voiceOwner_;            ///< voice → playback id (0: free)
    bool paused_ = false;
    Vector3 lastListenerPos_;
    bool hasListenerPos_ = false;
};

}  // namespace sling
