// The engine's conventions on known values: left-handed, y up, Euler as qY·qX·qZ read back in
// 0..360; parenting in both modes; what the component searches see.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Holds the engine's angle and hierarchy conventions to values that can be worked out by hand. The
// Conventions tests only compute with quaternions and need no scene, while RotatorTest and
// HierarchyTest use a harness with a new scene. The small components serve as instruments: one
// turns its object each frame, one counts its enable and disable callbacks, and one exists to be
// searched for. Vectors go through ExpectNear, which takes each axis by itself.
class Rotator : public ScriptBehaviour {
    SLING_TYPE(Rotator, ScriptBehaviour)
public:
    // Scaling by the frame time makes the rate degrees per second: at 1/60 s a frame turns by -5
    // degrees.
    void Update() override { transform()->Rotate(Vector3(0, 0, -300) * Time::deltaTime()); }
};

class Watch : public ScriptBehaviour {
    SLING_TYPE(Watch, ScriptBehaviour)
public:
    // Adding the component to an active object already counts as one enable, so the tests start
    // from 1 and not from 0.
    int disables = 0, enables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class Marker : public ScriptBehaviour {
    SLING_TYPE(Marker, ScriptBehaviour)
};

// Angles are compared as plain numbers without wrapping, so 359.9999 is not near 0. Angle checks
// pass a looser tolerance than the default.
void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Conventions, EulerTurnsZThenXThenY) {
    // This case tells the order apart: pitching first takes forward to (0, -1, 0), which the yaw
    // leaves alone, whereas yaw first would end at (1, 0, 0).
    ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3::forward(), {0, -1, 0});
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), {1, 0, 0});  // left-handed: +y turns z to x
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), {0, 1, 0});
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), {0, -1, 0});  // pitch down
}

TEST(Conventions, EulerAnglesReadBackBetween0And360) {
    struct Case {
        Vector3 in, out;
    };
    // Negative angles come back with whole turns added, so -10 reads 350 and -300 reads 60, while
    // 370 loses one and reads 10. The pitches stay well inside 90 degrees either way; beyond that,
    // another triple can describe the same turn.
    const Case cases[] = {
        {{-10, -20, -30}, {350, 340, 330}}, {{0, -90, 0}, {0, 270, 0}}, {{30, 45, 60}, {30, 45, 60}},
        {{0, 370, 0}, {0, 10, 0}},          {{0, 0, -300}, {0, 0, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 1e-3f);
    }
}

TEST(Conventions, LookRotation) {
    ExpectNear(Quaternion::LookRotation({1, 0, 0}).eulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(Quaternion::LookRotation({0, 0, -1}).eulerAngles(), {0, 180, 0}, 1e-3f);
    // The direction need not have length 1. It rises by 45 degrees, and since positive pitch looks
    // down, that is -45, read back as 315.
    ExpectNear(Quaternion::LookRotation({0, 1, 1}).eulerAngles(), {315, 0, 0}, 1e-3f);  // looking up
    ExpectNear(Quaternion::LookRotation({-1, 0, 0}) * Vector3::forward(), {-1, 0, 0});
    // The second argument sets the roll: the view stays along z while the object's up is turned to
    // x.
    ExpectNear(Quaternion::LookRotation({0, 0, 1}, {1, 0, 0}) * Vector3::up(), {1, 0, 0});
}

class RotatorTest : public test::HarnessTest {
protected:
    RotatorTest() : HarnessTest(test::InMemoryPrefs()) {}
};

TEST_F(RotatorTest, TurningMinus300DegreesPerSecondForOneSecondEndsAt60) {
    h.NewScene();
    GameObject* g = GameObject::Create("Spinner");
    g->AddComponent<Rotator>();
    h.Frame();  // Start; the first Update turns too
    // 60 frames of -5 degrees make -300, which reads back as 60.
    h.Frames(59);
    EXPECT_NEAR(g->transform()->eulerAngles().z, 60.0f, 0.01f);
    EXPECT_NEAR(g->transform()->eulerAngles().x, 0.0f, 0.01f);
}

class HierarchyTest : public test::HarnessTest {
protected:
    // The base has built `h` by the time this body runs, so the scene can be opened here.
    HierarchyTest() : HarnessTest(test::InMemoryPrefs()) { h.NewScene(); }
};

TEST_F(HierarchyTest, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});

    GameObject* a = GameObject::Create("A");
    a->transform()->SetPosition({1, 2, 3});
    a->transform()->SetParent(parent->transform(), true);
    ExpectNear(a->transform()->position(), {1, 2, 3});
    ExpectNear(a->transform()->eulerAngles(), {0, 0, 0}, 1e-3f);
    // The parent doubles sizes, so keeping the world scale at 1 means the local scale has been
    // halved.
    ExpectNear(a->transform()->lossyScale(), {1, 1, 1});

    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({1, 0, 0});
    b->transform()->SetParent(parent->transform(), false);
    ExpectNear(b->transform()->localPosition(), {1, 0, 0});
    // Local (1, 0, 0) is scaled to (2, 0, 0), turned by +90 about y to (0, 0, -2) and moved by the
    // parent's (10, 0, 0).
    ExpectNear(b->transform()->position(), {10, 0, -2});  // parent turned +90 about y, scaled 2
    ExpectNear(b->transform()->eulerAngles(), {0, 90, 0}, 1e-3f);

    b->transform()->SetParent(nullptr, true);  // detach keeping the world pose
    ExpectNear(b->transform()->position(), {10, 0, -2});
    // Without a parent the object is a root again, and it belongs to the active scene.
    EXPECT_EQ(b->scene(), h.rt().activeScene());
    EXPECT_EQ(b->transform()->parent(), nullptr);

    // Moving the parent moves the child.
    parent->transform()->SetPosition({0, 0, 0});
    // The parent moved by -10 along x with its turn unchanged, so the child goes from x = 1 to x =
    // -9.
    ExpectNear(a->transform()->position(), {-9, 2, 3});
    EXPECT_TRUE(a->transform()->IsChildOf(*parent->transform()));
    EXPECT_EQ(parent->transform()->Find("A"), a->transform());
}

TEST_F(HierarchyTest, ParentingUnderAnInactiveObjectDeactivates) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    GameObject* g = GameObject::Create("G");
    auto* w = g->AddComponent<Watch>();
    g->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(g->activeInHierarchy());
    // The object's own active flag was not touched; the inactive parent alone disables the
    // component.
    EXPECT_EQ(w->disables, 1);
    g->transform()->SetParent(nullptr);
    EXPECT_TRUE(g->activeInHierarchy());
    // One enable from AddComponent and one from leaving the inactive parent.
    EXPECT_EQ(w->enables, 2);
}

TEST_F(HierarchyTest, GetComponentInChildrenSeesDisabledComponentsOnActiveObjectsOnly) {
    GameObject* root = GameObject::Create("Root");
    GameObject* off = GameObject::Create("Off");
    GameObject* on = GameObject::Create("On");
    // "Off" is attached first, so it comes before "On" in the search order; the check that
    // includes inactive objects depends on this.
    off->transform()->SetParent(root->transform());
    on->transform()->SetParent(root->transform());
    auto* hiddenMarker = off->AddComponent<Marker>();
    off->SetActive(false);
    auto* disabledMarker = on->AddComponent<Marker>();
    disabledMarker->SetEnabled(false);

    // Skips "Off" because it is inactive, yet accepts a marker that is merely disabled.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), disabledMarker);
    // With true, inactive objects count as well, and the marker on the first child wins.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), hiddenMarker);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(off->GetComponent<Marker>(), hiddenMarker) << "GetComponent looks on inactive objects too";
    EXPECT_EQ(FindObjectOfType<Marker>(), disabledMarker);
    // Both markers now sit on inactive objects, so nothing is left to find.
    on->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr) << "only active objects are found";
}

}  // namespace
}  // namespace sling
