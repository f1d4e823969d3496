// The same shot in a window as headless: a full pull on the first level, played through the window
// loop's stepping (Runtime::RunShownFrame) at display rates of 30, 50, 60 and 144 Hz, with the pointer
// events arriving as a window delivers them (before the shown frame in which they happen), lands where
// the headless run lands: on the landing deck.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/core/RuntimeStepper.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/WheelCollider.h"
#include "game/GameTypes.h"
#include "game/level/Joystick.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"
#include "support/Harness.h"

using namespace sling;

namespace {

// The landing deck of the test course (world x; the course runs towards -x), and where `play` puts a
// full pull on the first level (its e2e figure, x = -124.7).
constexpr double kDeckNear = -104, kDeckFar = -200;
constexpr double kPlayLanding = -124.7;

/// A pointer event and the real time at which the player makes it.
struct Timed {
    double at;
    InputEventType type;
    Vector2 units;
};

/// One run of the shot on a fresh runtime and store; `shown` steps one shown frame (or headless frame).
class ShotRun {
public:
    ShotRun() : h(test::InMemoryPrefs()) { RegisterGameTypes(); }

    bool Open() {
        Prefs::SetInt(Keys::mode, 0);
        Prefs::SetInt(Keys::CurrentLevel, 0);
        Prefs::SetInt(Keys::Quest(0), 0);
        Prefs::SetInt(Keys::NewLevel(0), 0);
        Prefs::SetInt(Keys::tutorial, 0);
        Prefs::SetInt(Keys::GameRestarted_, 0);
        Prefs::SetInt(Keys::selectedCar, 0);
        if (!h.OpenSceneFile("scenes/mainscene.scene.json") || !Joystick::instance) return false;
        if (!test::PassIntro(h)) return false;  // the intro and its instructions come first
        probe_ = GameObject::Create("LandingProbe")->AddComponent<test::LandingProbe>();
        // `play`'s timeline in real seconds from the confirmed instructions: the press after the first frame,
        // ten drag moves a frame apart, half a second's hold, the release.
        const Vector3 rest = Joystick::instance->m_StartPos;
        const double f = 1.0 / 60.0;
        events_ = {{1 * f, InputEventType::PointerDown, {rest.x, rest.y}}};
        for (int i = 1; i <= 10; ++i)
            events_.push_back(
                {(1 + i) * f, InputEventType::PointerMove, {rest.x, rest.y - 150.0f * i / 10.0f}});
        events_.push_back({42 * f, InputEventType::PointerUp, {rest.x, rest.y - 150.0f}});
        return true;
    }

    /// The headless run: frames of 1/60 s, each event before the frame it falls in.
    std::optional<Vector3> Headless(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0));
        for (int f = 0; f < frames; ++f) {
            PushDue(f / 60.0);
            h.Frame(FrameStepper::kFrameSeconds);
        }
        return probe_->landing;
    }

    /// A window at `hz`: each shown frame gets the events the player made since the last one, then
    /// the window loop's stepping for 1/hz s of real time. `gameFrames` counts the game frames run.
    std::optional<Vector3> Windowed(int hz, double seconds, long long& gameFrames) {
        const long long before = Time::frameCount();
        const int shown = static_cast<int>(std::lround(seconds * hz));
        for (int k = 0; k < shown; ++k) {
            PushDue(static_cast<double>(k) / hz);
            h.rt().RunShownFrame(1.0 / hz);
        }
        gameFrames = Time::frameCount() - before;
        return probe_->landing;
    }

    test::Harness h;

private:
    void PushDue(double now) {
        while (next_ < events_.size() && events_[next_].at <= now + 1e-9) {
            const Timed& e = events_[next_++];
            InputEvent ev;
            ev.type = e.type;
            const Vector2 px = Screen::UnitsToPixels(e.units);
            ev.x = px.x;
            ev.y = px.y;
            h.Push(ev);
        }
    }

    test::LandingProbe* probe_ = nullptr;
    std::vector<Timed> events_;
    size_t next_ = 0;
};

class WindowSteppingTest : public ::testing::TestWithParam<int> {};

TEST_P(WindowSteppingTest, LandsWhereTheHeadlessRunLands) {
    const int hz = GetParam();
    constexpr double kSeconds = 12.0;
    std::optional<Vector3> headless;
    {
        ShotRun run;
        ASSERT_TRUE(run.Open()) << run.h.lastError();
        headless = run.Headless(kSeconds);
        ASSERT_TRUE(headless) << "the headless shot never landed";
        EXPECT_NEAR(headless->x, kPlayLanding, 1.0);
    }
    ShotRun run;
    ASSERT_TRUE(run.Open()) << run.h.lastError();
    long long gameFrames = 0;
    std::optional<Vector3> windowed = run.Windowed(hz, kSeconds, gameFrames);
    ASSERT_TRUE(windowed) << hz << " Hz: the shot never landed";
    // Every game frame real time called for, and no more: 60 a second at every display rate.
    EXPECT_NEAR(static_cast<double>(gameFrames), kSeconds * 60.0, 1.0) << hz << " Hz";
    EXPECT_NEAR(windowed->x, headless->x, 0.01) << hz << " Hz";
    EXPECT_NEAR(windowed->z, headless->z, 0.01) << hz << " Hz";
    EXPECT_LT(windowed->x, kDeckNear);
    EXPECT_GT(windowed->x, kDeckFar);
}

INSTANTIATE_TEST_SUITE_P(DisplayRates, WindowSteppingTest, ::testing::Values(30, 50, 60, 144),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::to_string(p.param) + "Hz";
                         });

}  // namespace
