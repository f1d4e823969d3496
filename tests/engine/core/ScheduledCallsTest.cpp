// Invoke and InvokeRepeating by operation name, in scaled time.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Exercises calls scheduled by operation name on a component and counted in scaled time. Caller
// registers its operations in Reflect, and the ones that run leave a count, a time or a flag for
// the test to read. Make opens a scene, adds a Caller and runs a frame; a test then schedules
// calls, steps the harness and compares the counts. The expected numbers rest on a harness frame
// of 1/60 s.
class Caller : public ScriptBehaviour {
    SLING_TYPE(Caller, ScriptBehaviour)
public:
    int fired = 0, ticks = 0, faults = 0;
    std::vector<double> tickTimes;
    // Starts as true, so a false in the test can only have been written by Fire.
    bool invokingInsideFire = true;
    // Left null on purpose, as the target that Fault goes through.
    Ref<GameObject> missing;

    void Fire() {
        ++fired;
        invokingInsideFire = IsInvoking("Fire");
    }
    void Tick() {
        ++ticks;
        tickTimes.push_back(Time::time());
    }
    void StopTicking() { CancelInvoke("Tick"); }
    void Fault() {
        // Counted before the null reference is used, so the count shows that the call was made
        // even though it does not finish its work.
        ++faults;
        missing->SetActive(true);
    }
    // Registered like the others, but it needs an argument that a scheduled call has no way to
    // give.
    void Takes(int) {}

    static void Reflect(TypeBuilder<Caller>& t) {
        t.Method("Fire", &Caller::Fire)
            .Method("Tick", &Caller::Tick)
            .Method("StopTicking", &Caller::StopTicking)
            .Method("Fault", &Caller::Fault)
            .Method("Takes", &Caller::Takes);
    }
};

class ScheduledCallsTest : public test::HarnessTest {
protected:
    ScheduledCallsTest() : HarnessTest(test::InMemoryPrefs()) {}
    Caller* Make() {
        h.NewScene();
        auto* c = GameObject::Create("Obj")->AddComponent<Caller>();
        h.Frame();
        return c;
    }
};

TEST_F(ScheduledCallsTest, InvokeFiresOnceAfterItsDelay) {
    Caller* c = Make();
    c->Invoke("Fire", 1.0f);
    EXPECT_TRUE(c->IsInvoking("Fire"));
    EXPECT_TRUE(c->IsInvoking());
    // 59 frames are about 0.983 s, just short of the delay; the 60th brings it to 1 s.
    h.Frames(59);
    EXPECT_EQ(c->fired, 0);
    h.Frame();
    EXPECT_EQ(c->fired, 1);
    EXPECT_FALSE(c->invokingInsideFire) << "a one-shot call is no longer pending while it runs";
    EXPECT_FALSE(c->IsInvoking("Fire"));
    h.Frames(120);
    EXPECT_EQ(c->fired, 1);
}

TEST_F(ScheduledCallsTest, InvokeRepeatingKeepsItsRateUntilCancelled) {
    Caller* c = Make();
    const double start = Time::time();
    c->InvokeRepeating("Tick", 1.0f, 0.5f);
    h.RunSeconds(3.0f);
    ASSERT_EQ(c->ticks, 5);  // at 1, 1.5, 2, 2.5 and 3 s
    // A call runs in a frame, so it may come up to one frame off its due time; the extra 1e-6
    // covers rounding. For i = 4 the due time is 1.0 + 0.5 * 4 = 3 s.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(c->tickTimes[i] - start, 1.0 + 0.5 * i, 1.0 / 60.0 + 1e-6);
    // Due at about 3.2 s, before the sixth tick at 3.5 s, so the count must stay at 5.
    c->Invoke("StopTicking", 0.2f);  // a scheduled call may cancel another
    h.RunSeconds(2.0f);
    EXPECT_EQ(c->ticks, 5);
    EXPECT_FALSE(c->IsInvoking("Tick"));
}

TEST_F(ScheduledCallsTest, CancelByNameAndAll) {
    Caller* c = Make();
    c->Invoke("Fire", 0.5f);
    c->InvokeRepeating("Tick", 0.5f, 0.5f);
    c->CancelInvoke("Fire");
    EXPECT_FALSE(c->IsInvoking("Fire"));
    EXPECT_TRUE(c->IsInvoking("Tick"));
    h.RunSeconds(1.0f);
    EXPECT_EQ(c->fired, 0);
    // Due at 0.5 and 1.0 s; cancelling "Fire" has left this call alone.
    EXPECT_EQ(c->ticks, 2);
    c->CancelInvoke();
    EXPECT_FALSE(c->IsInvoking());
    h.RunSeconds(1.0f);
    EXPECT_EQ(c->ticks, 2);
}

TEST_F(ScheduledCallsTest, CallsSurviveDeactivationAndDisabling) {
    Caller* c = Make();
    c->Invoke("Fire", 0.5f);
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    c->SetEnabled(false);
    c->gameObject()->SetActive(false);
    h.RunSeconds(1.0f);
    EXPECT_EQ(c->fired, 1);
    // 1 s at a 0.1 s interval gives 10 calls, although the component is disabled and its object
    // inactive throughout.
    EXPECT_EQ(c->ticks, 10);
}

TEST_F(ScheduledCallsTest, CallsDieWithTheirComponent) {
    Caller* c = Make();
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    c->Invoke("Fire", 0.5f);
    // Taken before Destroy, because `c` may not be used once the object is gone, while the Ref can
    // still be asked.
    Ref<Caller> ref(c);
    Destroy(c->gameObject());
    h.RunSeconds(1.0f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(ScheduledCallsTest, NothingFiresAtTimeScaleZero) {
    Caller* c = Make();
    c->Invoke("Fire", 0.1f);
    Time::SetTimeScale(0.0f);
    // Two seconds of frames would cover the 0.1 s delay many times over, but at scale 0 it does
    // not run down. The call stays pending and fires once the scale is back at 1.
    h.RunSeconds(2.0f);
    EXPECT_EQ(c->fired, 0);
    Time::SetTimeScale(1.0f);
    h.RunSeconds(0.2f);
    EXPECT_EQ(c->fired, 1);
}

TEST_F(ScheduledCallsTest, UnknownOrUnsuitableOperationsLogOneLine) {
    Caller* c = Make();
    c->Invoke("Nope", 0.1f);
    c->InvokeRepeating("Takes", 0.1f, 0.1f);
    // No frame has run since the two calls, so the refusal happens while scheduling and not when
    // the call would be due.
    EXPECT_FALSE(c->IsInvoking());
    EXPECT_EQ(h.CountLogged("Invoke: Caller has no operation \"Nope\""), 1) << h.LogText();
    EXPECT_EQ(h.CountLogged("Caller.Takes cannot be invoked"), 1) << h.LogText();
}

TEST_F(ScheduledCallsTest, ANullReferenceInACallIsLoggedAndTheRepeatGoesOn) {
    Caller* c = Make();
    c->InvokeRepeating("Fault", 0.1f, 0.1f);
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    // Ends between the due times 0.3 and 0.4 s, so a frame of rounding cannot change the count of
    // 3.
    h.RunSeconds(0.35f);
    EXPECT_EQ(c->faults, 3);
    EXPECT_EQ(c->ticks, 3);
    // One line for each failed call, and the repeat is not dropped after the first.
    EXPECT_EQ(h.CountLogged("NullReference in Obj#Caller.Fault"), 3) << h.LogText();
}

}  // namespace
}  // namespace sling
