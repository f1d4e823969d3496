// Helpers for tests of the game's own components: the game's types registered, the gameplay scene
// opened on a level pick, and the stretch joystick driven through real pointer events.
//
//   class JoystickTest : public sling::test::GameSceneTest {};
//   TEST_F(JoystickTest, PullSetsThePower) {
//       ASSERT_TRUE(OpenLevel(0, 3, 0));
//       Pull(0, 150);
//       EXPECT_EQ(Joystick::svalue, 150.0f);
//   }
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "support/Harness.h"

class GameManager;

namespace sling {
class Collider;
}

namespace sling::test {

/// Meets the level's intro as a player does: frames of 1/60 s until the instruction panel's confirm
/// button can be pressed after the fly-over, then the press and one frame; false when none came
/// within 10 s.
bool PassIntro(Harness& h);

class GameSceneTest : public HarnessTest {
protected:
    explicit GameSceneTest(HarnessOptions options = {});

    /// Writes the keys a level pick writes (mode, "CurrentLevel", "Quest"/"NewLevel" of the mode,
    /// "tutorial" 0, "GameRestarted_" 0, "selectedCar") and opens the gameplay scene.
    bool OpenLevel(int mode, int level, int car);
    /// The knob's rest, in screen units.
    Vector3 KnobRest() const;
    /// Presses the knob, drags it over ten frames to (x, -down) from its rest and holds it there
    /// (the pointer stays down). A visit whose intro has not been confirmed yet meets it first
    /// (PassIntro), as a player does, unless `meetIntro` is cleared.
    void Pull(float x, float down);
    /// Lets go where the last pull ended and runs one frame.
    void Release();
    /// PassIntro(h) on this fixture's harness.
    bool PassIntro();
    /// A whole shot as a player makes it: the pull, half a second held still, the release.
    void Shoot(float x, float down);
    /// The live level controller (the test fails at once when there is none).
    GameManager& gm();
    /// A new trigger volume with a tag, for a car to enter.
    Collider& TriggerVolume(const char* tag);
    /// The collider of the car in play, tagged "Player".
    Collider& CarCollider();
    /// Steps until `seconds` of game time have passed.
    void Run(float seconds) { h.RunSeconds(seconds); }

    /// Pull passes an unconfirmed intro first.
    bool meetIntro = true;

private:
    Vector2 last_;
};

/// Where the car first comes down after a quarter of a second with no wheel on the ground, as `play`
/// measures it; `launched` once the launch step has run.
class LandingProbe final : public ScriptBehaviour {
    SLING_TYPE(LandingProbe, ScriptBehaviour)
public:
    std::optional<Vector3> landing;
    bool launched = false;

    void FixedUpdate() override;

private:
    float airborne_ = 0.0f;
};

}  // namespace sling::test
