// The car's crash in the gameplay scene: what an obstacle and a wall contact do (sound, sparks,
// score, drag, loose parts, the end of the shot), the dent where the car was hit, the doors and the
// bonnet that hold through a whole shot and tear off in a crash, and a car with a mesh filter
// without a mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mesh.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameManager.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_CoursePieces.h"
#include "game/vehicle/IncreaseDrag.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class CrashDamageTest : public test::GameSceneTest {
protected:
    C_CarController& car() { return *C_CarController::instance; }
    GameManager& gm() { return *GameManager::instance; }

    /// A solid block with a tag; with points it is a scored obstacle.
    GameObject* Block(const char* tag, Vector3 position, Vector3 size, int points = -1) {
        GameObject* g = GameObject::Create(std::string("Block ") + tag);
        g->tag = tag;
        g->transform()->SetPosition(position);
        g->AddComponent<BoxCollider>()->size = size;
        if (points >= 0) g->AddComponent<C_Obstable>()->points = points;
        return g;
    }

    /// A contact as a physics step hands it to the car: `normal` points from the other collider
    /// towards the car, `velocity` is the other side's velocity minus the car's.
    static Collision Contact(GameObject* other, std::vector<Vector3> points, Vector3 normal,
                             Vector3 velocity) {
        Collision c;
        c.gameObject = other;
        c.collider = other->GetComponent<Collider>();
        c.transform = other->transform();
        c.relativeVelocity = velocity;
        for (Vector3 p : points) c.contacts.push_back({p, normal});
        return c;
    }

    MeshFilter& Body() { return *car().deformableMeshFilters[0]; }
    /// The world position of the body vertex that reaches furthest along `localDirection`.
    Vector3 Extreme(Vector3 localDirection) {
        const auto& v = Body().mesh()->vertices;
        auto best = std::max_element(v.begin(), v.end(), [&](Vector3 a, Vector3 b) {
            return Vector3::Dot(a, localDirection) < Vector3::Dot(b, localDirection);
        });
        return Body().transform()->TransformPoint(*best);
    }
    /// Largest distance a body vertex has moved, and how many moved, since `before`.
    static std::pair<float, int> Moved(const std::vector<Vector3>& before, const Mesh& now) {
        float most = 0.0f;
        int count = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            float d = (now.vertices[i] - before[i]).magnitude();
            most = std::max(most, d);
            count += d > 0.0f;
        }
        return {most, count};
    }

    /// The pull `play` makes: full, held half a second, released.
    void Shoot() {
        Pull(0, 150);
        h.Frames(30);
        Release();
    }
};

TEST_F(CrashDamageTest, AnObstacleCrashEndsTheCarsControlAndItsShot) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    GameObject* rock = Block("obstacle", car().transform()->TransformPoint({0, 1, 4}), {4, 2, 1}, 25);
    const Vector3 front = Extreme({0, 0, 1}), back = -car().transform()->forward();
    const std::vector<Vector3> before = Body().mesh()->vertices;
    h.ClearLog();

    Collision hit = Contact(rock, {front}, back, back * 12.0f);
    car().OnCollisionEnter(hit);

    EXPECT_FALSE(car().isControllable);
    EXPECT_TRUE(car().isCrashed);
    EXPECT_EQ(car().crashScore, 25);
    EXPECT_TRUE(rock->GetComponent<C_Obstable>()->isCrashed);
    EXPECT_EQ(h.CountLogged("Crashed"), 1);
    auto* drag = car().GetComponent<IncreaseDrag>();
    EXPECT_TRUE(drag->DragON);
    EXPECT_EQ(drag->value, 0.15f);
    for (auto& w : car().wheels) {
        EXPECT_EQ(w.wheelCollider->forwardFriction.stiffness, 0.5f);
        EXPECT_EQ(w.wheelCollider->sidewaysFriction.stiffness, 0.5f);
    }
    // The loose parts swing on their hinges again.
    for (auto& part : car().detachableJoints) {
        ASSERT_TRUE(part.joint);
        EXPECT_EQ(part.joint->angularXMotion, ConfigurableJointMotion::Limited);
        EXPECT_EQ(part.joint->angularXMotion, part.jointMotionAngularX);
        EXPECT_EQ(part.joint->xMotion, ConfigurableJointMotion::Locked);
    }
    for (auto& sparks : car().contactParticles)
        EXPECT_LT(Vector3::Distance(sparks->transform()->position(), front), 1e-4f);
    // One crash clip, played once at full volume, not looping.
    int crashSounds = 0;
    for (AudioSource* s : car().gameObject()->GetComponentsInChildren<AudioSource>(true))
        if (std::find(car().crashClip.begin(), car().crashClip.end(), s->clip) != car().crashClip.end()) {
            ++crashSounds;
            EXPECT_EQ(s->volume, 1.0f);
            EXPECT_FALSE(s->loop);
            EXPECT_TRUE(s->isPlaying());
            EXPECT_EQ(s->gameObject()->name, s->clip->name);
        }
    EXPECT_EQ(crashSounds, 1);
    // The front is dented; the most a vertex moves is the impact / 50 (12 / 50) and a wrinkle.
    auto [most, count] = Moved(before, *Body().mesh());
    EXPECT_NEAR(most, 0.24f, 0.003f);
    EXPECT_GT(count, 5);

    // A second contact with the same obstacle finds the car out of control: nothing more.
    const std::vector<Vector3> dented = Body().mesh()->vertices;
    car().OnCollisionEnter(hit);
    EXPECT_EQ(car().crashScore, 25);
    EXPECT_EQ(h.CountLogged("Crashed"), 1);
    EXPECT_EQ(Body().mesh()->vertices, dented);

    // Two seconds later the shot ends on the fail path.
    h.RunSeconds(1.9f);
    EXPECT_FALSE(gm().failPopup->activeSelf());
    h.RunSeconds(0.2f);
    EXPECT_TRUE(gm().failPopup->activeSelf());
}

TEST_F(CrashDamageTest, AWallDentsWithoutEndingTheShot) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    GameObject* wall = Block("wall", car().transform()->TransformPoint({3, 1, 0}), {1, 2, 4}, 5);
    const Vector3 side = Extreme({1, 0, 0}), left = -car().transform()->right();
    const std::vector<Vector3> before = Body().mesh()->vertices;
    float drag = car().rigid->drag;
    h.ClearLog();

    Collision hit = Contact(wall, {side}, left, left * 12.0f);
    car().OnCollisionEnter(hit);

    EXPECT_TRUE(car().isControllable);
    EXPECT_FALSE(car().isCrashed);
    EXPECT_EQ(car().crashScore, 5);
    EXPECT_FALSE(h.Logged("Crashed"));
    EXPECT_FALSE(car().GetComponent<IncreaseDrag>()->DragON);
    for (auto& part : car().detachableJoints)
        EXPECT_EQ(part.joint->angularXMotion, ConfigurableJointMotion::Locked);
    for (auto& sparks : car().contactParticles)
        EXPECT_LT(Vector3::Distance(sparks->transform()->position(), side), 1e-4f);
    EXPECT_NEAR(Moved(before, *Body().mesh()).first, 0.24f, 0.003f);
    h.RunSeconds(3.0f);
    EXPECT_FALSE(gm().failPopup->activeSelf());
    EXPECT_EQ(car().rigid->drag, drag);
}

TEST_F(CrashDamageTest, OtherContactsChangeNothing) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    const Vector3 front = Extreme({0, 0, 1}), back = -car().transform()->forward();
    const std::vector<Vector3> before = Body().mesh()->vertices;
    struct Case {
        const char* tag;
        bool controllable;
    };
    const Case cases[] = {{"Untagged", true}, {"breakable", true}, {"obstacle", false}, {"wall", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* other = Block(c.tag, {0, 50, 0}, {1, 1, 1}, 10);
        car().isControllable = c.controllable;
        h.ClearLog();
        Collision hit = Contact(other, {front}, back, back * 30.0f);
        car().OnCollisionEnter(hit);
        EXPECT_EQ(car().crashScore, 0);
        EXPECT_FALSE(car().isCrashed);
        EXPECT_EQ(Body().mesh()->vertices, before);
        EXPECT_TRUE(h.logLines().empty()) << h.LogText();
    }
}

TEST_F(CrashDamageTest, DentsFollowTheDentRules) {
    struct Case {
        const char* name;
        Vector3 localNormal, localVelocity;  // in the car's axes
        float most;                          // the largest push of a vertex (plus its wrinkle)
    };
    const float cos80 = std::cos(80.0f * 3.14159265f / 180.0f),
                sin80 = std::sin(80.0f * 3.14159265f / 180.0f);
    const Case cases[] = {
        {"side impact at 12", {-1, 0, 0}, {-12, 0, 0}, 0.24f},
        {"side impact at 4", {-1, 0, 0}, {-4, 0, 0}, 0.0f},
        {"flat landing at 30", {0, 1, 0}, {0, 30, 0}, 0.0f},
        {"glancing at 28", {-1, 0, 0}, Vector3(-cos80, 0, sin80) * 28.0f, 0.0f},
        {"glancing at 30", {-1, 0, 0}, Vector3(-cos80, 0, sin80) * 30.0f, 30.0f / 50.0f * cos80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
        GameObject* wall = Block("wall", {0, 50, 0}, {1, 1, 1});
        Transform& t = *car().transform();
        const Vector3 at = Extreme(-c.localNormal);
        const std::vector<Vector3> before = Body().mesh()->vertices;
        Collision hit =
            Contact(wall, {at}, t.TransformDirection(c.localNormal), t.TransformDirection(c.localVelocity));
        car().OnCollisionEnter(hit);
        auto [most, count] = Moved(before, *Body().mesh());
        if (c.most == 0.0f) {
            EXPECT_EQ(count, 0);
        } else {
            EXPECT_NEAR(most, c.most, 0.003f);
        }
    }
}

TEST_F(CrashDamageTest, DentsArePushedInTheMeshsOwnAxes) {
    // The push is worked out in the car's axes and added to the vertices as it is: on a body turned
    // a quarter about the vertical, a side impact pushes the vertices along the car's length.
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Body().transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    GameObject* wall = Block("wall", {0, 50, 0}, {1, 1, 1});
    Transform& t = *car().transform();
    const Vector3 at =
        Extreme(t.InverseTransformDirection(Body().transform()->TransformDirection({1, 0, 0})));
    const std::vector<Vector3> before = Body().mesh()->vertices;
    Collision hit = Contact(wall, {at}, -t.right(), -t.right() * 12.0f);
    car().OnCollisionEnter(hit);
    const auto& now = Body().mesh()->vertices;
    size_t most = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if ((now[i] - before[i]).sqrMagnitude() > (now[most] - before[most]).sqrMagnitude()) most = i;
    Vector3 worldShift = Body().transform()->TransformVector(now[most] - before[most]);
    // (-0.24, 0, 0) in the mesh's axes is along the car's forward axis, not its right.
    EXPECT_NEAR(Vector3::Dot(worldShift, t.forward()), 0.24f, 0.003f);
    EXPECT_NEAR(Vector3::Dot(worldShift, t.right()), 0.0f, 0.003f);
}

TEST_F(CrashDamageTest, TheBodysNormalsAndBoundsFollowTheDent) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    GameObject* rock = Block("obstacle", {0, 50, 0}, {1, 1, 1});
    Transform& t = *car().transform();
    // Four points across the nose, as a box against a wall reports them.
    std::vector<Vector3> points;
    for (Vector3 p : {Vector3(-0.3f, 0.45f, 1.9f), Vector3(0.3f, 0.45f, 1.9f), Vector3(-0.3f, 0.75f, 1.85f),
                      Vector3(0.3f, 0.75f, 1.85f)})
        points.push_back(t.TransformPoint(p));
    Mesh& body = *Body().mesh();
    const Bounds was = body.bounds();
    const std::vector<Vector3> before = body.vertices, normalsBefore = body.normals;
    Collision hit = Contact(rock, points, -t.forward(), -t.forward() * 30.0f);  // 0.6 of push: to the limit
    car().OnCollisionEnter(hit);
    Mesh whole = body;
    whole.RecalculateNormals();
    whole.RecalculateBounds();
    // A vertex on a triangle with a moved vertex gets the normal the whole-mesh recompute gives; the
    // rest keep theirs (the asset's own).
    std::vector<bool> near(before.size(), false);
    for (const auto& tris : body.subMeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            if (body.vertices[tris[i]] != before[tris[i]] ||
                body.vertices[tris[i + 1]] != before[tris[i + 1]] ||
                body.vertices[tris[i + 2]] != before[tris[i + 2]])
                near[tris[i]] = near[tris[i + 1]] = near[tris[i + 2]] = true;
    ASSERT_EQ(body.normals.size(), whole.normals.size());
    int recomputed = 0, wrong = 0;
    for (size_t i = 0; i < body.normals.size(); ++i) {
        recomputed += near[i];
        if (near[i])
            wrong += (body.normals[i] - whole.normals[i]).magnitude() > 1e-5f;
        else
            wrong += !(body.normals[i] == normalsBefore[i]);
    }
    EXPECT_GT(recomputed, 20);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(body.bounds().center, whole.bounds().center);
    EXPECT_EQ(body.bounds().extents, whole.bounds().extents);
    EXPECT_LT(body.bounds().max().z, was.max().z - 0.1f) << "the nose is pushed in";
}

TEST_F(CrashDamageTest, LoosePartsBreakOnlyPastTheirStrength) {
    struct Case {
        const char* name;
        float force, torque;  // along / about the car's length, at the door's centre
        bool breaks;
    };
    const float s = 25000.0f;
    const Case cases[] = {
        {"force below", 0.8f * s, 0, false},
        {"force above", 1.25f * s, 0, true},
        {"torque below", 0, 0.8f * s, false},
        {"torque above", 0, 1.25f * s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
        ASSERT_EQ(car().detachableJoints[0].strength, 25000);
        GameObject* rock = Block("obstacle", {0, 50, 0}, {1, 1, 1});
        Collision hit = Contact(rock, {Extreme({0, 0, 1})}, -car().transform()->forward(), Vector3::zero());
        car().OnCollisionEnter(hit);  // a crash too slow to dent frees the hinges
        Ref<ConfigurableJoint> door = car().detachableJoints[0].joint;
        Rigidbody& panel = *door->GetComponent<Rigidbody>();
        Transform& t = *car().transform();
        for (int step = 0; step < 20; ++step) {
            panel.AddForce(t.forward() * c.force);
            panel.AddTorque(t.forward() * c.torque);
            h.FixedSteps(1);
            if (!door) break;
        }
        EXPECT_EQ(!door, c.breaks);
        if (!c.breaks) {
            EXPECT_GT(std::max(door->currentForce().magnitude(), door->currentTorque().magnitude()), 0.7f * s)
                << "the load reached the joint";
        }
    }
}

TEST_F(CrashDamageTest, EveryPanelHoldsThroughAFullShot) {
    // The pull, the launch, the boost, the kicker, the landing on the deck and the finish with its
    // drag ramp, on to the end of the success sequence: no panel comes off, none is dragged out of
    // place, and no joint comes near its strength. (The pickup, the heaviest car, comes down on the
    // deck hard enough to sink into it for a step.)
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(OpenLevel(0, 0, index)) << h.lastError();
        C_CarController& c = car();
        std::vector<Vector3> hung;
        for (auto& part : c.detachableJoints)
            hung.push_back(c.transform()->InverseTransformPoint(part.joint->transform()->position()));
        auto placed = [&](const char* when) {
            for (size_t i = 0; i < c.detachableJoints.size(); ++i) {
                auto& part = c.detachableJoints[i];
                ASSERT_TRUE(part.joint) << "panel " << i << " came off " << when;
                Vector3 now = c.transform()->InverseTransformPoint(part.joint->transform()->position());
                EXPECT_LT((now - hung[i]).magnitude(), 0.05f)
                    << part.joint->gameObject()->name << " " << when;
            }
        };
        Shoot();
        float airborne = 0.0f, peak = 0.0f;
        bool landed = false;
        for (int frame = 0; frame < 60 * 30 && !gm().successSequenceEnded(); ++frame) {
            h.Frame();
            bool grounded = false;
            for (auto& w : c.wheels) grounded |= w.wheelCollider->isGrounded();
            if (!grounded) airborne += 1.0f / 60.0f;
            if (!landed && grounded && airborne > 0.5f && c.transform()->position().x < -104) {
                landed = true;
                placed("by the landing");
            }
            if (grounded) airborne = 0.0f;
            for (auto& part : c.detachableJoints) {
                ASSERT_TRUE(part.joint) << "a panel came off " << frame << " frames after the release";
                peak = std::max(peak, part.joint->currentForce().magnitude());
            }
        }
        ASSERT_TRUE(landed) << "the car lands on the deck";
        ASSERT_TRUE(gm().successSequenceEnded());
        EXPECT_GT(c.rigid->drag, 1.5f) << "the finish's drag ramp ran";
        placed("by the end of the success sequence");
        EXPECT_LT(peak, 0.7f * 25000.0f);
        EXPECT_FALSE(c.isCrashed);
    }
}

TEST_F(CrashDamageTest, AHardCrashDentsTheNoseAndTearsAPanelOff) {
    // Into a rock on the lane at full speed (about 38 units/s).
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(OpenLevel(0, 0, index)) << h.lastError();
        GameObject* rock = Block("obstacle", {-40, 1.5f, 0}, {1, 3, 12}, 10);
        h.ClearLog();
        const std::vector<Vector3> before = Body().mesh()->vertices;
        Shoot();
        for (int frame = 0; frame < 60 * 4 && !car().isCrashed; ++frame) h.Frame();
        ASSERT_TRUE(car().isCrashed);
        EXPECT_EQ(car().crashScore, 10);
        EXPECT_TRUE(rock->GetComponent<C_Obstable>()->isCrashed);
        h.RunSeconds(1.0f);
        EXPECT_EQ(h.CountLogged("Crashed"), 1);
        // The nose took the dent; the tail is as it was.
        const auto& now = Body().mesh()->vertices;
        float nose = 0.0f, tail = 0.0f;
        for (size_t i = 0; i < before.size(); ++i) {
            float& part = before[i].z > 0.5f ? nose : tail;
            part = std::max(part, (now[i] - before[i]).magnitude());
        }
        EXPECT_GT(nose, 0.1f);
        EXPECT_EQ(tail, 0.0f);
        int off = 0;
        for (auto& part : car().detachableJoints) off += !part.joint;
        EXPECT_GE(off, 1) << "a door or the bonnet tears off";
        h.RunSeconds(1.1f);
        EXPECT_TRUE(gm().failPopup->activeSelf());
    }
}

TEST_F(CrashDamageTest, AWreckingBallDentsAParkedCarWhereItHits) {
    // The scene of the before-and-after pictures: a car alone, a block on a pendulum swinging into
    // its right side at about 11 units/s. Without a level the car says once that it neither aims nor
    // ends its shot, and the crash still dents it.
    ASSERT_TRUE(h.OpenSceneFile("tests/game/vehicle/data/wrecking-ball.scene.json")) << h.lastError();
    C_CarController& c = *GameObject::Find("Hatchback")->GetComponent<C_CarController>();
    const std::vector<Vector3> before = c.deformableMeshFilters[0]->mesh()->vertices;
    h.RunSeconds(4.0f);
    EXPECT_EQ(h.CountLogged("Crashed"), 1);
    EXPECT_EQ(h.CountLogged("no GameManager in the scene"), 1);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    const auto& now = c.deformableMeshFilters[0]->mesh()->vertices;
    float right = 0.0f, left = 0.0f;
    for (size_t i = 0; i < before.size(); ++i) {
        float& side = before[i].x > 0 ? right : left;
        side = std::max(side, (now[i] - before[i]).magnitude());
    }
    EXPECT_GT(right, 0.1f) << "the right side is pushed in";
    EXPECT_EQ(left, 0.0f);
}

}  // namespace

namespace {

class MeshlessCarTest : public test::GameSceneTest {};

TEST_F(MeshlessCarTest, AFilterWithoutAMeshTakesNoDentsAndIsSaidOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> meshless;
        const char* line;
    };
    const Case cases[] = {
        {"body", {"Body"}, ": deformableMeshFilters: Body has no mesh and takes no dents"},
        {"body and bonnet",
         {"Body", "Bonnet"},
         ": deformableMeshFilters: Body, Bonnet have no mesh and take no dents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenLevel(0, 0, 2)) << h.lastError();
        GameObject* pickup = GameManager::instance->cars[2].Get();
        for (const std::string& name : c.meshless)
            pickup->transform()->Find(name)->GetComponent<MeshFilter>()->sharedMesh = nullptr;
        h.ClearLog();
        GameObject* copy = Instantiate(pickup, Vector3(0, 0, 40), Quaternion::identity());
        ASSERT_TRUE(copy);
        ASSERT_EQ(h.Lines(LogLevel::Warning).size(), 1u) << h.LogText();
        EXPECT_EQ(h.Lines(LogLevel::Warning)[0], copy->name + c.line);
        EXPECT_TRUE(h.Errors().empty()) << h.LogText();

        // A crash right on its door dents the door and passes over what has no mesh.
        C_CarController& car = *copy->GetComponent<C_CarController>();
        MeshFilter* door = copy->transform()->Find("DoorR")->GetComponent<MeshFilter>();
        const std::vector<Vector3> before = door->mesh()->vertices;
        GameObject* wall = GameObject::Create("Wall");
        wall->tag = "wall";
        wall->AddComponent<BoxCollider>();
        Collision hit;
        hit.gameObject = wall;
        hit.collider = wall->GetComponent<Collider>();
        hit.relativeVelocity = -copy->transform()->right() * 12.0f;
        hit.contacts.push_back({door->transform()->TransformPoint(before[0]), -copy->transform()->right()});
        car.OnCollisionEnter(hit);
        EXPECT_NE(door->mesh()->vertices, before);
        h.Frames(3);
        EXPECT_EQ(h.Lines(LogLevel::Warning).size(), 1u) << h.LogText();
        EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    }
}

}  // namespace
