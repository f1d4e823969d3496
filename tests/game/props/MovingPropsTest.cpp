// The moving props: the traffic car's direction rules (two exact marks on x while it moves along z,
// and its "ball" markers), the prop car's wheels and push, and the two spinners, one of them turning
// a line of coins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LevelPickups.h"
#include "game/props/MovingProps.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class MovingPropsTest : public test::GameSceneTest {
protected:
    void SetUp() override { h.NewScene(); }

    /// A traffic car: a kinematic body with a trigger box, under a parent turned 90 degrees (so its
    /// own z is the world's x) and standing at (5, 0, 0) of it.
    carmovement* TrafficCar(int pos) {
        GameObject* street = GameObject::Create("Street");
        street->transform()->SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(0, 90, 0));
        GameObject* car = GameObject::Create("Traffic");
        car->transform()->SetParent(street->transform(), false);
        car->transform()->SetLocalPosition({5, 0, 0});
        car->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* box = car->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 1, 2};
        auto* c = car->AddComponent<carmovement>();
        c->pos = pos;
        return c;
    }

    /// A "ball" marker across the street at local z of the street: a trigger volume, so that the
    /// player's car drives through it.
    static void Marker(float z) {
        GameObject* m = GameObject::Create("Marker");
        m->tag = "ball";
        m->transform()->SetParent(GameObject::Find("Street")->transform(), false);
        m->transform()->SetLocalPosition({5, 0, z});
        auto* box = m->AddComponent<BoxCollider>();
        box->size = {3, 3, 0.5f};
        box->isTrigger = true;
    }
};

TEST_F(MovingPropsTest, TheTrafficCarsDirectionFollowsExactMarksOnXWhileItMovesAlongZ) {
    struct Case {
        const char* label;
        int pos;
        float xOffset;  ///< put onto x (from the start) after the first frame
        bool m1Before;  ///< m1 set by hand before the moved frames
        float dz;       ///< local z travel over the next 10 frames
    };
    const Case cases[] = {
        {"pos 0: both marks hold, always towards +z", 0, 0.0f, false, 2.0f},
        {"pos 3: neither mark, so the start's -z", 3, 0.0f, false, -2.0f},
        {"pos 3 pushed onto the + mark", 3, 3.0f, false, 2.0f},
        {"pos 3 pushed onto the - mark", 3, -3.0f, true, -2.0f},
        {"pos 3 just off the + mark: the test is exact", 3, 3.001f, true, 2.0f},
        {"pos 3 just off the - mark", 3, -3.001f, false, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        h.rt().UnloadAllScenes();
        h.NewScene();
        carmovement* car = TrafficCar(c.pos);
        h.Frame();
        Transform* t = car->transform();
        EXPECT_EQ(car->curentposition, Vector3(5, 0, 0)) << "its local position at start";
        Vector3 p = t->localPosition();
        p.x += c.xOffset;
        t->SetLocalPosition(p);
        car->m1 = c.m1Before;
        const Vector3 world = t->position();
        h.Frames(10);
        const Vector3 moved = t->localPosition() - p;
        EXPECT_NEAR(moved.z, c.dz, 1e-4f);
        EXPECT_EQ(moved.x, 0.0f) << "it never moves along x itself";
        EXPECT_EQ(car->m1, c.dz > 0);
        // Along the street's z, which is the world's x here.
        EXPECT_NEAR((t->position() - world).x, c.dz, 1e-4f);
    }
}

TEST_F(MovingPropsTest, TheTrafficCarTurnsAboutAtEachBallMarker) {
    carmovement* car = TrafficCar(3);
    Marker(-4.0f);
    Marker(4.0f);
    Transform* t = car->transform();
    std::vector<float> turnsAt;
    std::vector<float> headings;
    float last = t->localPosition().z, lastStep = 0.0f;
    float lowest = last, highest = last;
    for (int frame = 0; frame < 300; ++frame) {
        h.Frame();
        const float z = t->localPosition().z;
        const float step = z - last;
        if (lastStep != 0.0f && (step > 0) != (lastStep > 0)) {
            turnsAt.push_back(last);
            headings.push_back(t->localEulerAngles().y);
        }
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        last = z;
        lastStep = step;
    }
    // Starts towards -z, meets the marker at -4, then shuttles between the two.
    ASSERT_GE(turnsAt.size(), 4u);
    EXPECT_LT(turnsAt[0], -2.0f);
    for (size_t i = 0; i < turnsAt.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(turnsAt[i] < 0, i % 2 == 0) << "turned at " << turnsAt[i];
        // Each turn is half a turn of the heading, from 0 to 180 and back.
        EXPECT_NEAR(headings[i], i % 2 == 0 ? 180.0f : 0.0f, 0.01f) << headings[i];
    }
    EXPECT_GT(lowest, -4.0f - 3.0f);
    EXPECT_LT(highest, 4.0f + 3.0f) << "it never gets far past a marker";
}

TEST_F(MovingPropsTest, WithPosZeroTheTrafficCarRunsOnPastItsMarkers) {
    carmovement* car = TrafficCar(0);
    Marker(4.0f);
    h.Frames(80);
    EXPECT_NEAR(car->transform()->localPosition().z, 80 * 0.2f, 1e-3f) << "the marks win every frame";
    EXPECT_NEAR(car->transform()->localEulerAngles().y, 180.0f, 0.01f) << "though the marker turned it";
}

TEST_F(MovingPropsTest, ThePropCarsWheelsRollBackByItsSpeedAndApplyForcePushesItForward) {
    GameObject* car = GameObject::Create("PropCar");
    car->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    auto* body = car->AddComponent<Rigidbody>();
    body->mass = 2.0f;
    body->useGravity = false;
    car->AddComponent<BoxCollider>()->size = {2, 1, 4};
    auto* prop = car->AddComponent<carmovesc>();
    prop->speed = 100;
    const char* names[] = {"FL", "FR", "RR", "RL"};
    const Quaternion mounts[] = {Quaternion::identity(), Quaternion::Euler(0, 180, 0),
                                 Quaternion::Euler(0, 180, 0), Quaternion::identity()};
    std::vector<Transform*> wheels;
    for (int i = 0; i < 4; ++i) {
        GameObject* w = GameObject::Create(names[i]);
        w->transform()->SetParent(car->transform(), false);
        w->transform()->SetLocalRotation(mounts[i]);
        wheels.push_back(w->transform());
    }
    prop->wheelFL = wheels[0];
    prop->wheelFR = wheels[1];
    prop->wheelRR = wheels[2];
    prop->wheelRL = wheels[3];

    h.FixedSteps(1);
    for (size_t i = 0; i < wheels.size(); ++i)
        EXPECT_LT(Quaternion::Angle(wheels[i]->localRotation(), mounts[i]), 1e-3f) << "a car at rest";

    prop->ApplyForce();
    h.FixedSteps(1);
    // 100 N on 2 kg for one step of 0.02 s, along the car's own z (the world's x).
    const Vector3 v = body->velocity();
    EXPECT_NEAR(v.x, 1.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);

    std::vector<Quaternion> before;
    for (Transform* w : wheels) before.push_back(w->localRotation());
    h.FixedSteps(1);
    const float speed = body->velocity().magnitude();
    for (size_t i = 0; i < wheels.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Quaternion want = before[i] * Quaternion::Euler(-speed, 0, 0);
        EXPECT_LT(Quaternion::Angle(wheels[i]->localRotation(), want), 1e-3f) << "about its own x, backwards";
    }

    // A wheel left unset is skipped.
    prop->wheelRL = nullptr;
    h.FixedSteps(1);
}

TEST_F(MovingPropsTest, RotateHasTurnedHalfAboutTheVerticalAfterOnePointEightSeconds) {
    GameObject* g = GameObject::Create("Spinner");
    g->transform()->SetEulerAngles({20, 30, 0});
    auto* r = g->AddComponent<Rotate>();
    h.RunSeconds(1.8f);
    EXPECT_NEAR(r->angle.y, 30.0f + 180.0f, 1e-2f);
    EXPECT_LT(Quaternion::Angle(g->transform()->rotation(), Quaternion::Euler(20, 210, 0)), 0.01f)
        << "its tilt is held";
}

TEST_F(MovingPropsTest, RotateObjectCTurnsALineOfCoinsAboutTheirOwnAxes) {
    // Coins standing on edge (tilted 90 degrees), as a course lays them, each spinning about its
    // own y at the default 5 degrees per second; one with rates of its own.
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [
      {"name": "Coins", "transform": {"position": [0, 2, 0]}, "children": [
        {"name": "C0", "transform": {"position": [0, 0, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "CoinCollection"}, {"type": "RotateObjectC"},
                        {"type": "BoxCollider", "isTrigger": true}]},
        {"name": "C1", "transform": {"position": [-3, 0, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "CoinCollection"}, {"type": "RotateObjectC"},
                        {"type": "BoxCollider", "isTrigger": true}]},
        {"name": "C2", "transform": {"position": [-6, 0, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "CoinCollection"},
                        {"type": "RotateObjectC", "rotateX": 30, "rotateY": 0, "rotateZ": 0},
                        {"type": "BoxCollider", "isTrigger": true}]}]}]})"))
        << h.lastError();
    std::vector<GameObject*> coins;
    for (const char* name : {"C0", "C1", "C2"}) {
        coins.push_back(GameObject::Find(name));
        ASSERT_NE(coins.back(), nullptr) << name;
    }
    h.RunSeconds(2.0f);
    const Vector3 turns[] = {{0, 10, 0}, {0, 10, 0}, {60, 0, 0}};
    for (size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(coins[i]->name);
        EXPECT_EQ(coins[i]->transform()->parent(), nullptr) << "a coin leaves its line at start";
        EXPECT_EQ(coins[i]->transform()->position(), Vector3(-3.0f * static_cast<float>(i), 2, 0));
        const Quaternion want = Quaternion::Euler(90, 0, 0) * Quaternion::Euler(turns[i]);
        EXPECT_LT(Quaternion::Angle(coins[i]->transform()->rotation(), want), 0.01f);
    }
    // About the coin's own y, which lies along the world's z once it stands on edge: the coin spins
    // on the spot like a wheel seen from the front, its own y never leaving that line.
    EXPECT_NEAR(coins[0]->transform()->up().z, 1.0f, 1e-4f);
}

}  // namespace
