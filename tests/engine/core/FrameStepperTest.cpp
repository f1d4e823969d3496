// The window's stepping: real time in, game frames of exactly 1/60 s out, at most four before one
// shown frame (the rest of a stall is dropped), and the blend that draws the poses in between.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/RuntimeStepper.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

using namespace sling;

namespace {

constexpr double kFrame = FrameStepper::kFrameSeconds;

struct RateCase {
    double hz;
    int shown;                 ///< shown frames fed
    std::vector<int> pattern;  ///< game frames of the first shown frames
};

TEST(FrameStepperTest, DisplayRatesGetSixtyFramesASecond) {
    // 1/50 s is 1.2 frames: every fifth shown frame runs two. 1/144 s is 0.42 of a frame.
    const RateCase cases[] = {
        {30, 300, {2, 2, 2, 2}},        {50, 250, {1, 1, 1, 1, 2, 1}},        {60, 300, {1, 1, 1, 1}},
        {144, 720, {0, 0, 1, 0, 1, 0}}, {240, 960, {0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.hz);
        FrameStepper s;
        long long frames = 0;
        std::vector<int> first;
        for (int k = 0; k < c.shown; ++k) {
            FrameStepper::Plan p = s.Advance(1.0 / c.hz);
            EXPECT_GE(p.blend, 0.0f);
            EXPECT_LT(p.blend, 1.0f);
            EXPECT_EQ(p.dropped, 0.0);
            // The blend is what real time has run past the frames so far, in frames.
            EXPECT_NEAR(p.blend, s.owed() / kFrame, 1e-5);
            frames += p.frames;
            if (first.size() < c.pattern.size()) first.push_back(p.frames);
        }
        EXPECT_EQ(first, c.pattern);
        const double seconds = c.shown / c.hz;
        EXPECT_NEAR(static_cast<double>(frames), seconds * 60.0, 1.0);
    }
}

TEST(FrameStepperTest, BlendGrowsBetweenFramesAndStartsAgainAfterOne) {
    FrameStepper s;
    // A 240 Hz display: a quarter of a frame per shown frame.
    std::vector<float> blends;
    std::vector<int> frames;
    for (int k = 0; k < 5; ++k) {
        FrameStepper::Plan p = s.Advance(kFrame / 4.0);
        blends.push_back(p.blend);
        frames.push_back(p.frames);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_NEAR(blends[0], 0.25f, 1e-4f);
    EXPECT_NEAR(blends[1], 0.5f, 1e-4f);
    EXPECT_NEAR(blends[2], 0.75f, 1e-4f);
    EXPECT_NEAR(blends[3], 0.0f, 1e-4f);
    EXPECT_NEAR(blends[4], 0.25f, 1e-4f);
}

TEST(FrameStepperTest, StallRunsFourFramesAndDropsTheRest) {
    FrameStepper s;
    // Half a second without a shown frame: 30 frames owed, four run, the rest let slip, but the
    // fraction within the last frame is kept so the blend stays continuous.
    FrameStepper::Plan p = s.Advance(0.5 + 0.25 * kFrame);
    EXPECT_EQ(p.frames, FrameStepper::kMaxFramesPerShow);
    EXPECT_NEAR(p.dropped, 0.5 - 4 * kFrame, 1e-6);
    EXPECT_NEAR(p.blend, 0.25f, 1e-3f);
    // Nothing of the stall is paid later.
    FrameStepper::Plan q = s.Advance(kFrame);
    EXPECT_EQ(q.frames, 1);
    EXPECT_EQ(q.dropped, 0.0);
    // Four frames' worth exactly is still run in full.
    FrameStepper t;
    EXPECT_EQ(t.Advance(4 * kFrame).frames, 4);
    EXPECT_EQ(t.Advance(5 * kFrame).frames, 4);
}

TEST(FrameStepperTest, NoTimeOrBadTimeRunsNothing) {
    for (double bad :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        FrameStepper s;
        s.Advance(0.5 * kFrame);
        FrameStepper::Plan p = s.Advance(bad);
        EXPECT_EQ(p.frames, 0);
        EXPECT_NEAR(p.blend, 0.5f, 1e-4f);  // what was owed stays owed
    }
    // An infinite reading is a long stall, not a broken stepper.
    FrameStepper s;
    FrameStepper::Plan p = s.Advance(std::numeric_limits<double>::infinity());
    EXPECT_EQ(p.frames, FrameStepper::kMaxFramesPerShow);
    EXPECT_EQ(s.Advance(kFrame).frames, 1);
    EXPECT_LT(s.owed(), kFrame);
}

/// Records what the render phase is asked to draw.
class RenderProbe final : public Subsystem {
public:
    void OnRender(float alpha) override { alphas.push_back(alpha); }
    std::vector<float> alphas;
};

class ShownFrameTest : public test::HarnessTest {
protected:
    ShownFrameTest() : HarnessTest(test::InMemoryPrefs()) { h.rt().AddSubsystem(&probe); }
    ~ShownFrameTest() override { h.rt().RemoveSubsystem(&probe); }
    RenderProbe probe;
};

TEST_F(ShownFrameTest, GameFramesAreTheHeadlessFrameAndOneDrawingEach) {
    Time::SetFixedDeltaTime(0.02f);
    const long long frames = Time::frameCount();
    FrameStepper::Plan p = h.rt().RunShownFrame(3.25 * kFrame);
    EXPECT_EQ(p.frames, 3);
    EXPECT_EQ(Time::frameCount() - frames, 3);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), FrameStepper::kFrameSeconds);
    EXPECT_NEAR(Time::time(), 3 * kFrame, 1e-6);
    // Drawn once, after the three frames: 0.05 s made two steps and half of one, and a quarter
    // frame of real time more is drawn too.
    ASSERT_EQ(probe.alphas.size(), 1u);
    EXPECT_NEAR(probe.alphas[0], 0.5f + 0.25f * FrameStepper::kFrameSeconds / 0.02f, 1e-4f);

    // A shown frame with no game frame due still draws, further on.
    h.rt().RunShownFrame(0.25 * kFrame);
    EXPECT_EQ(Time::frameCount() - frames, 3);
    ASSERT_EQ(probe.alphas.size(), 2u);
    EXPECT_NEAR(probe.alphas[1], 0.5f + 0.5f * FrameStepper::kFrameSeconds / 0.02f, 1e-4f);
}

TEST_F(ShownFrameTest, DrawingBlendsThePhysicsStepToRealTime) {
    // Physics steps of 0.02 s, frames of 1/60: after one frame 5/6 of a step is owed to physics
    // (drawn 5/6 of the way); half a frame of real time more would be 5/12 of a step further, past
    // the last step, so it is drawn at the last step.
    Time::SetFixedDeltaTime(0.02f);
    h.rt().RunShownFrame(kFrame);
    const float after = h.rt().fixedStepAlpha();
    ASSERT_EQ(probe.alphas.size(), 1u);
    EXPECT_NEAR(probe.alphas[0], after, 1e-4f);
    h.rt().RunShownFrame(0.5 * kFrame);
    ASSERT_EQ(probe.alphas.size(), 2u);
    EXPECT_NEAR(probe.alphas[1], std::fmin(1.0f, after + static_cast<float>(0.5 * kFrame / 0.02)), 1e-4f);

    // Paused, the drawing stands still however much real time passes.
    Time::SetTimeScale(0.0f);
    h.rt().RunShownFrame(kFrame);
    const float paused = probe.alphas.back();
    h.rt().RunShownFrame(0.75 * kFrame);
    EXPECT_FLOAT_EQ(probe.alphas.back(), paused);
    Time::SetTimeScale(1.0f);
}

}  // namespace
