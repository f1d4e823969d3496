// A full straight pull on the first level flies the same whatever the speed of the drag before the
// release: a player pulls for a fraction of a second or for several and lets go at once, or holds the
// knob still first; the flight depends on the pull, never on how fast the knob was moving.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/WheelCollider.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

// The landing deck of the test course starts here (world x; the course runs towards -x).
constexpr float kDeckNear = -104.0f;

class PullSpeedTest : public test::GameSceneTest {
protected:
    struct Flight {
        bool opened = false;  ///< the level opened and its intro was confirmed
        bool won = false;
        std::optional<Vector3> landing;
    };

    /// Presses the knob, drags it straight down 150 units in `dragFrames` moves a frame apart, holds
    /// it still for `holdFrames`, lets go and watches the shot for 12 s.
    Flight Shoot(int dragFrames, int holdFrames) {
        Flight f;
        if (!OpenLevel(0, 0, 0) || !PassIntro()) return f;
        f.opened = true;
        auto* probe = GameObject::Create("LandingProbe")->AddComponent<test::LandingProbe>();
        const Vector3 rest = KnobRest();
        Vector2 at = Screen::UnitsToPixels({rest.x, rest.y});
        h.PointerDown(at.x, at.y);
        h.Frame();
        for (int i = 1; i <= dragFrames; ++i) {
            at = Screen::UnitsToPixels({rest.x, rest.y - 150.0f * i / dragFrames});
            h.PointerMove(at.x, at.y);
            h.Frame();
        }
        h.Frames(holdFrames);
        h.PointerUp(at.x, at.y);
        // The finish is reached before the car comes down on the deck: the whole 12 s are watched.
        for (int frame = 0; frame < 12 * 60; ++frame) {
            h.Frame();
            f.won = f.won || gm().suces;
        }
        f.landing = probe->landing;
        return f;
    }
};

TEST_F(PullSpeedTest, AFullPullLandsOnTheDeckWhateverTheDragSpeed) {
    struct Case {
        int dragFrames, holdFrames;
    };
    // Released at once after a sixth of a second up to a second and a half of dragging, and after a
    // quick drag held still for half a second (the shot `play` makes).
    const Case cases[] = {{10, 0}, {30, 0}, {60, 0}, {90, 0}, {10, 30}};
    std::optional<Vector3> first;
    for (const Case& c : cases) {
        SCOPED_TRACE("drag " + std::to_string(c.dragFrames) + " frames, hold " +
                     std::to_string(c.holdFrames));
        Flight f = Shoot(c.dragFrames, c.holdFrames);
        ASSERT_TRUE(f.opened) << h.lastError();
        EXPECT_EQ(Joystick::svalue, 150.0f);
        EXPECT_EQ(gm().launchSpeed, 60.0f);
        EXPECT_TRUE(f.won) << "the full pull reaches the finish";
        ASSERT_TRUE(f.landing) << "the car never came down";
        EXPECT_LT(f.landing->x, kDeckNear) << "it comes down on the deck, not short of it";
        if (!first) first = f.landing;
        EXPECT_NEAR(f.landing->x, first->x, 0.5f) << "and where every other such pull comes down";
        EXPECT_NEAR(f.landing->z, first->z, 0.1f);
    }
}

}  // namespace
