// The 2D overlap layer on a turning wheel: the pointer enters and leaves the segments in turn,
// pegs strike the pointer once per pass, and switched-off or body-less colliders behave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UITestTypes.h"
#include "engine/core/Time.h"

namespace sling::test {
namespace {

/// Turns its object about z by a fixed angle every fixed step (negative: clockwise).
class StepSpinner : public ScriptBehaviour {
    SLING_TYPE(StepSpinner, ScriptBehaviour)
public:
    float degreesPerStep = -9.0f;
    void FixedUpdate() override { transform()->Rotate({0, 0, degreesPerStep}); }
    static void Reflect(TypeBuilder<StepSpinner>& t) { t.Field<&StepSpinner::degreesPerStep>(); }
};

std::string Wedge() {
    // Apex at the hub, 45 degrees wide around +y, radius 100.
    std::string pts = "[0, 0]";
    for (int k = 0; k <= 4; ++k) {
        float a = (-22.5f + 11.25f * k) * 3.14159265f / 180.0f;
        pts += ", [" + std::to_string(100 * std::sin(a)) + ", " + std::to_string(100 * std::cos(a)) + "]";
    }
    return "[" + pts + "]";
}

std::string WheelScene() {
    std::string segs, pegs;
    for (int i = 0; i < 8; ++i) {
        if (i) segs += ",", pegs += ",";
        segs += R"({"name": "Seg)" + std::to_string(i) + R"(", "transform": {"rotation": [0, 0, )" +
                std::to_string(-45 * i) +
                R"(]}, "components": [{"type": "PolygonCollider2D", "isTrigger": true,
                "points": )" +
                Wedge() + R"(}, {"type": "OverlapRecorder"}]})";
        float a = (22.5f + 45.0f * i) * 3.14159265f / 180.0f;  // on the boundaries, clockwise from the top
        pegs +=
            R"({"name": "Peg)" + std::to_string(i) + R"(", "transform": {"position": [)" +
            std::to_string(95 * std::sin(a)) + ", " + std::to_string(95 * std::cos(a)) +
            R"(, 0]}, "components": [{"type": "CircleCollider2D", "radius": 10}, {"type": "OverlapRecorder"}]})";
    }
    return R"({"objects": [
      {"name": "Wheel", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "StepSpinner"}],
       "children": [)" +
           segs + "," + pegs + R"(]},
      {"name": "Pointer", "transform": {"position": [0, 95, 0]},
       "components": [{"type": "BoxCollider2D", "size": [4, 16]}, {"type": "OverlapRecorder"}]}]})";
}

class Overlap2DTest : public HarnessTest {
protected:
    Overlap2DTest() : HarnessTest(InMemoryPrefs()) {
        RegisterUITestTypes();
        RegisterType<StepSpinner>();
    }
    /// What one object heard, in order.
    static std::vector<std::string> HeardBy(const std::string& who) {
        std::vector<std::string> out;
        for (auto& s : Heard())
            if (s.rfind(who + ":", 0) == 0) out.push_back(s.substr(who.size() + 1));
        return out;
    }
};

TEST_F(Overlap2DTest, ThePointerPassesEverySegmentOfATurningWheelInOrder) {
    ASSERT_TRUE(h.OpenSceneText(WheelScene())) << h.lastError();
    Heard().clear();
    h.FixedSteps(40);  // one full clockwise turn in 9-degree steps, back where it began
    std::vector<std::string> pointerTriggers;
    for (auto& e : HeardBy("Pointer"))
        if (e.find("Seg") != std::string::npos) pointerTriggers.push_back(e);
    // Turning clockwise brings the segments under the top pointer in falling order.
    std::vector<std::string> want = {"enter:Seg0"};
    for (int s : {7, 6, 5, 4, 3, 2, 1, 0}) {
        want.push_back("exit:Seg" + std::to_string((s + 1) % 8));
        want.push_back("enter:Seg" + std::to_string(s));
    }
    EXPECT_EQ(pointerTriggers, want);
    // Each segment hears the same from its side.
    EXPECT_EQ(HeardBy("Seg3"), (std::vector<std::string>{"enter:Pointer", "exit:Pointer"}));
    EXPECT_EQ(HeardBy("Seg0"), (std::vector<std::string>{"enter:Pointer", "exit:Pointer", "enter:Pointer"}));
}

TEST_F(Overlap2DTest, EachPegStrikesThePointerOncePerPass) {
    ASSERT_TRUE(h.OpenSceneText(WheelScene())) << h.lastError();
    Heard().clear();
    h.FixedSteps(40);
    int hits = 0;
    for (auto& e : HeardBy("Pointer")) hits += e.rfind("hit:Peg", 0) == 0;
    EXPECT_EQ(hits, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(HeardBy("Peg" + std::to_string(i)), std::vector<std::string>{"hit:Pointer"}) << "peg " << i;
}

TEST_F(Overlap2DTest, NothingMovesWithoutFixedSteps) {
    ASSERT_TRUE(h.OpenSceneText(WheelScene())) << h.lastError();
    h.FixedSteps(1);
    Heard().clear();
    Time::SetTimeScale(0.0f);  // no fixed steps at time scale 0
    h.Frames(30);
    EXPECT_TRUE(Heard().empty());
    Time::SetTimeScale(1.0f);
}

TEST_F(Overlap2DTest, SwitchingATriggerOffEndsItsOverlapAtOnce) {
    ASSERT_TRUE(h.OpenSceneText(WheelScene())) << h.lastError();
    GameObject::Find("Wheel")->GetComponent<StepSpinner>()->degreesPerStep = 0;
    h.FixedSteps(1);
    Heard().clear();
    GameObject::Find("Wheel/Seg0")->GetComponent<PolygonCollider2D>()->SetEnabled(false);
    EXPECT_EQ(HeardBy("Pointer"), std::vector<std::string>{"exit:Seg0"});
    EXPECT_EQ(HeardBy("Seg0"), std::vector<std::string>{"exit:Pointer"});
    // Back on, it is entered again at the next step.
    Heard().clear();
    GameObject::Find("Wheel/Seg0")->GetComponent<PolygonCollider2D>()->SetEnabled(true);
    h.FixedSteps(1);
    EXPECT_EQ(HeardBy("Pointer"), std::vector<std::string>{"enter:Seg0"});
}

TEST_F(Overlap2DTest, ShapesWithoutABodyNeverMeet) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [
      {"name": "A", "components": [{"type": "BoxCollider2D", "size": [10, 10], "isTrigger": true}, {"type": "OverlapRecorder"}]},
      {"name": "B", "components": [{"type": "CircleCollider2D", "radius": 5}, {"type": "OverlapRecorder"}]}]})"))
        << h.lastError();
    Heard().clear();
    h.FixedSteps(3);
    EXPECT_TRUE(Heard().empty());
    GameObject::Find("B")->AddComponent<Rigidbody2D>();
    h.FixedSteps(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"A:enter:B", "B:enter:A"}));
}

TEST(Overlap2DShapes, ConcavePolygonsTestTheirRealOutline) {
    // An L-shaped collider: its inner corner is empty.
    GameObject l("L"), dot("Dot");
    auto* poly = static_cast<PolygonCollider2D*>(l.AddComponent(std::make_unique<PolygonCollider2D>()));
    poly->points = {{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}};
    auto* circle = static_cast<CircleCollider2D*>(dot.AddComponent(std::make_unique<CircleCollider2D>()));
    circle->radius = 1;
    struct Spot {
        Vector3 at;
        bool overlaps;
    };
    for (Spot s : {Spot{{15, 15, 0}, false}, Spot{{2, 15, 0}, true}, Spot{{15, 2, 0}, true},
                   Spot{{7, 7, 0}, false}, Spot{{5.5f, 5.5f, 0}, true}}) {
        dot.transform()->SetPosition(s.at);
        EXPECT_EQ(Collider2D::Overlap(*poly, *circle), s.overlaps) << s.at.x << ", " << s.at.y;
    }
}

}  // namespace
}  // namespace sling::test
