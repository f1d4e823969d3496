// The route marker's four control points read from a scene and the curve through them, and the
// force tool: it pushes the body under the pointer only while "Fire1" is held and only within 50
// units, away from itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/props/InvisibleForceGun.h"
#include "game/props/Route.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class RouteTest : public test::GameSceneTest {};

TEST_F(RouteTest, HoldsItsFourControlPointsInOrderAndTheCurveThroughThem) {
    // Control points are given as paths from the scene's root, so "Short" can borrow three of the
    // first route's children while it stands elsewhere itself.
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [
      {"name": "Route", "transform": {"position": [100, 0, 0]},
       "components": [{"type": "Route", "controlPoints": ["Route/P0", "Route/P1", "Route/P2", "Route/P3"]}],
       "children": [
        {"name": "P0", "transform": {"position": [0, 0, 0]}},
        {"name": "P1", "transform": {"position": [0, 10, 0]}},
        {"name": "P2", "transform": {"position": [-20, 10, 0]}},
        {"name": "P3", "transform": {"position": [-20, 0, 8]}}]},
      {"name": "Short", "transform": {"position": [5, 6, 7]},
       "components": [{"type": "Route", "controlPoints": ["Route/P0", "Route/P1", "Route/P2"]}]}]})"))
        << h.lastError();
    Route* route = GameObject::Find("Route")->GetComponent<Route>();
    ASSERT_EQ(route->controlPoints.size(), 4u);
    // World positions: each child's local position plus the parent's (100, 0, 0), so P2 at local x
    // -20 stands at 80.
    const Vector3 p[4] = {{100, 0, 0}, {100, 10, 0}, {80, 10, 0}, {80, 0, 8}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(route->controlPoints[i]) << i;
        EXPECT_EQ(route->controlPoints[i]->gameObject()->name, "P" + std::to_string(i));
        EXPECT_EQ(route->controlPoints[i]->position(), p[i]);
    }
    EXPECT_TRUE(route->complete());
    EXPECT_EQ(route->GetPoint(0.0f), p[0]);
    EXPECT_EQ(route->GetPoint(1.0f), p[3]);
    // A cubic Bezier at t = 0.5 weighs its points 1/8, 3/8, 3/8 and 1/8, which gives (90, 7.5, 1)
    // here.
    const Vector3 middle = (p[0] + p[1] * 3.0f + p[2] * 3.0f + p[3]) / 8.0f;
    EXPECT_LT(Vector3::Distance(route->GetPoint(0.5f), middle), 1e-4f);
    // Eight segments need nine points, both ends included; the last one evaluated stays in
    // gizmosPosition.
    const std::vector<Vector3> line = route->Preview(8);
    ASSERT_EQ(line.size(), 9u);
    EXPECT_EQ(line.front(), p[0]);
    EXPECT_EQ(route->gizmosPosition, p[3]);

    // Three points make no curve: the preview stays on the marker itself.
    Route* shortRoute = GameObject::Find("Short")->GetComponent<Route>();
    EXPECT_FALSE(shortRoute->complete());
    EXPECT_EQ(shortRoute->GetPoint(0.5f), Vector3(5, 6, 7));
}

class ForceGunTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        h.NewScene();
        GameObject* eye = GameObject::Create("Eye");
        eye->AddComponent<Camera>();
        // Added after the camera, because the tool looks for one on its own object as it is
        // created.
        gun = eye->AddComponent<InvisibleForceGun>();
        h.PointerMove(640, 360);  // the middle of the 1280 x 720 screen: straight ahead
        h.FixedSteps(1);
    }
    InvisibleForceGun* gun = nullptr;
};

TEST_F(ForceGunTest, PushesTheBodyUnderThePointerAwayFromItselfWhileFire1IsHeld) {
    ASSERT_TRUE(gun->cam) << "the camera on its own object, found when created";
    struct Case {
        const char* label;
        Vector3 position, size;
        bool body, held;
        // Zero doubles as the mark for "must not move"; other values are unit vectors, compared
        // with the normalized velocity.
        Vector3 push;  ///< expected velocity direction after one step; zero: untouched
    };
    // Reach is measured to the surface hit, not to the centre: a unit box centred at 50 has its
    // near face at 49.5 and is pushed, one at 51 has it at 50.5 and is not. The sideways box is 8
    // wide around x = 3, so it spans -1 to 7 and still meets the ray at x = 0, yet its push points
    // along (3, 0, 10).
    const Case cases[] = {
        {"button up", {0, 0, 10}, {1, 1, 1}, true, false, {0, 0, 0}},
        {"held, 10 ahead", {0, 0, 10}, {1, 1, 1}, true, true, {0, 0, 1}},
        {"held, the face 49.5 ahead", {0, 0, 50}, {1, 1, 1}, true, true, {0, 0, 1}},
        {"held, beyond 50", {0, 0, 51}, {1, 1, 1}, true, true, {0, 0, 0}},
        {"held, a body off to the side: away from the tool, not along the ray",
         {3, 0, 10},
         {8, 1, 1},
         true,
         true,
         Vector3(3, 0, 10).normalized()},
        {"held, no body", {0, 0, 10}, {1, 1, 1}, false, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* target = GameObject::Create("Target");
        target->transform()->SetPosition(c.position);
        target->AddComponent<BoxCollider>()->size = c.size;
        Rigidbody* body = nullptr;
        if (c.body) {
            body = target->AddComponent<Rigidbody>();
            // Without gravity the tool is the only source of velocity, so an untouched body can be
            // compared with exact zero.
            body->useGravity = false;
        }
        if (c.held) h.KeyDown(static_cast<int>(KeyCode::LeftControl));
        h.FixedSteps(1);
        // The case without a body has no velocity to read; it only shows that the step copes with
        // a bare collider.
        if (body) {
            const Vector3 v = body->velocity();
            if (c.push == Vector3::zero()) {
                EXPECT_EQ(v, Vector3::zero());
            } else {
                // 900 N on 1 kg for one 0.02 s step.
                EXPECT_NEAR(v.magnitude(), 900.0f * 0.02f, 1e-2f);
                EXPECT_LT(Vector3::Distance(v.normalized(), c.push), 1e-4f);
            }
        }
        // Released and stepped once more, so that the next case starts with the button up.
        if (c.held) h.KeyUp(static_cast<int>(KeyCode::LeftControl));
        h.FixedSteps(1);
        // Removed at once, since a target left at 10 would stop the ray before it reached the next
        // one at 50.
        DestroyImmediate(target);
    }
}

}  // namespace
