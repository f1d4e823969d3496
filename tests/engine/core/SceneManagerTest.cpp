// Scene switches: deferred and background loads, what survives them, and the order of the new
// scene's first callbacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneTestTypes.h"
#include "engine/core/Coroutine.h"

namespace scenetest {
namespace {

// Switches between three small scenes in the fixture's files and checks when each switch happens
// and what outlives it. OpenScene switches before it returns, LoadScene at the next frame, and
// LoadSceneAsync over several frames, with h.Frame() moving time on. The build list holds first,
// second and third at indices 0 to 2. Probes write to the shared Events() log, so a test clears it
// just before the part it wants to measure.
class SceneManagerTest : public SceneFileTest {
protected:
    SceneManagerTest() {
        files["scenes/first.scene.json"] = R"({"objects": [
            {"name": "Old", "components": [{"type": "SceneProbe"}, {"type": "SceneGadget"}]}]})";
        files["scenes/second.scene.json"] = R"({"objects": [
            {"name": "N1", "components": [{"type": "SceneProbe"}]},
            {"name": "N2", "components": [{"type": "SceneProbe"}], "children": [
                {"name": "N3", "components": [{"type": "SceneProbe"}]}]}]})";
        // Listed but malformed: looking it up succeeds, and the failure comes only when the file
        // is read.
        files["scenes/third.scene.json"] =
            R"({"objects": [{"name": "T", "components": [{"type": "Nope"}]}]})";
    }
    bool OpenFirst() { return SceneManager::OpenScene("first", error); }
    // Position of the first matching event, or -1 when there is none. The result is signed so that
    // -1 can be compared with real positions; positions mean something only until the log is next
    // cleared.
    static long IndexOf(const std::string& event) {
        auto it = std::find(Events().begin(), Events().end(), event);
        return it == Events().end() ? -1 : static_cast<long>(it - Events().begin());
    }
};

TEST_F(SceneManagerTest, OpenSceneByNameIndexAndPath) {
    ASSERT_TRUE(SceneManager::OpenScene("second", error)) << error;
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    // A string of digits is taken as a build index, not as a scene name.
    ASSERT_TRUE(SceneManager::OpenScene("0", error)) << error;
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
    ASSERT_TRUE(SceneManager::OpenScene("scenes/second.scene.json", error)) << error;
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);

    EXPECT_FALSE(SceneManager::OpenScene("fourth", error));
    EXPECT_EQ(error, "no scene \"fourth\" in the build list (scenes/project.json)");
    EXPECT_FALSE(SceneManager::OpenScene("7", error));
    EXPECT_EQ(error, "no scene at build index 7: the build list (scenes/project.json) has 3");
    // A file path is not looked up in the build list, so the error is about reading the file.
    EXPECT_FALSE(SceneManager::OpenScene("scenes/none.scene.json", error));
    EXPECT_EQ(error, "scenes/none.scene.json: cannot read the scene file");
    // None of the three failed opens has moved away from the last good scene.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
}

TEST_F(SceneManagerTest, LoadSceneSwitchesAtTheStartOfTheNextFrame) {
    ASSERT_TRUE(OpenFirst()) << error;
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<SceneProbe>();
    DontDestroyOnLoad(keeper);
    // Refs turn false once their object is destroyed; a raw pointer could not be tested after the
    // switch.
    Ref<GameObject> old = Find("Old");
    Ref<GameObject> kept = keeper;
    // Lets the first callbacks of the old scene and the keeper pass before the log is cleared.
    h.Frame();
    Events().clear();

    SceneManager::LoadScene("second");
    // Code after the call runs on against the old scene.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
    ASSERT_TRUE(old);
    // The old scene's components must still be usable after the request.
    old->GetComponent<SceneGadget>()->Hit();
    EXPECT_TRUE(SceneManager::loadPending());
    EXPECT_TRUE(Events().empty());

    h.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_FALSE(old) << "the old scene's objects are gone";
    EXPECT_TRUE(kept) << "a DontDestroyOnLoad object survives";
    EXPECT_NE(Find("N2/N3"), nullptr);
    // The old scene's OnDisable ran while it was still the active scene; the persistent one's did not.
    EXPECT_GE(IndexOf("OnDisable@first:Old"), 0);
    EXPECT_EQ(IndexOf("OnDisable@first:Keeper"), -1);
    EXPECT_FALSE(SceneManager::loadPending());
}

TEST_F(SceneManagerTest, EveryStartOfTheNewSceneRunsBeforeAnyUpdate) {
    ASSERT_TRUE(OpenFirst()) << error;
    GameObject* keeper = GameObject::Create("Keeper");
    // Keeper is already running when the new scene arrives, so its Update is the one most likely
    // to slip in ahead of the new Starts.
    keeper->AddComponent<SceneProbe>();
    DontDestroyOnLoad(keeper);
    h.Frame();
    SceneManager::LoadScene(1);
    // Cleared after the request but before the frame, because the old scene's OnDisable is logged
    // during that frame.
    Events().clear();
    h.Frame();
    // The cap keeps the copy within the log if fewer than nine events came, so the test fails on
    // the comparison instead of reading past the end.
    const std::vector<std::string> head(Events().begin(),
                                        Events().begin() + std::min<size_t>(Events().size(), 9));
    const std::vector<std::string> expected = {
        "OnDisable@first:Old", "Awake:N1", "OnEnable:N1", "Awake:N2", "OnEnable:N2", "Awake:N3",
        "OnEnable:N3",         "Start:N1", "Start:N2"};
    EXPECT_EQ(head, expected);
    long lastStart = IndexOf("Start:N3");
    // With -1 here, the comparison in the loop would pass for each Update and prove nothing.
    ASSERT_GE(lastStart, 0);
    for (size_t i = 0; i < Events().size(); ++i) {
        // rfind with position 0 tests for a prefix.
        if (Events()[i].rfind("Update:", 0) == 0) {
            EXPECT_GT(static_cast<long>(i), lastStart) << Events()[i];
        }
    }
    // Without an Update in the log the loop above would have checked nothing.
    EXPECT_GE(IndexOf("Update:Keeper"), 0);
}

TEST_F(SceneManagerTest, UnknownScenesAreReportedAndChangeNothing) {
    ASSERT_TRUE(OpenFirst()) << error;
    h.ClearLog();
    SceneManager::LoadScene("nowhere");
    SceneManager::LoadScene(12);
    // A name that is not listed gives no operation at all, whereas a listed but malformed scene
    // gives one that ends as failed.
    EXPECT_EQ(SceneManager::LoadSceneAsync("nowhere"), nullptr);
    EXPECT_FALSE(SceneManager::loadPending());
    const std::vector<std::string> expected = {
        "Scene \"nowhere\" cannot be loaded: it is not in the build list (scenes/project.json)",
        "Scene index 12 cannot be loaded: the build list has 3 scenes (scenes/project.json)",
        "Scene \"nowhere\" cannot be loaded: it is not in the build list (scenes/project.json)"};
    EXPECT_EQ(h.Errors(), expected);
    // A frame is run to show that no switch was left queued.
    h.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
}

TEST_F(SceneManagerTest, AMalformedSceneLoadedLaterKeepsTheOldSceneAndSaysWhy) {
    ASSERT_TRUE(OpenFirst()) << error;
    h.ClearLog();
    // The request itself is accepted; the error is logged when the next frame tries the switch.
    SceneManager::LoadScene("third");
    h.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
    EXPECT_NE(Find("Old"), nullptr);
    EXPECT_EQ(h.Errors(),
              std::vector<std::string>{"scenes/third.scene.json: T: unknown component type \"Nope\""});
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_TRUE(OpenFirst()) << error;
    auto op = SceneManager::LoadSceneAsync("second");
    ASSERT_NE(op, nullptr);
    // Set before the first frame, so the load cannot finish while the test watches it.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    EXPECT_FALSE(op->isDone());
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        h.Frame();
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "first") << "frame " << i;
    }
    // It advances over several frames, then holds.
    EXPECT_LT(progress[0], 0.9f);
    // Below 0.9 after the first frame, 0.9 after the second, and still there after the sixth.
    EXPECT_FLOAT_EQ(progress[1], 0.9f);
    EXPECT_FLOAT_EQ(progress[5], 0.9f);
    EXPECT_EQ(IndexOf("Awake:N1"), -1) << "nothing of the new scene wakes before the switch";

    op->allowSceneActivation = true;
    // One frame is enough once activation is allowed, and it includes the new scene's Start calls.
    h.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_GE(IndexOf("Start:N3"), 0);
}

TEST_F(SceneManagerTest, AnAsyncLoadOfAMalformedSceneEndsFailedAndKeepsTheOldScene) {
    ASSERT_TRUE(OpenFirst()) << error;
    auto op = SceneManager::LoadSceneAsync(2);
    ASSERT_NE(op, nullptr);
    h.Frames(4);
    // A failed load also counts as done, so code that waits on isDone does not wait for good.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
    EXPECT_TRUE(h.Logged("scenes/third.scene.json: T: unknown component type \"Nope\""));
}

/// Waits for a background load the way the loading screen does, counting the frames it waited.
class Loader : public ScriptBehaviour {
    SLING_TYPE(Loader, ScriptBehaviour)
public:
    std::shared_ptr<AsyncOperation> op;
    // Both pointers refer to locals of the test and are used without a null check, so they must be
    // set before Wait starts and stay valid until it ends.
    int* framesWaited = nullptr;
    bool* resumed = nullptr;
    Coroutine Wait() {
        op = SceneManager::LoadSceneAsync("second");
        // Looks once per frame; the count is therefore the number of frames the load was still
        // running.
        while (!op->isDone()) {
            ++*framesWaited;
            co_await NextFrame{};
        }
        *resumed = true;
    }
};

TEST_F(SceneManagerTest, ASequenceCanWaitForABackgroundLoad) {
    ASSERT_TRUE(OpenFirst()) << error;
    GameObject* keeper = GameObject::Create("Loader");
    // The loader has to outlive the switch it waits for; otherwise it would go with the old scene
    // before it could set resumed.
    DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<Loader>();
    int frames = 0;
    bool resumed = false;
    loader->framesWaited = &frames;
    loader->resumed = &resumed;
    loader->StartCoroutine(loader->Wait());
    h.Frames(6);
    EXPECT_TRUE(resumed);
    EXPECT_GE(frames, 3) << "the load takes several frames";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
}

}  // namespace
}  // namespace scenetest
