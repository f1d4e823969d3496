// The same scene, built twice in one process on a fresh world each time, moves bit for bit alike.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

std::vector<float> RunScene() {
    Harness h;
    h.NewScene();
    MakeGround();
    std::vector<GameObject*> moving;
    for (int i = 0; i < 24; ++i) {
        GameObject* box =
            MakeBox("Box", {(i % 4) * 0.3f - 0.5f, 1.0f + i * 1.05f, (i / 4) * 0.2f}, {1, 1, 1}, 1.0f);
        box->GetComponent<Rigidbody>()->angularDrag = 0.05f;
        moving.push_back(box);
    }
    TestCar car = MakeCar({6, 0.6f, -10});
    for (WheelCollider* w : car.wheels) w->motorTorque = 600.0f;
    moving.push_back(car.root);
    std::vector<float> track;
    for (int step = 0; step < 200; ++step) {
        h.FixedSteps(1);
        for (GameObject* g : moving) {
            const Vector3 p = g->transform()->position();
            const Quaternion r = g->transform()->rotation();
            track.insert(track.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w});
        }
    }
    return track;
}

TEST(PhysicsDeterminism, SameSceneTwiceGivesBitIdenticalTrajectories) {
    const std::vector<float> first = RunScene();
    const std::vector<float> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // And something did move: the stack fell and the car drove.
    EXPECT_NE(first[1], first[first.size() - 25 * 7 + 1]);
}

}  // namespace
}  // namespace sling::test
