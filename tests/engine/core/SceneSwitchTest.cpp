// Scene switches in the frame: deferred and background loads, persistent objects, and the rule that
// every Start of a new scene runs before any Update.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestTypes.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace scenetest {
namespace {

/// Asks for a switch from inside its Update, then goes on using its own scene's objects.
class Switcher : public ScriptBehaviour {
    SLING_TYPE(Switcher, ScriptBehaviour)
public:
    std::string target;
    bool asked = false;
    std::string sceneAfterAsking;
    void Update() override {
        if (asked || target.empty()) return;
        asked = true;
        SceneManager::LoadScene(target);
        // Code after the call runs on against the old scene.
        sceneAfterAsking = SceneManager::GetActiveScene().name();
        gameObject()->name = "StillHere";
    }
};

/// A persistent object that counts frames through a sequence and its Update.
class Keeper : public ScriptBehaviour {
    SLING_TYPE(Keeper, ScriptBehaviour)
public:
    int updates = 0, ticks = 0;
    void Start() override { StartCoroutine(Tick()); }
    void Update() override { ++updates; }
    Coroutine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

/// Waits on a background load and notes the frame it went on in.
class LoadWaiter : public ScriptBehaviour {
    SLING_TYPE(LoadWaiter, ScriptBehaviour)
public:
    long long resumedFrame = -1;
    Coroutine WaitFor(std::shared_ptr<AsyncOperation> op) {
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
        files["scenes/first.scene.json"] = kFirst;
        files["scenes/second.scene.json"] = kSecond;
        std::string e;
        EXPECT_TRUE(SceneManager::OpenScene("first", e)) << e;
        h.Frame();
        Events().clear();
    }
    static long IndexOf(const std::string& event) {
        const auto& v = Events();
        auto it = std::find(v.begin(), v.end(), event);
        return it == v.end() ? -1 : it - v.begin();
    }
    static long LastIndexOfPrefix(const std::string& prefix) {
        const auto& v = Events();
        long last = -1;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].rfind(prefix, 0) == 0) last = static_cast<long>(i);
        return last;
    }
    static long FirstIndexOfPrefix(const std::string& prefix) {
        const auto& v = Events();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
        return -1;
    }
};

TEST_F(SceneSwitchTest, LoadIsDeferredAndEveryStartOfTheNewSceneRunsBeforeAnyUpdate) {
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<SceneProbe>()->label = "keeper";
    DontDestroyOnLoad(keeper);
    auto* switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
    switcher->target = "second";
    Ref<GameObject> old(GameObject::Find("Old"));
    h.Frame();  // Start, then the Update that asks
    EXPECT_EQ(switcher->sceneAfterAsking, "first");
    EXPECT_TRUE(old) << "the old scene stays until the next frame's switch";
    EXPECT_TRUE(SceneManager::loadPending());
    Events().clear();

    h.Frame();  // the switch
    EXPECT_FALSE(old);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(Events().front(), "OnDisable@first:old") << "unload-time OnDisable sees the old scene active";
    const std::vector<std::string> wake = {"Awake:n1",    "OnEnable:n1", "Awake:n2",
                                           "OnEnable:n2", "Awake:n3",    "OnEnable:n3",
                                           "Start:n1",    "Start:n2",    "Start:n3"};
    EXPECT_TRUE(std::search(Events().begin(), Events().end(), wake.begin(), wake.end()) != Events().end());
    EXPECT_LT(LastIndexOfPrefix("Start:"), FirstIndexOfPrefix("Update:"))
        << "no Update (the persistent object's included) before the last Start";
    EXPECT_GE(IndexOf("Update:keeper"), 0);
    EXPECT_EQ(IndexOf("OnDisable@first:keeper"), -1) << "the persistent object is not unloaded";
}

TEST_F(SceneSwitchTest, APersistentObjectKeepsItsUpdatesAndSequencesAcrossTheLoad) {
    GameObject* g = GameObject::Create("Services");
    auto* keeper = g->AddComponent<Keeper>();
    DontDestroyOnLoad(g);
    h.Frames(2);
    const int ticks = keeper->ticks, updates = keeper->updates;
    SceneManager::LoadScene("second");
    h.Frames(3);
    ASSERT_TRUE(GameObject::Find("Services"));
    EXPECT_EQ(keeper->updates, updates + 3);
    EXPECT_EQ(keeper->ticks, ticks + 3);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_NE(GameObject::Find("N2/N3"), nullptr);
    const auto scenes = h.rt().loadedScenes();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->name(), "second");
    EXPECT_EQ(scenes[1], &h.rt().persistentScene());
}

TEST_F(SceneSwitchTest, TheTimeScaleIsKeptAcrossALoad) {
    Time::SetTimeScale(0.0f);
    SceneManager::LoadScene("second");
    h.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(SceneSwitchTest, ABackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    GameObject* g = GameObject::Create("Waiter");
    auto* waiter = g->AddComponent<LoadWaiter>();
    DontDestroyOnLoad(g);
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync("second");
    ASSERT_NE(op, nullptr);
    op->allowSceneActivation = false;
    waiter->StartCoroutine(waiter->WaitFor(op));
    float last = op->progress();
    for (int i = 0; i < 10; ++i) {
        h.Frame();
        EXPECT_GE(op->progress(), last) << "progress never goes back";
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
    EXPECT_EQ(waiter->resumedFrame, -1);

    op->allowSceneActivation = true;
    h.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_EQ(waiter->resumedFrame, Time::frameCount())
        << "the waiting sequence goes on in the frame of the switch";
}

TEST_F(SceneSwitchTest, ASceneNotInTheBuildIsReportedAndNothingHappens) {
    SceneManager::LoadScene("nowhere");
    EXPECT_EQ(SceneManager::LoadSceneAsync("nowhere"), nullptr);
    h.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
    EXPECT_EQ(h.CountLogged("Scene \"nowhere\" cannot be loaded"), 2) << h.LogText();
}

}  // namespace
}  // namespace scenetest
