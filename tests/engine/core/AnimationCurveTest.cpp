// Curves: Hermite segments with their own slopes, held ends, and the scene-file forms.
#include <gtest/gtest.h>

#include "SceneTestTypes.h"

namespace scenetest {
namespace {

TEST(AnimationCurve, EvaluatesKnownValues) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // A 0 -> 1 segment leaving at slope 2 and arriving flat: h10 = s^3 - 2s^2 + s adds 2 * 0.125 at s = 0.5.
    const AnimationCurve steep({Keyframe{0, 0, 0, 2}, Keyframe{1, 1, 0, 0}});
    // Slopes are per unit of time: over a segment of length 4, slope 1 at both ends is a straight line.
    const AnimationCurve longLine({Keyframe{0, 0, 1, 1}, Keyframe{4, 4, 1, 1}});
    struct Case {
        const AnimationCurve* curve;
        float t, value;
    } cases[] = {
        {&line, 0.5f, 1.0f},   {&line, 1.0f, 2.0f},     {&line, -3.0f, 0.0f},
        {&line, 9.0f, 4.0f},   {&ease, 0.5f, 0.5f},     {&ease, 0.25f, 0.15625f},
        {&steep, 0.5f, 0.75f}, {&longLine, 1.0f, 1.0f}, {&longLine, 3.0f, 3.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5f) << "t = " << c.t;
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe{2, 7, 0, 0}}).Evaluate(-1.0f), 7.0f);
}

TEST(AnimationCurve, KeysStayInTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 99), -1) << "a second key at the same time is refused";
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys()[2].value, 20.0f);
}

class CurveFileTest : public SceneFileTest {};

TEST_F(CurveFileTest, SceneFilesWriteKeysAsListsOrObjects) {
    ASSERT_TRUE(Open(R"({"objects": [{"name": "C", "components": [{"type": "SceneGadget", "curve":
        [[1, 10], {"time": 0, "value": 0, "outTangent": 0}, [2, 10, 0, 0]]}]}]})"))
        << error;
    const AnimationCurve& c = Get<SceneGadget>("C")->curve;
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 10.0f);

    EXPECT_FALSE(Open(
        R"({"objects": [{"name": "C", "components": [{"type": "SceneGadget", "curve": [[0, 1], [0, 2]]}]}]})",
        "bad.scene.json"));
    EXPECT_EQ(error, "bad.scene.json: C#SceneGadget.curve: key 1: a second key at time 0");
    EXPECT_FALSE(
        Open(R"({"objects": [{"name": "C", "components": [{"type": "SceneGadget", "curve": [{"t": 0}]}]}]})",
             "bad.scene.json"));
    EXPECT_EQ(error, "bad.scene.json: C#SceneGadget.curve: key 0: a key has no field \"t\"");
}

}  // namespace
}  // namespace scenetest
