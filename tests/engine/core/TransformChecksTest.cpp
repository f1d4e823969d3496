// A transform takes only finite numbers. A release build refuses a NaN or an infinity with one error
// line naming the object's path and the call, and keeps its pose (and its physics blend); a debug
// build stops at the assertion.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Feeds NaN and infinite arguments to a list of Transform calls and checks how the build at hand
// answers. BadCalls pairs the name expected in the message with a function that makes the call,
// and MakeChild builds the transform it is made on; both serve the two branches chosen by
// SLING_ASSERTS_ENABLED. Without assertions the state before and after is compared and the log is
// read, while with them each call must end its process. A further entry in BadCalls is covered in
// both kinds of build.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The name is pasted into the expected line as it stands, so it must match the engine's text to
// the letter, including the argument in brackets.
struct BadCall {
    const char* call;  ///< as the line names it
    std::function<void(Transform&)> apply;
};

std::vector<BadCall> BadCalls() {
    // An entry spoils a single component of a single argument, so the argument named in the
    // message is known. Calls that take more than one value can appear several times, as
    // SetPositionAndRotation does for its position and its rotation.
    return {
        {"SetLocalPosition(position)",
         [](Transform& t) {
             t.SetLocalPosition({kNaN, 0, 0});
         }},
        {"SetLocalRotation(rotation)",
         [](Transform& t) {
             t.SetLocalRotation({0, 0, kInf, 1});
         }},
        {"SetLocalScale(scale)",
         [](Transform& t) {
             t.SetLocalScale({1, kNaN, 1});
         }},
        {"SetLocalEulerAngles(eulers)",
         [](Transform& t) {
             t.SetLocalEulerAngles({0, 0, -kInf});
         }},
        {"SetPosition(position)",
         [](Transform& t) {
             t.SetPosition({0, kInf, 0});
         }},
        {"SetRotation(rotation)",
         [](Transform& t) {
             t.SetRotation({kNaN, 0, 0, 1});
         }},
        {"SetEulerAngles(eulers)",
         [](Transform& t) {
             t.SetEulerAngles({kNaN, 10, 0});
         }},
        {"SetPositionAndRotation(position)",
         [](Transform& t) {
             t.SetPositionAndRotation({kNaN, 0, 0}, Quaternion::identity());
         }},
        {"SetPositionAndRotation(rotation)",
         [](Transform& t) {
             // The position is finite here and differs from the child's own (1, 4, 3), so a call
             // that stored it before checking the rotation would show up in State.
             t.SetPositionAndRotation({1, 2, 3}, {0, kNaN, 0, 1});
         }},
        {"SetForward(forward)",
         [](Transform& t) {
             t.SetForward({0, 0, kInf});
         }},
        {"Translate(translation)",
         [](Transform& t) {
             t.Translate({kNaN, 0, 0}, Space::World);
         }},
        {"Rotate(eulers)",
         [](Transform& t) {
             t.Rotate({0, kInf, 0});
         }},
        {"Rotate(axis)",
         [](Transform& t) {
             // Only the axis is bad; the entry after this one turns that round with a good axis
             // and a NaN angle.
             t.Rotate({kNaN, 1, 0}, 30.0f);
         }},
        {"Rotate(angle)", [](Transform& t) { t.Rotate(Vector3::up(), kNaN, Space::World); }},
        {"RotateAround(point)",
         [](Transform& t) {
             t.RotateAround({kInf, 0, 0}, Vector3::up(), 30.0f);
         }},
        {"RotateAround(angle)", [](Transform& t) { t.RotateAround(Vector3::zero(), Vector3::up(), kInf); }},
        {"LookAt(worldPosition)", [](Transform& t) { t.LookAt(Vector3(0, kNaN, 5)); }},
    };
}

/// A child under a turned, scaled parent, its pose blended from physics.
Transform* MakeChild() {
    GameObject* parent = GameObject::Create("Rig");
    // Turn, offset and scale make local and world values differ: the child's local (0, 1, 0) comes
    // out at y = 2 + 2 * 1 = 4 in the world.
    parent->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 30, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("Arm");
    // False keeps the local pose, so the child takes on the parent's turn and scale.
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({0, 1, 0});
    Transform* t = child->transform();
    // Two poses 0.1 apart in height give the transform a physics blend, so the tests can see
    // whether a call kept it or ended it.
    t->SetPhysicsPose({t->position(), t->rotation()}, {t->position() + Vector3(0, 0.1f, 0), t->rotation()});
    return t;
}

#if !SLING_ASSERTS_ENABLED

/// Everything a refused call must leave alone.
std::vector<float> State(const Transform& t) {
    const Vector3 lp = t.localPosition(), ls = t.localScale(), p = t.position();
    const Quaternion lr = t.localRotation(), r = t.rotation();
    // The blend flag is flattened to 1 or 0, so one comparison of 18 floats covers the poses and
    // the flag.
    return {lp.x, lp.y, lp.z, ls.x, ls.y, ls.z, p.x, p.y, p.z,
            lr.x, lr.y, lr.z, lr.w, r.x,  r.y,  r.z, r.w, t.hasInterpolation() ? 1.0f : 0.0f};
}

class TransformChecksTest : public HarnessTest {
protected:
    TransformChecksTest() : HarnessTest(InMemoryPrefs()) {}
    // Opened once per test, so the children made in the loop below gather in the same scene, each
    // under its own "Rig".
    void SetUp() override { h.NewScene(); }
};

TEST_F(TransformChecksTest, NonFiniteValuesAreRefusedWithOneLineAndThePoseIsKept) {
    for (const BadCall& c : BadCalls()) {
        SCOPED_TRACE(c.call);
        // Emptied for each case, so the single error expected below belongs to this call.
        h.ClearLog();
        Transform* t = MakeChild();
        const std::vector<float> before = State(*t);
        c.apply(*t);
        const std::vector<float> after = State(*t);
        // Compares bits with no tolerance: a refused call may not even write back a rounded value.
        // Both vectors have the same length, so the size of one serves for both.
        EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(float)), 0)
            << "the transform changed";
        // An ASSERT, because the next check reads the first element.
        ASSERT_EQ(h.Errors().size(), 1u) << h.LogText();
        EXPECT_EQ(h.Errors()[0],
                  std::string("Transform \"Rig/Arm\": ") + c.call + " refused, not a finite value");
        // The same call again, as a script in Update would make it: no further line.
        c.apply(*t);
        // Repeating the refused call on the same transform must not add a line, or a script could
        // flood the log every frame.
        EXPECT_EQ(h.Errors().size(), 1u);
    }
}

TEST_F(TransformChecksTest, FiniteValuesStillMoveIt) {
    Transform* t = MakeChild();
    t->SetPosition({4, 5, 6});
    // Turns the transform about its own position, so x and z must still be those set above.
    t->Rotate(Vector3::up(), 45.0f, Space::World);
    EXPECT_NEAR(t->position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(t->position().z, 6.0f, 1e-4f);
    // An accepted pose ends the blend, in contrast to a refused one, which keeps it.
    EXPECT_FALSE(t->hasInterpolation());
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

#else  // asserts live: the same calls stop at the assertion

TEST(TransformChecksDeathTest, NonFiniteValuesStopAtTheAssertion) {
    // In this style the child process runs the test binary anew instead of going on from a bare
    // fork, which suits a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const BadCall& c : BadCalls()) {
        SCOPED_TRACE(c.call);
        std::string pattern =
            std::string("Transform \"Rig/Arm\": ") + c.call + " given a value that is not finite";
        std::string escaped;
        for (char ch : pattern) {
            // EXPECT_DEATH reads its pattern as a regular expression, so brackets and dots need a
            // backslash to match themselves: "LookAt(worldPosition)" becomes
            // "LookAt\(worldPosition\)".
            if (std::strchr("()[]{}.*+?^$|\\", ch)) escaped += '\\';
            escaped += ch;
        }
        // The harness and the scene are built inside the statement, so they exist in the dying
        // child only and the test's own process stays without them.
        EXPECT_DEATH(
            {
                Harness h(InMemoryPrefs());
                h.NewScene();
                c.apply(*MakeChild());
            },
            escaped);
    }
}

#endif

}  // namespace
}  // namespace sling::test
