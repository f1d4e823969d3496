// Game time. The runtime writes it; everything else reads it. Inside FixedUpdate and the physics
// callbacks deltaTime() is the fixed step.
#pragma once

namespace sling {

class Time {
public:
    /// Scaled time of this frame (the fixed step inside the fixed phase); 0 at time scale 0.
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float h) { fixedDeltaTime_ = h; }
    /// Global, kept across scene loads.
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    /// Scaled seconds since start-up.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static float timeSinceLevelLoad() { return static_cast<float>(time_ - levelLoadTime_); }
    static long long frameCount() { return frameCount_; }
    /// The original engine's targetFrameRate: the cap the frame limiter enforces (-1: none).
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// Upper bound on the scaled time one frame may feed to the fixed steps (catch-up cap).
    static float maximumDeltaTime() { return maximumDeltaTime_; }

    static void ResetForTests();

private:
    friend class Runtime;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double levelLoadTime_ = 0.0;
    static inline long long frameCount_ = 0;
    static inline int targetFrameRate_ = 60;
    static inline float maximumDeltaTime_ = 0.3333333f;
};

inline void Time::ResetForTests() {
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1.0f;
    time_ = unscaledTime_ = levelLoadTime_ = 0.0;
    frameCount_ = 0;
    targetFrameRate_ = 60;
}

}  // namespace sling
