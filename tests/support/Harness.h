// The headless test harness: a fresh runtime with the engine started, a fresh preference store in a
// temporary directory, the game's statics reset, every log line recorded, and helpers to step
// frames and fixed steps, inject raw input and open scenes and prefabs from text or files.
//
//   class JoystickTest : public sling::test::HarnessTest {};
//   TEST_F(JoystickTest, ReleaseEnablesTheCar) {
//       ASSERT_TRUE(h.OpenSceneText(R"({"objects": [...]})")) << h.lastError();
//       h.PointerDown(100, 100);
//       h.Frames(3);
//       EXPECT_TRUE(h.Logged("released"));
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace sling {
class Prefab;
}

namespace sling::test {

struct LogLine {
    LogLevel level;
    std::string text;
};

struct HarnessOptions {
    bool startEngine = true;  ///< install every module's subsystem (headless: no window, no sound device)
    bool echoLog = false;     ///< also write the log to stderr (SLING_TEST_LOG=1 turns it on too)
    /// The store is a real prefs.db in the temporary directory (opening one costs tens of
    /// milliseconds of syncing); false gives a fresh in-memory store that behaves the same.
    bool prefsOnDisk = true;
    int screenWidth = 1280, screenHeight = 720;
    uint64_t seed = 12345;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Runtime& rt() { return *runtime_; }

    // Time.
    /// One frame of `dt` seconds of real time (scaled by Time::timeScale as in a real frame).
    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int n, float dt = 1.0f / 60.0f);
    /// n frames of one fixed step each (frames of Time::fixedDeltaTime).
    void FixedSteps(int n);
    /// Frames of 1/60 s until `seconds` of real time have passed (rounded to whole frames).
    void RunSeconds(float seconds);

    // Raw input, queued for the next frame's input phase. Screen pixels, origin bottom-left, y up.
    void Push(const InputEvent& e) { runtime_->PushEvent(e); }
    void PointerDown(float x, float y, int pointerId = 0, bool touch = false);
    void PointerMove(float x, float y, int pointerId = 0, bool touch = false);
    void PointerUp(float x, float y, int pointerId = 0, bool touch = false);
    void KeyDown(int key);
    void KeyUp(int key);

    // The log.
    const std::vector<LogLine>& logLines() const { return log_->lines; }
    /// Whether any line contains `text`.
    bool Logged(std::string_view text) const;
    int CountLogged(std::string_view text) const;
    /// The lines of one level, in order.
    std::vector<std::string> Lines(LogLevel level) const;
    std::vector<std::string> Errors() const { return Lines(LogLevel::Error); }
    /// Every line, one per row, for failure messages.
    std::string LogText() const;
    void ClearLog() { log_->lines.clear(); }

    /// The temporary data directory (holds prefs.db); removed with the harness.
    const std::string& dataDir() const { return dataDir_; }

    // Scenes and prefabs.
    /// An empty live scene, made active.
    Scene& NewScene(const std::string& name = "Test");
    /// An inert template root for tests that build prefabs in code (never awake or updated).
    GameObject* NewPrefab(const std::string& name);
    /// Opens a scene document as the scene loader does (unload, build, wake, Start), at once. On
    /// failure the error line is kept in lastError().
    bool OpenSceneText(const std::string& json, const std::string& name = "test");
    bool OpenSceneFile(const std::string& path);
    /// A scene of the build list by name or index.
    bool OpenScene(const std::string& nameOrIndex);
    /// Builds a prefab document into an inert template held by the harness; null on failure.
    GameObject* PrefabFromText(const std::string& json, const std::string& file = "test.prefab.json");
    /// A prefab of the content ("props/coin" is scenes/prefabs/props/coin.prefab.json).
    GameObject* LoadPrefab(const std::string& path);
    const std::string& lastError() const { return lastError_; }

private:
    struct LogCapture {
        std::vector<LogLine> lines;
        int sink = 0;
    };
    HarnessOptions options_;
    std::string dataDir_;
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Scene> prefabs_;
    std::vector<std::shared_ptr<Prefab>> heldPrefabs_;
    std::string lastError_;
};

/// Options for cases that never look at the store's file.
inline HarnessOptions InMemoryPrefs() {
    HarnessOptions o;
    o.prefsOnDisk = false;
    return o;
}

/// A gtest fixture holding a fresh harness per test.
class HarnessTest : public ::testing::Test {
protected:
    explicit HarnessTest(HarnessOptions options = {}) : h(options) {}
    Harness h;
};

}  // namespace sling::test
