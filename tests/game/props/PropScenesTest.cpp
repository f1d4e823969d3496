// The props as the content places them: the props scene opens cleanly and, left to run, each prop
// does its work there (the crate bursts under the falling box, the projectile breaks the wall, the
// taxi turns at its markers, the coins spin about their vertical, clouds fill the sky).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Destructible.h"
#include "game/props/CloudsGenerator.h"
#include "game/props/MovingProps.h"
#include "game/props/Route.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class PropScenesTest : public test::GameSceneTest {};

TEST_F(PropScenesTest, EachPropOfThePropsSceneDoesItsWork) {
    ASSERT_TRUE(h.OpenSceneFile("scenes/props.scene.json")) << h.lastError();
    Ref<GameObject> crate = GameObject::Find("Crate");
    ASSERT_TRUE(crate);
    auto* wall = GameObject::Find("Wall")->GetComponent<Destructible>();
    carmovement* taxi = GameObject::Find("Taxi")->GetComponent<carmovement>();
    GameObject* coin = GameObject::Find("Coin0");
    ASSERT_NE(coin, nullptr);
    const Vector3 face = coin->transform()->right();
    CloudsGenerator* clouds = GameObject::Find("Clouds")->GetComponent<CloudsGenerator>();
    ASSERT_TRUE(clouds->HeightMap) << "the field's own height map";
    EXPECT_GT(clouds->transform()->childCount(), 20);
    EXPECT_TRUE(GameObject::Find("Route")->GetComponent<Route>()->complete());

    float firstHeading = taxi->transform()->localEulerAngles().y;
    bool turned = false;
    for (int frame = 0; frame < 180; ++frame) {
        h.Frame();
        turned = turned || std::fabs(taxi->transform()->localEulerAngles().y - firstHeading) > 90.0f;
    }
    EXPECT_FALSE(crate) << "burst under the falling box and gone";
    EXPECT_TRUE(wall->broken()) << "the projectile fell onto it fast enough";
    EXPECT_TRUE(h.Logged("HIt"));
    EXPECT_TRUE(turned) << "the taxi met a marker";
    // 90 degrees a second about its own vertical for 3 s: its face has turned 270 degrees.
    EXPECT_NEAR(Vector3::Angle(face, coin->transform()->right()), 90.0f, 1.0f);
    EXPECT_NEAR(coin->transform()->up().y, 1.0f, 1e-4f);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

}  // namespace
