// Destruction, handles that outlive their objects, faults abandoning one callback, persistent
// objects and the statics registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Runs objects through harness frames and checks when destruction takes effect, what handles read
// afterwards and how far a thrown fault reaches. Probe is the instrument: a test sets its flags to
// choose what Update does, and its callbacks append "object.Callback" lines to this list. The list
// is shared by the whole file and the fixture empties it for each test. Plain Destroy needs a
// frame to pass before its effect can be checked, while DestroyImmediate does not.
std::vector<std::string> g_events;

class Probe : public ScriptBehaviour {
    SLING_TYPE(Probe, ScriptBehaviour)
public:
    Ref<GameObject> target;
    bool destroyTargetInUpdate = false;
    bool dereferenceInUpdate = false;
    int updates = 0, lateUpdates = 0;
    bool targetAliveInLateUpdate = false;

    // Both statics outlive the objects that set them; Awake overwrites instance, so the probe that
    // woke last is the one it names.
    static inline StaticRef<Probe> instance;
    static inline StaticValue<int> created{0};

    void Awake() override {
        instance = this;
        created = created + 1;
    }
    void Update() override {
        ++updates;
        if (destroyTargetInUpdate) Destroy(target);
        // The order matters to the tests: the counter above has already gone up when this throws,
        // and the event line below is then not written.
        if (dereferenceInUpdate) target->SetActive(true);  // throws when target is gone
        g_events.push_back(name() + ".Update");
    }
    void LateUpdate() override {
        ++lateUpdates;
        // Sampled after Update in the same frame, so true here means a Destroy made in Update has
        // not taken effect yet.
        targetAliveInLateUpdate = static_cast<bool>(target);
    }
    void OnDisable() override { g_events.push_back(name() + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(name() + ".OnDestroy"); }
};

class SceneWatcher : public ScriptBehaviour {
    SLING_TYPE(SceneWatcher, ScriptBehaviour)
public:
    std::string* seen = nullptr;
    // Follows the active scene without a null check, so it relies on the scene still being active
    // when OnDisable runs. The string must be set beforehand and outlive the component.
    void OnDisable() override { *seen = Runtime::Current().activeScene()->name(); }
};

class DestroyTest : public test::HarnessTest {
protected:
    DestroyTest() : HarnessTest(test::InMemoryPrefs()) {
        // The list is a global, so lines from the previous test would otherwise still be in it.
        g_events.clear();
        h.NewScene();
    }
};

TEST_F(DestroyTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadNullAfter) {
    GameObject* victim = GameObject::Create("Victim");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(victim->transform());
    child->AddComponent<Probe>();
    auto* p = GameObject::Create("Killer")->AddComponent<Probe>();
    p->target = victim;
    h.Frame();
    p->destroyTargetInUpdate = true;
    const size_t live = Object::LiveCount();
    Ref<GameObject> childRef(child);
    h.Frame();
    EXPECT_TRUE(p->targetAliveInLateUpdate) << "still there for the rest of the frame";
    EXPECT_FALSE(p->target);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(p->target.Get(), nullptr);
    // Reading a dead handle gives null, but going through its arrow throws NullReference.
    EXPECT_THROW(p->target->SetActive(false), NullReference);
    EXPECT_LT(Object::LiveCount(), live);
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "Child.OnDestroy"), g_events.end());
}

TEST_F(DestroyTest, DestroyingAComponentRemovesItFromItsObject) {
    GameObject* g = GameObject::Create("Obj");
    Probe* p = g->AddComponent<Probe>();
    Ref<Probe> ref(p);
    h.Frame();
    Destroy(p);
    EXPECT_EQ(g->GetComponent<Probe>(), p) << "deferred";
    h.Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
    // OnDestroy comes last, after anything the probe logged earlier in that frame.
    EXPECT_EQ(g_events.back(), "Obj.OnDestroy");
    EXPECT_TRUE(GameObject::Find("Obj")) << "the object stays";
}

TEST_F(DestroyTest, TheTransformCannotBeDestroyed) {
    GameObject* g = GameObject::Create("Obj");
    Destroy(g->transform());
    h.Frame();
    EXPECT_NE(g->transform(), nullptr);
    EXPECT_EQ(h.CountLogged("Can't destroy the Transform of Obj"), 1);
}

TEST_F(DestroyTest, DelayedDestroyCountsScaledTime) {
    GameObject* g = GameObject::Create("Later");
    Ref<GameObject> ref(g);
    Destroy(g, 1.0f);
    // At 60 frames a second, 59 frames fall just short of the one-second delay and the next one
    // reaches it. The 120 frames at scale 0 add nothing, so a single frame at normal speed is
    // still what is left.
    h.Frames(59);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.0f);
    h.Frames(120);
    EXPECT_TRUE(ref) << "delayed destruction stands still at time scale 0";
    Time::SetTimeScale(1.0f);
    h.Frame();
    EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, DestroyImmediateIsAtOnce) {
    GameObject* g = GameObject::Create("Now");
    g->AddComponent<Probe>();
    Ref<GameObject> ref(g);
    DestroyImmediate(g);
    EXPECT_FALSE(ref);
    // No frame has run, so the list holds exactly these two lines and no Update.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Now.OnDisable", "Now.OnDestroy"}));
    h.Frame();
}

TEST_F(DestroyTest, ANullReferenceAbandonsOnlyThatCallback) {
    auto* faulty = GameObject::Create("Faulty")->AddComponent<Probe>();
    auto* next = GameObject::Create("Next")->AddComponent<Probe>();
    // The target was never set, so each Update of this probe throws.
    faulty->dereferenceInUpdate = true;
    h.Frames(3);
    // Each frame: one line naming the object, the component and the call; the rest of the
    // callback is skipped, the next behaviour's Update and the faulty one's LateUpdate still run.
    EXPECT_EQ(h.CountLogged("NullReference in Faulty#Probe.Update: null reference to GameObject"), 3)
        << h.LogText();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Faulty.Update"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Next.Update"), 3);
    EXPECT_EQ(faulty->lateUpdates, 3);
    EXPECT_EQ(next->updates, 3);
    const auto errors = h.Errors();
    ASSERT_FALSE(errors.empty());
    // A fault is logged as a single line, with no trace appended.
    EXPECT_EQ(errors.front().find('\n'), std::string::npos);
}

TEST_F(DestroyTest, PersistentObjectsLiveInTheirOwnScene) {
    GameObject* keep = GameObject::Create("Keep");
    GameObject* child = GameObject::Create("KeepChild");
    child->transform()->SetParent(keep->transform());
    DontDestroyOnLoad(child);  // the whole root goes
    GameObject* lose = GameObject::Create("Lose");
    EXPECT_EQ(keep->scene(), &h.rt().persistentScene());
    Scene* old = h.rt().activeScene();
    Ref<GameObject> keepRef(keep), loseRef(lose);
    h.rt().UnloadScene(old);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    // Unloading leaves the persistent scene as the only one loaded, and Find still searches it.
    const auto scenes = h.rt().loadedScenes();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]->kind(), Scene::Kind::Persistent);
    EXPECT_EQ(GameObject::Find("Keep/KeepChild"), child);
}

TEST_F(DestroyTest, UnloadRunsOnDisableWhileTheSceneIsStillActive) {
    std::string seen;
    GameObject::Create("W")->AddComponent<SceneWatcher>()->seen = &seen;
    h.rt().UnloadScene(h.rt().activeScene());
    EXPECT_EQ(seen, "Test");
    EXPECT_EQ(h.rt().activeScene(), nullptr);
}

TEST_F(DestroyTest, StaticsResetToTheirDeclaredValues) {
    GameObject::Create("A")->AddComponent<Probe>();
    GameObject::Create("B")->AddComponent<Probe>();
    ASSERT_TRUE(Probe::instance);
    // B woke after A and took over the static.
    EXPECT_EQ(Probe::instance->name(), "B");
    EXPECT_EQ(Probe::created.value, 2);
    // A and B themselves are not destroyed here; just the statics go back, the handle to null and
    // the count to its declared 0.
    ResetStatics();
    EXPECT_FALSE(Probe::instance);
    EXPECT_EQ(Probe::created.value, 0);
}

}  // namespace
}  // namespace sling
