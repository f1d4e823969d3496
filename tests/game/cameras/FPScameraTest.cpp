// The first-person walk camera: it takes the view and locks the pointer, turns with the mouse (no end
// stop on the pitch), walks at 3 and runs at 6 units per second, jumps only from the ground, dips the
// camera once on landing, and frees the pointer on Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/cameras/FPScamera.h"
#include "support/GameScene.h"

using namespace sling;
using Quillmark::AssetMap::FPScamera;

namespace {

constexpr float kEye = 1.6f;  // the camera's height on the body

class FPScameraTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        h.NewScene();
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
        // The body's position is at its feet.
        GameObject* body = GameObject::Create("Walker");
        body->transform()->SetPosition({0, 0.1f, 0});
        auto* capsule = body->AddComponent<CharacterController>();
        capsule->height = 1.8f;
        capsule->radius = 0.4f;
        capsule->center = {0, 0.9f, 0};
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->SetParent(body->transform(), false);
        eye->transform()->SetLocalPosition({0, kEye, 0});
        eye->AddComponent<Camera>();
        compass = GameObject::Create("Compass");
        compass->transform()->SetParent(body->transform(), false);
        // The pointer rests in the middle of the screen before the walker looks at it.
        h.PointerMove(640, 360);
        h.Frame();
        Time::SetTargetFrameRate(30);
        walker = body->AddComponent<FPScamera>();
        walker->mTextOrientation = compass;
        h.RunSeconds(0.5f);  // settles on the ground
    }

    Transform& body() { return *walker->transform(); }
    Transform& eye() { return *walker->mCamera->transform(); }
    void Press(KeyCode key) {
        h.KeyDown(static_cast<int>(key));
        h.Frame();
        h.KeyUp(static_cast<int>(key));
    }

    FPScamera* walker = nullptr;
    GameObject* compass = nullptr;
};

TEST_F(FPScameraTest, TakesTheMainCameraAndTheBodyAndLocksThePointer) {
    EXPECT_EQ(Time::targetFrameRate(), 60);
    ASSERT_TRUE(walker->mCamera);
    EXPECT_EQ(walker->mCamera->gameObject()->name, "Main Camera");
    EXPECT_EQ(walker->mCharacterController.Get(), walker->GetComponent<CharacterController>());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_TRUE(walker->IsGrounded());
    EXPECT_NEAR(body().position().y, 0.0f, 0.1f);

    Press(KeyCode::Escape);
    h.Frame();
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
}

TEST_F(FPScameraTest, WalksAtThreeAndRunsAtSixUnitsPerSecondWithShiftOrFire1) {
    struct Case {
        const char* label;
        KeyCode axis, modifier;
        Vector3 direction;  ///< in the body's frame
        float speed;
    };
    const Case cases[] = {
        {"W walks forward", KeyCode::W, KeyCode::None, {0, 0, 1}, 3.0f},
        {"S walks back", KeyCode::S, KeyCode::None, {0, 0, -1}, 3.0f},
        {"D walks right", KeyCode::D, KeyCode::None, {1, 0, 0}, 3.0f},
        {"Shift runs", KeyCode::W, KeyCode::LeftShift, {0, 0, 1}, 6.0f},
        {"Fire1 runs", KeyCode::W, KeyCode::LeftControl, {0, 0, 1}, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        h.KeyDown(static_cast<int>(c.axis));
        if (c.modifier != KeyCode::None) h.KeyDown(static_cast<int>(c.modifier));
        h.RunSeconds(0.5f);  // the axis eases up to full in a third of a second
        const Vector3 from = body().position();
        const double t0 = Time::time();
        h.RunSeconds(1.0f);
        const Vector3 moved = body().position() - from;
        const float seconds = static_cast<float>(Time::time() - t0);
        const Vector3 want = body().TransformDirection(c.direction) * (c.speed * seconds);
        EXPECT_LT(Vector3::Distance(moved, want), 0.02f * c.speed)
            << "moved " << moved.x << ", " << moved.y << ", " << moved.z;
        h.KeyUp(static_cast<int>(c.axis));
        if (c.modifier != KeyCode::None) h.KeyUp(static_cast<int>(c.modifier));
        h.RunSeconds(0.5f);
    }
}

TEST_F(FPScameraTest, TheMouseTurnsTheBodyAndPitchesTheCameraWithoutAnEndStop) {
    // One fixed step per frame; 100 pixels of pointer motion are 10 units of mouse axis: 10 degrees.
    float x = 640, y = 360;
    for (int i = 0; i < 9; ++i) {
        x += 100;
        h.PointerMove(x, y);
        h.FixedSteps(1);
    }
    EXPECT_LT(Quaternion::Angle(body().rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
    EXPECT_NEAR(compass->transform()->localEulerAngles().z, 90.0f, 0.01f)
        << "the compass follows the heading";

    // Walking follows the heading: forward is now the world's +x.
    h.KeyDown(static_cast<int>(KeyCode::W));
    h.RunSeconds(0.6f);
    h.KeyUp(static_cast<int>(KeyCode::W));
    EXPECT_GT(body().position().x, 0.5f);
    EXPECT_NEAR(body().position().z, 0.0f, 0.01f);

    // Twenty pulls upwards pitch the camera 200 degrees up, over the top and beyond.
    for (int i = 0; i < 20; ++i) {
        y += 100;
        h.PointerMove(x, y);
        h.FixedSteps(1);
    }
    EXPECT_LT(Quaternion::Angle(eye().localRotation(), Quaternion::AngleAxis(-200.0f, Vector3::right())),
              0.05f);
}

TEST_F(FPScameraTest, JumpsOnlyFromTheGround) {
    Press(KeyCode::Space);
    float peak = 0.0f;
    bool pressedInTheAir = false;
    double landedAfter = 0.0;
    const double t0 = Time::time();
    for (int frame = 0; frame < 120; ++frame) {
        const float before = body().position().y;
        h.Frame();
        peak = std::max(peak, body().position().y);
        // A second press on the way down changes nothing.
        if (!pressedInTheAir && body().position().y > 0.5f && body().position().y < before) {
            pressedInTheAir = true;
            Press(KeyCode::Space);
            EXPECT_LT(body().position().y, before) << "still falling";
        }
        if (frame > 5 && landedAfter == 0.0 && walker->mCharacterController->isGrounded())
            landedAfter = Time::time() - t0;
    }
    EXPECT_TRUE(pressedInTheAir);
    // 4.5 units per second up against 9.81 down: about 1.03 high, back down in about 0.92 s.
    EXPECT_NEAR(peak, 4.5f * 4.5f / (2 * 9.81f), 0.08f);
    EXPECT_NEAR(landedAfter, 2 * 4.5 / 9.81, 0.06);
    EXPECT_NEAR(body().position().y, 0.0f, 0.1f) << "and it stays down";
}

TEST_F(FPScameraTest, LandingAfterAJumpDipsTheCameraOnce) {
    Press(KeyCode::Space);
    float lowest = kEye;
    int dips = 0;
    bool dipping = false;
    double dipStart = 0.0, dipEnd = 0.0;
    for (int frame = 0; frame < 150; ++frame) {
        h.Frame();
        const float y = eye().localPosition().y;
        lowest = std::min(lowest, y);
        if (!dipping && y < kEye - 1e-4f) {
            dipping = true;
            ++dips;
            dipStart = Time::time();
        } else if (dipping && y == kEye) {
            dipping = false;
            dipEnd = Time::time();
        }
        EXPECT_EQ(eye().localPosition().x, 0.0f);
        EXPECT_EQ(eye().localPosition().z, 0.0f);
    }
    EXPECT_EQ(dips, 1);
    EXPECT_FALSE(dipping) << "the camera is back where it was";
    // Down by up to 0.2 (frames sample the cosine near its bottom), back within one cycle.
    EXPECT_GE(lowest, kEye - 0.2f - 1e-4f);
    EXPECT_LT(lowest, kEye - 0.18f);
    EXPECT_LE(dipEnd - dipStart, 2 * 3.14159265 / 40 + 2.0 / 60);
    EXPECT_EQ(eye().localPosition().y, kEye);
}

}  // namespace
