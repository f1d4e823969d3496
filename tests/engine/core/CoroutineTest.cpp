// Timed sequences: when they resume, what stops them, and how many can run at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Test component whose sequences leave traces in log, frames, done and boostDeltas, which the
// tests compare after running frames. Tests start most sequences from outside; the two start flags
// make a callback start one from inside the frame instead.
class Sequencer : public ScriptBehaviour {
    SLING_TYPE(Sequencer, ScriptBehaviour)
public:
    std::vector<std::string> log;
    std::vector<long long> frames;  ///< frame of each resume of Ticker
    int done = 0;
    // Nothing assigns this handle, so it stays null for Faulty to trip over.
    Ref<GameObject> missing;
    bool startInUpdate = false;
    bool startInFixedUpdate = false;
    std::vector<float> boostDeltas;

    void Update() override {
        log.push_back("Update");
        if (startInUpdate) {
            // Cleared before the start so that one setting of the flag starts one sequence, not
            // one per frame.
            startInUpdate = false;
            StartCoroutine(OneFrame());
        }
    }
    void FixedUpdate() override {
        if (startInFixedUpdate) {
            startInFixedUpdate = false;
            StartCoroutine(Boost());
        }
    }

    Coroutine OneFrame() {
        log.push_back("first pass");
        co_await NextFrame{};
        log.push_back("resumed");
    }
    // Endless, with one entry at the start and one per resume: n frames after the start there are
    // n + 1 entries until something stops it.
    Coroutine Ticker() {
        for (;;) {
            frames.push_back(Time::frameCount());
            co_await NextFrame{};
        }
    }
    // The count goes up only once the wait is over, so done tells how many waits have finished.
    Coroutine Wait(float seconds) {
        co_await WaitForSeconds(seconds);
        ++done;
    }
    Coroutine Boost() {
        // The first pass runs inside the fixed step; later passes run after Update.
        for (int i = 0; i < 3; ++i) {
            boostDeltas.push_back(Time::deltaTime());
            co_await NextFrame{};
        }
    }
    Coroutine Faulty() {
        log.push_back("before");
        co_await NextFrame{};
        missing->SetActive(false);  // a null handle: the sequence ends here
        log.push_back("after");
    }
    Coroutine Named() {
        for (;;) {
            log.push_back("named");
            co_await NextFrame{};
        }
    }
    // The second entry can appear only after a fixed step has resumed the sequence, which makes it
    // a probe for those steps.
    Coroutine Fixed() {
        for (int i = 0; i < 2; ++i) {
            log.push_back("fixed " + std::to_string(i));
            co_await WaitForFixedUpdate{};
        }
    }
    bool flag = false;
    Coroutine Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }

    // Stops every sequence of this component from inside one, then starts a new one.
    Coroutine Stopper() {
        log.push_back("stopper 1");
        co_await NextFrame{};
        // This stops the running sequence too, but its current pass is not cut off: it goes on to
        // its next wait and is not resumed from there.
        StopAllCoroutines();
        // Started after the stop, so the stop does not reach it.
        StartCoroutine(Survivor());
        log.push_back("stopper runs on");
        co_await NextFrame{};
        log.push_back("stopper resumed");  // must never happen
    }
    Coroutine Survivor() {
        for (;;) {
            log.push_back("survivor");
            co_await NextFrame{};
        }
    }

    // Registers the method under its name, which is what lets StartCoroutine find it from a
    // string.
    static void Reflect(TypeBuilder<Sequencer>& t) { t.Method("Named", &Sequencer::Named); }
};

class Instant : public ScriptBehaviour {
    SLING_TYPE(Instant, ScriptBehaviour)
public:
    // The co_return is what makes this a coroutine; it ends in its first pass without a wait.
    Coroutine Body() { co_return; }
};

class CoroutineTest : public test::HarnessTest {
protected:
    CoroutineTest() : HarnessTest(test::InMemoryPrefs()) {}
    // Opens a new scene, adds the component and runs one frame, so that start-up is over before a
    // test begins. That frame logs an Update, hence the clear; tests can then compare the whole
    // log. The name appears in the engine's messages, which some tests match.
    Sequencer* Make(const std::string& name = "Seq") {
        h.NewScene();
        auto* s = GameObject::Create(name)->AddComponent<Sequencer>();
        h.Frame();  // started
        s->log.clear();
        return s;
    }
    static int Count(const std::vector<std::string>& v, const std::string& s) {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }
};

TEST_F(CoroutineTest, StartRunsTheBodyToItsFirstWaitAtOnce) {
    Sequencer* s = Make();
    EXPECT_NE(s->StartCoroutine(s->OneFrame()), 0);
    // No frame has run yet, so the entry comes from inside StartCoroutine itself.
    EXPECT_EQ(s->log, (std::vector<std::string>{"first pass"}));
    h.Frame();
    EXPECT_EQ(s->log, (std::vector<std::string>{"first pass", "Update", "resumed"}));
}

TEST_F(CoroutineTest, OneFrameWaitStartedInUpdateResumesAfterTheNextUpdate) {
    Sequencer* s = Make();
    s->startInUpdate = true;
    h.Frame();
    // Although waiting sequences resume after Update, one started during this Update is not
    // resumed in the same frame.
    EXPECT_EQ(s->log, (std::vector<std::string>{"Update", "first pass"}));
    h.Frame();
    EXPECT_EQ(s->log, (std::vector<std::string>{"Update", "first pass", "Update", "resumed"}));
}

TEST_F(CoroutineTest, ASequenceThatEndsAtOnceHasNoId) {
    h.NewScene();
    auto* s = GameObject::Create("I")->AddComponent<Instant>();
    // 0 also stands for a refused start, so a caller cannot tell from the id alone whether the
    // body ran.
    EXPECT_EQ(s->StartCoroutine(s->Body()), 0);
}

TEST_F(CoroutineTest, WaitForSecondsCountsScaledTime) {
    Sequencer* s = Make();
    s->StartCoroutine(s->Wait(1.0f));
    s->StartCoroutine(s->Wait(0.0f));  // 0 s means one frame
    h.Frame();
    EXPECT_EQ(s->done, 1);
    // 1 + 58 = 59 frames, one short of the full second.
    h.Frames(58);
    EXPECT_EQ(s->done, 1);
    h.Frame();  // the 60th frame: one second has passed
    EXPECT_EQ(s->done, 2);

    s->StartCoroutine(s->Wait(0.5f));
    Time::SetTimeScale(0.0f);
    h.Frames(120);
    EXPECT_EQ(s->done, 2) << "scaled waits stand still at time scale 0";
    Time::SetTimeScale(0.5f);
    // At half speed a frame adds 1/120 s, so 59 frames fall just short of 0.5 s. The 120 frames at
    // scale 0 must have added nothing.
    h.Frames(59);
    EXPECT_EQ(s->done, 2);
    h.Frame();  // 60 frames at half speed are half a second
    EXPECT_EQ(s->done, 3);
}

TEST_F(CoroutineTest, OneFrameWaitsGoOnAtTimeScaleZero) {
    Sequencer* s = Make();
    Time::SetTimeScale(0.0f);
    s->StartCoroutine(s->Ticker());
    h.Frames(5);
    // One entry from the start plus one for each of the 5 frames: waiting a frame does not depend
    // on scaled time.
    EXPECT_EQ(s->frames.size(), 6u);
}

TEST_F(CoroutineTest, HundredsOfSequencesEachResumeOnTime) {
    Sequencer* s = Make();
    // 600 sequences spread over 0.1 .. 2 s, plus 400 tickers.
    std::vector<int> dueFrame;
    for (int i = 0; i < 600; ++i) {
        // The remainder runs from 0 to 114, so the waits last 6 to 120 frames, 0.1 s to 2 s.
        // Several sequences share each due frame, and their start order differs from their due
        // order.
        int frames = 6 + (i * 7) % 115;
        dueFrame.push_back(frames);
        s->StartCoroutine(s->Wait(frames / 60.0f));
    }
    for (int i = 0; i < 400; ++i) s->StartCoroutine(s->Ticker());
    // One frame more than the longest wait. Checking after each frame catches a sequence that
    // resumes early as well as one that resumes late.
    for (int f = 1; f <= 121; ++f) {
        h.Frame();
        int expected =
            static_cast<int>(std::count_if(dueFrame.begin(), dueFrame.end(), [&](int d) { return d <= f; }));
        ASSERT_EQ(s->done, expected) << "frame " << f;
    }
    // Each ticker has its first pass plus 121 resumes, 122 entries.
    EXPECT_EQ(s->frames.size(), 400u * 122u);
}

TEST_F(CoroutineTest, DeactivationStopsSequencesButDisablingTheComponentDoesNot) {
    Sequencer* s = Make();
    s->StartCoroutine(s->Ticker());
    s->SetEnabled(false);
    h.Frames(2);
    EXPECT_EQ(s->frames.size(), 3u) << "a disabled component's sequences run on";

    s->gameObject()->SetActive(false);
    h.Frames(2);
    // Still the three entries from before, one at the start and two while disabled.
    EXPECT_EQ(s->frames.size(), 3u);
    s->gameObject()->SetActive(true);
    h.Frames(2);
    EXPECT_EQ(s->frames.size(), 3u) << "reactivation does not bring a stopped sequence back";
}

TEST_F(CoroutineTest, DeactivatingAParentStopsTheChildsSequences) {
    Sequencer* s = Make("Child");
    GameObject* parent = GameObject::Create("Parent");
    s->transform()->SetParent(parent->transform());
    s->StartCoroutine(s->Ticker());
    parent->SetActive(false);
    // No frame runs between the two calls, so the sequence must be stopped by the deactivation
    // itself and not by a later check of the active state.
    parent->SetActive(true);
    h.Frames(2);
    EXPECT_EQ(s->frames.size(), 1u);
}

TEST_F(CoroutineTest, DestructionStopsSequences) {
    Sequencer* s = Make();
    s->StartCoroutine(s->Ticker());
    // Destroy takes effect at the end of the frame, after which the raw pointer must not be used;
    // the Ref can still be asked.
    Ref<Sequencer> ref(s);
    Destroy(s->gameObject());
    h.Frame();  // destroyed at the end of this frame; it still resumed once
    EXPECT_FALSE(ref);
    h.Frames(3);  // nothing left to resume: no crash, no stray frame
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(CoroutineTest, StartingOnAnInactiveObjectIsRefusedWithOneLine) {
    Sequencer* s = Make();
    s->gameObject()->SetActive(false);
    EXPECT_EQ(s->StartCoroutine(s->OneFrame()), 0);
    // Calling OneFrame() builds the sequence without running it, so a refused start leaves no
    // first pass behind.
    EXPECT_TRUE(s->log.empty());
    EXPECT_EQ(h.CountLogged("couldn't be started because the game object 'Seq' is inactive"), 1);
}

TEST_F(CoroutineTest, StopAllFromInsideOneKeepsTheCurrentRunningToItsWaitAndLaterStartsAlive) {
    Sequencer* s = Make();
    s->StartCoroutine(s->Ticker());
    // Started after Ticker and resumed after it, which gives Ticker one more entry in the frame of
    // the stop.
    s->StartCoroutine(s->Stopper());
    h.Frame();  // Stopper's second pass stops everything, starts Survivor, runs on to its wait
    h.Frames(2);
    const auto& log = s->log;
    EXPECT_EQ(Count(log, "stopper 1"), 1);
    EXPECT_EQ(Count(log, "stopper runs on"), 1);
    EXPECT_EQ(Count(log, "stopper resumed"), 0);
    // One entry from its start inside Stopper, then one for each of the two later frames. It is
    // not resumed again in the frame it was started in.
    EXPECT_EQ(Count(log, "survivor"), 3);
    EXPECT_EQ(s->frames.size(), 2u) << "the ticker ran at its start and in the stop frame before the stop";
}

TEST_F(CoroutineTest, StopByIdAndByName) {
    Sequencer* s = Make();
    int ticker = s->StartCoroutine(s->Ticker());
    s->StartCoroutine("Named");
    // Runs the same body as the line above, but started from a coroutine object, so the engine has
    // no name to match it by.
    s->StartCoroutine(s->Named());  // not started by name: StopCoroutine("Named") leaves it
    EXPECT_EQ(Count(s->log, "named"), 2);
    s->StopCoroutine(ticker);
    s->StopCoroutine("Named");
    s->log.clear();
    h.Frame();
    // Still the entry from the first pass: the stop by id came before a frame could resume it.
    EXPECT_EQ(s->frames.size(), 1u);
    EXPECT_EQ(Count(s->log, "named"), 1);
}

TEST_F(CoroutineTest, StartByUnknownNameLogsOneLine) {
    Sequencer* s = Make();
    EXPECT_EQ(s->StartCoroutine("Nope"), 0);
    EXPECT_EQ(h.CountLogged("Coroutine 'Nope' couldn't be started"), 1);
}

TEST_F(CoroutineTest, ANullReferenceEndsOnlyThatSequenceWithOneLine) {
    Sequencer* s = Make();
    s->StartCoroutine(s->Faulty());
    s->StartCoroutine(s->Ticker());
    h.Frames(3);
    EXPECT_EQ(Count(s->log, "before"), 1);
    EXPECT_EQ(Count(s->log, "after"), 0);
    EXPECT_EQ(h.CountLogged("NullReference in Seq#Sequencer"), 1) << h.LogText();
    // One entry at the start and three resumes, so even the frame in which Faulty ended reached
    // the sequence after it.
    EXPECT_EQ(s->frames.size(), 4u) << "the other sequence runs on";
}

TEST_F(CoroutineTest, ASequenceStartedInAFixedStepRunsItsFirstPassThereWithTheStepAsFrameTime) {
    Sequencer* s = Make();
    s->startInFixedUpdate = true;
    // The flag waits for a fixed step. Three frames of 1/60 s add 0.05 s, enough for the 0.02 s
    // step to come round.
    h.Frames(3);
    ASSERT_GE(s->boostDeltas.size(), 2u);
    EXPECT_FLOAT_EQ(s->boostDeltas[0], 0.02f);
    // The second pass runs after Update, where the frame time is the whole frame's again and no
    // longer the step's.
    EXPECT_FLOAT_EQ(s->boostDeltas[1], 1.0f / 60.0f);
}

TEST_F(CoroutineTest, WaitForFixedUpdateResumesAfterEachStep) {
    Sequencer* s = Make();
    s->StartCoroutine(s->Fixed());
    EXPECT_EQ(Count(s->log, "fixed 0"), 1);
    Time::SetTimeScale(0.0f);
    h.Frames(3);
    EXPECT_EQ(Count(s->log, "fixed 1"), 0) << "no fixed steps at time scale 0";
    Time::SetTimeScale(1.0f);
    // A frame as long as one fixed step, so a step is due within it.
    h.Frame(0.02f);
    EXPECT_EQ(Count(s->log, "fixed 1"), 1);
}

TEST_F(CoroutineTest, WaitUntilChecksOnceAFrame) {
    Sequencer* s = Make();
    s->StartCoroutine(s->Until());
    h.Frames(3);
    EXPECT_EQ(Count(s->log, "until"), 0);
    // Set between frames, so the condition is found true at the next frame's check.
    s->flag = true;
    h.Frame();
    EXPECT_EQ(Count(s->log, "until"), 1);
}

}  // namespace
}  // namespace sling
