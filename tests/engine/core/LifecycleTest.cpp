// The order of an object's callbacks over its life, on small scenes built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Drives small scenes frame by frame and compares the callbacks logged in g_calls with the
// expected order. Recorder writes an entry for each callback and then runs the hook a case has set
// for it, so whatever a hook causes is logged after its cause. Take hands over the log and empties
// it, which limits each check to what happened since the previous Take. Awake, OnEnable and
// OnDisable are logged within the call that causes them, while Start and the update callbacks need
// a frame.
std::vector<std::string> g_calls;

/// Writes "<object>.<callback>" for every callback; hooks let a case act inside one.
class Recorder : public ScriptBehaviour {
    SLING_TYPE(Recorder, ScriptBehaviour)
public:
    // Empty by default, which means log only. Hooks that capture a case's locals by reference must
    // not run after that case has returned.
    std::function<void(Recorder&)> onAwake, onStart, onFixedUpdate, onUpdate;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", {}); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override { Note("FixedUpdate", onFixedUpdate); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", {}); }
    void OnGUI() override { Note("OnGUI", {}); }
    void OnDisable() override { Note("OnDisable", {}); }
    void OnDestroy() override { Note("OnDestroy", {}); }

private:
    // Logs before it runs the hook: an object made in A's Awake hook therefore shows up after
    // "A.Awake". An empty hook is skipped, since calling an empty std::function throws.
    void Note(const char* what, const std::function<void(Recorder&)>& hook) {
        g_calls.push_back(name() + "." + what);
        if (hook) hook(*this);
    }
};

// Keeps its own list of flags in order of arrival, so each instance can be checked separately and
// g_calls is not involved.
class Pausable : public ScriptBehaviour {
    SLING_TYPE(Pausable, ScriptBehaviour)
public:
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

class LifecycleTest : public test::HarnessTest {
protected:
    LifecycleTest() : HarnessTest(test::InMemoryPrefs()) { g_calls.clear(); }

    static Recorder* Make(const std::string& name, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name);
        // Parenting comes before AddComponent, because a component added to an active object wakes
        // at once. Under an inactive parent the Recorder then stays asleep.
        if (parent) g->transform()->SetParent(parent, false);
        return g->AddComponent<Recorder>();
    }
    static std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
    // Gives the place of the first match, or -1 when the entry is absent.
    static long IndexOf(const std::vector<std::string>& v, const std::string& s) {
        auto it = std::find(v.begin(), v.end(), s);
        return it == v.end() ? -1 : it - v.begin();
    }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FirstFrameRunsStartThenFixedUpdateUpdateLateUpdate) {
    h.NewScene();
    Recorder* a = Make("A");
    Make("B", a->transform());
    EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

    h.Frame(Time::fixedDeltaTime());  // exactly one fixed step
    // Each phase runs over both objects before the next phase begins: B's Start comes before A's
    // FixedUpdate.
    EXPECT_EQ(Take(), (Calls{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                             "A.LateUpdate", "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));

    h.Frame(Time::fixedDeltaTime());
    // The same sequence without the Starts, which run once in a component's life.
    EXPECT_EQ(Take(), (Calls{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                             "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    h.NewScene();
    Make("A");
    h.Frames(60);  // one second at 60 frames per second: 50 steps of 0.02 s
    Calls calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.FixedUpdate"), 50);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.Update"), 60);

    Time::SetTimeScale(0.0f);  // paused: no steps, Update goes on
    h.Frames(30);
    calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.FixedUpdate"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.Update"), 30);

    Time::SetTimeScale(2.0f);
    // 30 frames of 1/60 s at scale 2 make 1 s of game time, and 1 / 0.02 = 50 steps.
    h.Frames(30);  // half a second of real time is a second of game time
    calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.FixedUpdate"), 50);
}

TEST_F(LifecycleTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
    h.NewScene();
    Recorder* r = Make("A");
    std::vector<float> fixedDt, frameDt;
    r->onFixedUpdate = [&](Recorder&) { fixedDt.push_back(Time::deltaTime()); };
    r->onUpdate = [&](Recorder&) { frameDt.push_back(Time::deltaTime()); };
    // 6 frames of 1/60 s are 0.1 s, which holds 5 steps of 0.02 s.
    h.Frames(6);
    ASSERT_EQ(fixedDt.size(), 5u);
    for (float dt : fixedDt) EXPECT_FLOAT_EQ(dt, 0.02f);
    // Update must see the frame's length again, so the value used during the fixed steps may not
    // linger after them.
    for (float dt : frameDt) EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
}

TEST_F(LifecycleTest, CatchUpIsCappedAfterALongFrame) {
    h.NewScene();
    Make("A");
    h.Frame(5.0f);  // a stall: at most maximumDeltaTime of game time is simulated
    Calls calls = Take();
    long steps = std::count(calls.begin(), calls.end(), "A.FixedUpdate");
    // The cast truncates, so a quotient that rounding leaves just under a whole number would lose
    // a step; the added 0.001 lifts it back over.
    EXPECT_EQ(steps, static_cast<long>(Time::maximumDeltaTime() / 0.02f + 1e-3f));
    // The cap applies to the frame's own delta as well as to the number of fixed steps.
    EXPECT_LE(Time::deltaTime(), Time::maximumDeltaTime());
}

TEST_F(LifecycleTest, ObjectsCreatedInAwakeAndStartStartBeforeAnyUpdate) {
    h.NewScene();
    GameObject* g = GameObject::Create("A");
    // The object is inactive while its hooks are set. On an active one AddComponent would run
    // Awake before onAwake had been assigned.
    g->SetActive(false);
    Recorder* a = g->AddComponent<Recorder>();
    a->onAwake = [](Recorder&) { Make("FromAwake"); };
    a->onStart = [](Recorder&) {
        Recorder* s = Make("FromStart");
        // Setting this hook after Make is still in time, because creation runs Awake and OnEnable
        // but leaves Start to the Start pass.
        s->onStart = [](Recorder&) { Make("FromNestedStart"); };
    };
    g->SetActive(true);
    // The hook runs inside A's Awake, so the new object gets both its Awake and its OnEnable
    // before A gets its own OnEnable.
    EXPECT_EQ(Take(), (Calls{"A.Awake", "FromAwake.Awake", "FromAwake.OnEnable", "A.OnEnable"}));

    h.Frame(Time::fixedDeltaTime());
    Calls calls = Take();
    // The Start pass repeats until nothing new is pending, all before the first FixedUpdate.
    const long firstFixed = IndexOf(calls, "A.FixedUpdate");
    ASSERT_GE(firstFixed, 0);
    for (const char* start : {"FromAwake.Start", "A.Start", "FromStart.Start", "FromNestedStart.Start"}) {
        SCOPED_TRACE(start);
        // An absent entry gives -1, which would satisfy the order check below, so presence is
        // checked first.
        EXPECT_GE(IndexOf(calls, start), 0);
        EXPECT_LT(IndexOf(calls, start), firstFixed);
    }
    EXPECT_LT(IndexOf(calls, "FromStart.Awake"), IndexOf(calls, "FromStart.Start"));
    // Even the last object in the chain gets its Update in the frame that created it.
    EXPECT_GE(IndexOf(calls, "FromNestedStart.Update"), 0);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdatesStartNextFrameBeforeTheirFirstUpdate) {
    h.NewScene();
    Recorder* a = Make("A");
    int spawned = 0;
    a->onFixedUpdate = [&](Recorder&) {
        // The counter limits this to one object however many fixed steps run.
        if (spawned++ == 0) Make("FromFixed");
    };
    a->onUpdate = [](Recorder& self) {
        if (!GameObject::Find("FromUpdate")) Make("FromUpdate");
        self.onUpdate = {};
    };
    h.Frame(Time::fixedDeltaTime());
    Calls first = Take();
    // Phases still to come in the same frame leave the newcomers out as well: FromFixed exists
    // before the Update pass and FromUpdate before LateUpdate, yet neither has started.
    for (const char* never : {"FromFixed.Start", "FromFixed.FixedUpdate", "FromFixed.Update",
                              "FromUpdate.Start", "FromUpdate.Update", "FromUpdate.LateUpdate"}) {
        SCOPED_TRACE(never);
        EXPECT_EQ(IndexOf(first, never), -1);
    }
    // Only Start and the updates wait for the next frame; Awake runs at creation.
    EXPECT_GE(IndexOf(first, "FromUpdate.Awake"), 0);

    h.Frame(Time::fixedDeltaTime());
    Calls second = Take();
    EXPECT_LT(IndexOf(second, "FromFixed.Start"), IndexOf(second, "FromFixed.FixedUpdate"));
    EXPECT_LT(IndexOf(second, "FromUpdate.Start"), IndexOf(second, "A.FixedUpdate"));
    EXPECT_GE(IndexOf(second, "FromUpdate.Update"), 0);
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
    h.NewScene();
    GameObject* g = GameObject::Create("Late");
    g->SetActive(false);
    g->AddComponent<Recorder>();
    // The child's own flag is never changed; its inactive parent alone keeps it from waking.
    Recorder* child = Make("Child", g->transform());
    h.Frames(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->awoken());

    g->SetActive(true);
    // Activation wakes the tree from the top down, finishing the parent's Awake and OnEnable
    // before the child's, and needs no frame.
    EXPECT_EQ(Take(), (Calls{"Late.Awake", "Late.OnEnable", "Child.Awake", "Child.OnEnable"}));
    h.Frame(Time::fixedDeltaTime());
    Calls calls = Take();
    EXPECT_EQ(calls.front(), "Late.Start");
    EXPECT_GE(IndexOf(calls, "Child.Update"), 0);

    g->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"Late.OnDisable", "Child.OnDisable"}));
    h.Frame();
    EXPECT_TRUE(Take().empty());
    g->SetActive(true);  // woken once: only OnEnable again
    EXPECT_EQ(Take(), (Calls{"Late.OnEnable", "Child.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentEnabledLaterStartsThen) {
    h.NewScene();
    GameObject* g = GameObject::Create("Obj");
    g->SetActive(false);
    Recorder* r = g->AddComponent<Recorder>();
    r->SetEnabled(false);
    g->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"Obj.Awake"}));  // awoken although disabled, but not enabled
    h.Frames(3);
    EXPECT_TRUE(Take().empty());

    r->SetEnabled(true);
    // OnEnable comes from within SetEnabled, while the Start that was held back waits for the next
    // frame.
    EXPECT_EQ(Take(), (Calls{"Obj.OnEnable"}));
    h.Frame(Time::fixedDeltaTime());
    Calls calls = Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Obj.Start");
    EXPECT_GE(IndexOf(calls, "Obj.Update"), 0);

    r->SetEnabled(false);
    EXPECT_EQ(Take(), (Calls{"Obj.OnDisable"}));
    h.Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ComponentDisabledBeforeItsStartWaitsForTheNextEnable) {
    h.NewScene();
    Recorder* r = Make("Obj");
    // The component has woken but has had no frame yet, so its Start is still pending and must not
    // run while it is disabled.
    r->SetEnabled(false);
    h.Frames(2);
    // Drops the entries logged so far, so that the index checked at the end counts from the second
    // enable.
    Take();
    EXPECT_FALSE(r->started());
    r->SetEnabled(true);
    h.Frame();
    EXPECT_TRUE(r->started());
    EXPECT_EQ(IndexOf(Take(), "Obj.Start"), 1);  // after the OnEnable
}

TEST_F(LifecycleTest, ChangesDuringAnUpdatePassNeitherSkipNorRepeat) {
    h.NewScene();
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    Recorder* c = Make("C");
    // Gets the Starts out of the way, so the next frames show the order of a settled Update pass.
    h.Frame();
    Take();
    // A switches B off and back on: B leaves the pass and joins the next one; C still runs.
    a->onUpdate = [&](Recorder&) {
        b->SetEnabled(false);
        b->SetEnabled(true);
    };
    h.Frame();
    Calls calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.Update"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "C.Update"), 1);
    a->onUpdate = {};
    h.Frame();
    calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.Update"), 1);
    // The pass ran A, B, C; switching B off and on moved it to the end, giving A, C, B.
    EXPECT_LT(IndexOf(calls, "C.Update"), IndexOf(calls, "B.Update"));  // B now runs last
    (void)c;
}

TEST_F(LifecycleTest, AwakeThatDestroysItsComponentNeverStarts) {
    h.NewScene();
    GameObject* g = GameObject::Create("Obj");
    g->SetActive(false);
    Recorder* first = g->AddComponent<Recorder>();
    g->AddComponent<Recorder>();
    first->onAwake = [](Recorder& self) { Destroy(&self); };
    g->SetActive(true);
    h.Frame();
    Calls calls = Take();
    // The destroyed one is awoken and enabled, never started; its sibling runs normally.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Obj.Awake"), 2);
    // The one Start belongs to the sibling.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Obj.Start"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Obj.OnDestroy"), 1);
    // Destroying the component leaves its object and the other Recorder in place.
    EXPECT_EQ(g->GetComponents<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, ApplicationPauseReachesEveryScriptOnActiveObjects) {
    h.NewScene();
    auto* on = GameObject::Create("On")->AddComponent<Pausable>();
    auto* disabled = GameObject::Create("Disabled")->AddComponent<Pausable>();
    disabled->SetEnabled(false);
    GameObject* hidden = GameObject::Create("Hidden");
    auto* inactive = hidden->AddComponent<Pausable>();
    hidden->SetActive(false);
    // What decides is whether the object is active; a component's enabled flag plays no part. Both
    // values reach the scripts within the calls, without a frame.
    h.rt().SendApplicationPause(true);
    h.rt().SendApplicationPause(false);
    EXPECT_EQ(on->seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(disabled->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(inactive->seen.empty());
}

TEST_F(LifecycleTest, PostedCallbacksAndUnscaledTimersRunInTheInputPhase) {
    h.NewScene();
    Make("A");
    h.Frame();
    Take();
    h.rt().Post([] { g_calls.push_back("posted"); });
    h.rt().AddUnscaledTimer(0.05f, [] { g_calls.push_back("timer"); });
    int cancelled = h.rt().AddUnscaledTimer(0.05f, [] { g_calls.push_back("cancelled"); });
    // Had the same delay as the live timer, so it would show up in the same frame if cancelling
    // failed.
    h.rt().CancelUnscaledTimer(cancelled);
    Time::SetTimeScale(0.0f);  // unscaled timers run on while the game is paused
    h.Frame();
    Calls calls = Take();
    EXPECT_EQ(calls.front(), "posted");
    EXPECT_EQ(IndexOf(calls, "timer"), -1);
    int timerFrame = -1;
    // The frame above already counted 1/60 s. f = 0 brings the total to 2/60 and f = 1 to 3/60 =
    // 0.05 s, when the timer fires; f = 2 is there to catch a second firing.
    for (int f = 0; f < 3; ++f) {
        h.Frame();
        calls = Take();
        if (IndexOf(calls, "timer") < 0) continue;
        EXPECT_EQ(timerFrame, -1) << "fires once";
        timerFrame = f;
        // The input phase comes before the updates, so a timer's effects are visible to Update in
        // the same frame.
        EXPECT_LT(IndexOf(calls, "timer"), IndexOf(calls, "A.Update"));
        EXPECT_EQ(IndexOf(calls, "cancelled"), -1);
    }
    EXPECT_EQ(timerFrame, 1) << "0.05 s after it was set: the third frame of 1/60 s";
}

}  // namespace
}  // namespace sling
