// Animators and the cutscene as scene files write them: states with clip assets, the cutscene's
// tracks over scene paths and its end bound to an operation by name; and the errors a bad
// component gets.
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "support/Harness.h"

namespace sling {
namespace {

using test::AnimProbe;
using test::ClipFromText;

// Loads scene text and checks that the Animator and CutscenePlayer components described in it play
// as written, or that a faulty one stops the load. The constructor registers the probe type and
// adds three clips before a test opens a scene, since the scenes refer to both by name. The first
// two tests open the same scene, step frames and read the probes to see what playback did. The
// last test wraps one faulty component at a time in a small scene and looks only at the error
// text.
class AnimSceneFileTest : public test::HarnessTest {
protected:
    AnimSceneFileTest() {
        RegisterType<AnimProbe>();
        for (int i = 0; i < 3; ++i)
            Assets::Add("anim:test/star" + std::to_string(i),
                        ClipFromText(R"({"length": 0.5, "curves": [{"path": "Fill", "type": "AnimProbe",
                                         "property": "fillAmount", "keys": [[0, )" +
                                         std::to_string(i) + "]]}]}",
                                     "star" + std::to_string(i)));
    }

    // Gives null both for a path that finds no object and for an object without the component, so
    // callers assert the result before using it.
    template <class T>
    static T* Find(const char* path) {
        GameObject* g = GameObject::Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
};

// The camera and the timeline both start inactive. The signal at 0.5 and the end at 1 fall at
// different times, so a test can stop between them and tell the two calls apart.
const char* kIntro = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "AnimProbe"}]},
    {"name": "CutsceneCamera", "active": false},
    {"name": "Timeline", "active": false, "components": [{"type": "CutscenePlayer", "duration": 1,
        "transformTracks": [{"target": "CutsceneCamera", "keys": [
            {"time": 0, "position": [0, 10, -20], "rotation": [20, 0, 0]},
            {"time": 1, "position": [5, 4, -5], "rotation": [0, 90, 0]}]}],
        "activationTracks": [{"target": "CutsceneCamera", "ranges": [[0, 1]]}],
        "signals": [{"time": 0.5, "calls": [{"target": "GameManager", "operation": "PlaySound", "argument": 4}]}],
        "onFinished": [{"target": "GameManager", "operation": "Ping"}]}]},
    {"name": "Meter", "components": [{"type": "Animator", "defaultState": "0", "states": [
        {"name": "0", "clip": "anim:test/star0"}, {"name": "1", "clip": "anim:test/star1"},
        {"name": "2", "clip": "anim:test/star2", "speed": 2}]}],
     "children": [{"name": "Fill", "components": [{"type": "AnimProbe"}]}]}
]})";

TEST_F(AnimSceneFileTest, TheIntroCutsceneEndsInItsBoundCall) {
    ASSERT_TRUE(h.OpenSceneText(kIntro)) << h.lastError();
    auto* manager = Find<AnimProbe>("GameManager");
    ASSERT_TRUE(manager);
    h.Frames(30);
    EXPECT_EQ(manager->pings, 0) << "the timeline object starts inactive";

    // The level's start activates the timeline, as PlayCutscene does.
    GameObject* timeline = nullptr;
    // Searches the scene's roots directly because the timeline is still inactive here and has to
    // be reached before it can be switched on.
    for (auto& root : h.rt().activeScene()->roots())
        if (root->name == "Timeline") timeline = root.get();
    ASSERT_TRUE(timeline);
    timeline->SetActive(true);
    // Thirty frames are 0.5 s, just enough to reach the signal at 0.5 but not the end at 1.
    h.Frames(30);
    GameObject* camera = GameObject::Find("CutsceneCamera");
    ASSERT_TRUE(camera) << "switched on by its activation track";
    EXPECT_EQ(manager->sounds, std::vector<int>({4}));
    // Seventy frames since activation make about 1.17 s, past the duration of 1, so the end call
    // has run and the camera rests on its last key.
    h.Frames(40);
    EXPECT_EQ(manager->pings, 1);
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), {5, 4, -5}), 1e-4f);
    // Another second shows that the end call is not repeated once the cutscene is over.
    h.Frames(60);
    EXPECT_EQ(manager->pings, 1);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(AnimSceneFileTest, AnAnimatorFromTheSceneFilePlaysItsStates) {
    ASSERT_TRUE(h.OpenSceneText(kIntro)) << h.lastError();
    auto* meter = Find<Animator>("Meter");
    auto* fill = Find<AnimProbe>("Meter/Fill");
    ASSERT_TRUE(meter && fill);
    ASSERT_EQ(meter->states.size(), 3u);
    EXPECT_FLOAT_EQ(meter->states[2].speed, 2.0f);
    h.Frame();
    EXPECT_EQ(meter->currentState(), "0");
    meter->Play("2");
    h.Frame();
    // The clip of state "2" has a single key of value 2, so the state's speed of 2 has no effect
    // on this number.
    EXPECT_FLOAT_EQ(fill->fillAmount, 2.0f);
    // The states are "0" to "2", so this name is unknown: the current state stays and one line is
    // logged.
    meter->Play("3");
    h.Frame();
    EXPECT_EQ(meter->currentState(), "2");
    EXPECT_EQ(h.CountLogged("no state \"3\""), 1);
}

TEST_F(AnimSceneFileTest, BadAnimationComponentsFailTheLoadWithOneLine) {
    struct Case {
        const char* what;
        const char* component;
        // A fragment that the message must contain, not the whole message.
        const char* error;
    };
    const Case cases[] = {
        {"a state's clip that does not exist",
         R"({"type": "Animator", "states": [{"name": "a", "clip": "anim:test/none"}]})", "anim/test/none"},
        {"a field a state does not have", R"({"type": "Animator", "states": [{"name": "a", "loop": true}]})",
         "loop"},
        {"a cutscene target that names nothing",
         R"({"type": "CutscenePlayer", "transformTracks": [{"target": "Nowhere", "keys": []}]})", "Nowhere"},
        {"an unknown afterPlay",
         R"({"type": "CutscenePlayer", "activationTracks": [{"target": "Holder", "afterPlay": "Hide"}]})",
         "Hide"},
        {"an end binding to a missing operation",
         R"({"type": "CutscenePlayer", "onFinished": [{"target": "Holder", "operation": "ShowNothing"}]})",
         "ShowNothing"},
    };
    for (const Case& c : cases) {
        // Cases that target "Holder" name the very object carrying the component, so that target
        // resolves and the fault under test is what fails.
        const std::string scene =
            std::string(R"({"objects": [{"name": "Holder", "components": [)") + c.component + "]}]}";
        std::string error;
        EXPECT_FALSE(SceneManager::OpenSceneFromText(scene, "bad", error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace sling
