// What goes on through a scene switch: a persistent object's updates and sequences, the time scale,
// and a sequence waiting on a background load (the switch itself: SceneManagerTest).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneTestTypes.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Time.h"

namespace scenetest {
namespace {

/// A persistent object that counts frames through a sequence and its Update.
class Keeper : public ScriptBehaviour {
    // Needs no Reflect, since its counters are not meant to be set from a scene file; the test
    // adds it in code.
    SLING_TYPE(Keeper, ScriptBehaviour)
public:
    int updates = 0, ticks = 0;
    // The sequence is started once, from Start, so it can only go on ticking after a switch if the
    // switch itself leaves it running.
    void Start() override { StartCoroutine(Tick()); }
    void Update() override { ++updates; }
    Coroutine Tick() {
        for (;;) {
            // Counts before it waits, so each resume adds exactly one and `ticks` can be compared
            // with the number of frames run.
            ++ticks;
            co_await NextFrame{};
        }
    }
};

/// Waits on a background load and notes the frame it went on in.
class LoadWaiter : public ScriptBehaviour {
    SLING_TYPE(LoadWaiter, ScriptBehaviour)
public:
    // -1 stands for "not resumed yet".
    long long resumedFrame = -1;
    Coroutine WaitFor(std::shared_ptr<AsyncOperation> op) {
        // The wait is handed a raw pointer, while the by-value `op` lives in the coroutine's own
        // frame and keeps the operation alive as long as the sequence is suspended.
        co_await WaitForAsync{op.get()};
        resumedFrame = Time::frameCount();
    }
};

constexpr const char* kFirst = R"({"objects": [
    {"name": "Old", "components": [{"type": "SceneProbe", "label": "old"}]}
]})";
constexpr const char* kSecond = R"({"objects": [
    {"name": "N1", "components": [{"type": "SceneProbe", "label": "n1"}]},
    {"name": "N2", "components": [{"type": "SceneProbe", "label": "n2"}],
     "children": [{"name": "N3", "components": [{"type": "SceneProbe", "label": "n3"}]}]}
]})";

class SceneSwitchTest : public SceneFileTest {
protected:
    SceneSwitchTest() {
        // The base constructor has already installed the reader, which looks in `files` at the
        // time of each read, so filling the map here is early enough for OpenScene.
        files["scenes/first.scene.json"] = kFirst;
        files["scenes/second.scene.json"] = kSecond;
        std::string e;
        EXPECT_TRUE(SceneManager::OpenScene("first", e)) << e;
        // Events are cleared after this frame, which drops what the "old" probe noted while the
        // first scene came up.
        h.Frame();
        Events().clear();
    }
};

TEST_F(SceneSwitchTest, APersistentObjectKeepsItsUpdatesAndSequencesAcrossTheLoad) {
    GameObject* g = GameObject::Create("Services");
    auto* keeper = g->AddComponent<Keeper>();
    DontDestroyOnLoad(g);
    h.Frames(2);
    // Taken after two frames, so that Start is past and the later differences count only frames
    // around the switch.
    const int ticks = keeper->ticks, updates = keeper->updates;
    SceneManager::LoadScene("second");
    h.Frames(3);
    ASSERT_TRUE(GameObject::Find("Services"));
    // Three frames must give exactly three updates and three ticks: a skipped frame in the switch
    // would give 2, a restarted sequence or a doubled update 4.
    EXPECT_EQ(keeper->updates, updates + 3);
    EXPECT_EQ(keeper->ticks, ticks + 3);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_NE(GameObject::Find("N2/N3"), nullptr);
    const auto scenes = h.rt().loadedScenes();
    // "first" is gone, leaving the new scene and, after it, the scene that holds persistent
    // objects.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->name(), "second");
    EXPECT_EQ(scenes[1], &h.rt().persistentScene());
}

TEST_F(SceneSwitchTest, TheTimeScaleIsKeptAcrossALoad) {
    Time::SetTimeScale(0.0f);
    SceneManager::LoadScene("second");
    // One frame is enough for the switch although scaled time stands still.
    h.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(SceneSwitchTest, ASequenceWaitingOnAHeldLoadGoesOnInTheFrameOfTheSwitch) {
    GameObject* g = GameObject::Create("Waiter");
    auto* waiter = g->AddComponent<LoadWaiter>();
    DontDestroyOnLoad(g);
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync("second");
    ASSERT_NE(op, nullptr);
    // Must be cleared before the frames below run, or the load could switch scenes by itself.
    op->allowSceneActivation = false;
    waiter->StartCoroutine(waiter->WaitFor(op));
    h.Frames(10);  // built and held at 0.9
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(waiter->resumedFrame, -1);

    op->allowSceneActivation = true;
    h.Frame();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(waiter->resumedFrame, Time::frameCount())
        << "the waiting sequence goes on in the frame of the switch";
}

}  // namespace
}  // namespace scenetest
