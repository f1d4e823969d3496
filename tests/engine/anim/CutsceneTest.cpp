// The intro cutscene's contract: it plays from the start whenever its object is activated, in
// scaled time, moves the cutscene camera and switches objects on and off, stops when its object is
// deactivated (then nothing is called), and at its end fires its scene-bound call exactly once.
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

using test::AnimProbe;

// Poses of the three camera keys, which the fixture places at 0, 1 and 2 seconds. The tests
// compare the camera with these same arrays, so a changed entry moves both the track and the
// expected result.
const Vector3 kPos[] = {{0, 10, -20}, {10, 5, -10}, {0, 2, 0}};  // a sharp turn at the middle key
const Vector3 kRot[] = {{20, 0, 0}, {10, 45, 0}, {0, 90, 0}};

float Distance(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b);
}

// Builds a two-second cutscene that each test starts by activating the timeline object. The player
// then drives the camera and calls into the probe, whose sounds and pings record what was fired.
// Tests that need more tracks append them before activation.
class CutsceneTest : public test::HarnessTest {
protected:
    CutsceneTest() {
        h.NewScene();
        camera = GameObject::Create("CutsceneCamera");
        camera->SetActive(false);
        manager = GameObject::Create("GameManager")->AddComponent<AnimProbe>();
        timeline = GameObject::Create("Timeline");
        // Switched off before the player is added, so playback cannot begin while the tracks are
        // still being filled in.
        timeline->SetActive(false);
        player = timeline->AddComponent<CutscenePlayer>();

        CutsceneTransformTrack move;
        move.target = camera->transform();
        // The index doubles as the key's time in seconds, so the last key lies at 2 s.
        for (int i = 0; i < 3; ++i) move.keys.push_back({float(i), kPos[i], Quaternion::Euler(kRot[i])});
        player->transformTracks.push_back(move);
        CutsceneActivationTrack show;
        show.target = camera;
        // This range ends together with the last key, so the camera object is still inside it when
        // playback finishes.
        show.ranges = {{0, 2}};
        player->activationTracks.push_back(show);
        CutsceneSignal halfway;
        halfway.time = 1.0f;
        halfway.calls.AddPersistentCall(manager, "PlaySound", 5);
        player->signals.push_back(std::move(halfway));
        // Bound to the game object, whereas the signal above is bound to the component itself.
        // Both calls end up in the same probe.
        player->onFinished.AddPersistentCall(manager->gameObject(), "Ping");  // the instruction panel's call
    }

    /// Frames of a quarter second (exact in binary, so key times are hit exactly).
    void Quarters(int n) {
        for (int i = 0; i < n; ++i) h.Frame(0.25f);
    }
    Vector3 CameraPos() const { return camera->transform()->position(); }

    GameObject* camera;
    GameObject* timeline;
    AnimProbe* manager;
    CutscenePlayer* player;
};

TEST_F(CutsceneTest, PlaysWhenActivatedDrivesTheCameraAndFiresTheEndOnce) {
    EXPECT_FLOAT_EQ(player->Duration(), 2.0f) << "the end of the last track";
    Quarters(4);
    EXPECT_FALSE(player->isPlaying()) << "an inactive cutscene waits";
    EXPECT_FALSE(camera->activeSelf());
    // Still the origin and not the first key, so the waiting player has not even posed the camera.
    EXPECT_EQ(CameraPos(), Vector3::zero());

    timeline->SetActive(true);
    // Checked before any frame runs: activation itself starts playback.
    EXPECT_TRUE(player->isPlaying());
    Quarters(1);
    EXPECT_TRUE(camera->activeSelf()) << "the activation track shows the camera";
    EXPECT_FLOAT_EQ(player->time(), 0.25f);
    // One quarter plus three makes 1.0 s, exactly the time of the middle key and of the signal.
    Quarters(3);
    EXPECT_LT(Distance(CameraPos(), kPos[1]), 1e-4f) << "on the key at 1 s";
    EXPECT_LT(Quaternion::Angle(camera->transform()->rotation(), Quaternion::Euler(kRot[1])), 0.05f);
    EXPECT_EQ(manager->sounds, std::vector<int>({5})) << "the signal at 1 s";
    EXPECT_EQ(manager->pings, 0);

    Quarters(4);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(manager->pings, 1);
    EXPECT_LT(Distance(CameraPos(), kPos[2]), 1e-4f) << "the last key is held";
    EXPECT_TRUE(camera->activeSelf()) << "a range that runs to the end leaves its object on";
    // Two more seconds, as long as the whole cutscene, would expose a loop or a repeated end call.
    Quarters(8);
    EXPECT_EQ(manager->pings, 1) << "fired exactly once";
    EXPECT_EQ(manager->sounds.size(), 1u);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(CutsceneTest, DeactivatingStopsItWithoutTheEndBinding) {
    timeline->SetActive(true);
    // Stops at 0.5 s, ahead of the signal at 1 s, which is why no sound at all may be recorded
    // below.
    Quarters(2);
    const Vector3 stoppedAt = CameraPos();
    timeline->SetActive(false);  // the skip button
    EXPECT_FALSE(player->isPlaying());
    // Three seconds would carry a cutscene that was still running past both its signal and its
    // end.
    Quarters(12);
    EXPECT_EQ(manager->pings, 0);
    EXPECT_TRUE(manager->sounds.empty());
    EXPECT_EQ(CameraPos(), stoppedAt) << "the camera is no longer driven";
}

TEST_F(CutsceneTest, ReactivationPlaysFromTheStartAgain) {
    timeline->SetActive(true);
    Quarters(1);
    const Vector3 atQuarter = CameraPos();
    // Ten quarters in total, 2.5 s, so the first playback has ended before the object is switched
    // off.
    Quarters(9);
    EXPECT_EQ(manager->pings, 1);

    // A finished cutscene leaves its object active, so it has to go off first for the next call to
    // count as an activation.
    timeline->SetActive(false);
    timeline->SetActive(true);
    EXPECT_TRUE(player->isPlaying());
    Quarters(1);
    EXPECT_FLOAT_EQ(player->time(), 0.25f);
    EXPECT_LT(Distance(CameraPos(), atQuarter), 1e-5f);
    // Eight quarters since the restart reach 2.0 s again, passing the signal and the end a second
    // time.
    Quarters(7);
    EXPECT_EQ(manager->pings, 2) << "each playback to its end fires once";
    EXPECT_EQ(manager->sounds, std::vector<int>({5, 5}));

    // Played again by code while running: from the start as well.
    timeline->SetActive(false);
    timeline->SetActive(true);
    Quarters(3);
    // Playback stands at 0.75 s here. Carrying on would give 1.0 s after the next frame, while a
    // restart gives 0.25 s.
    player->Play();
    Quarters(1);
    EXPECT_FLOAT_EQ(player->time(), 0.25f);
}

TEST_F(CutsceneTest, RunsInScaledTime) {
    timeline->SetActive(true);
    Time::SetTimeScale(0.5f);
    // Four quarters at half speed advance the cutscene by 4 * 0.25 * 0.5 = 0.5 s.
    Quarters(4);
    EXPECT_FLOAT_EQ(player->time(), 0.5f);
    Time::SetTimeScale(0.0f);
    Quarters(40);
    EXPECT_FLOAT_EQ(player->time(), 0.5f) << "time scale 0 holds the cutscene";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(manager->pings, 0);
    Time::SetTimeScale(1.0f);
    // Six quarters at full speed add 1.5 s to the 0.5 s already played, landing exactly on the end
    // at 2 s.
    Quarters(6);
    EXPECT_EQ(manager->pings, 1);
}

TEST_F(CutsceneTest, TheCameraMovesSmoothlyThroughKeysAndEasesAtTheEnds) {
    timeline->SetActive(true);
    // A power of two, so 64 such frames add up to exactly 1 s and one of them hits the middle key.
    const float e = 1.0f / 64.0f;
    h.Frame(e);
    const Vector3 nearStart = CameraPos();
    // Constant speed would cover the key distance times e in this frame, 15 / 64 or about 0.23
    // units. The bound allows a tenth of that.
    EXPECT_LT(Distance(nearStart, kPos[0]), 0.1f * Distance(kPos[0], kPos[1]) * e)
        << "eases out of the first key";
    // Counts from 1 because one frame has already run. The three samples that follow are taken at
    // 63/64, 64/64 and 65/64 s.
    for (int i = 1; i < 63; ++i) h.Frame(e);
    const Vector3 before = CameraPos();
    h.Frame(e);
    const Vector3 at = CameraPos();
    h.Frame(e);
    const Vector3 after = CameraPos();
    EXPECT_LT(Distance(at, kPos[1]), 1e-4f);
    const Vector3 in = at - before, out = after - at;
    // Straight lines between the keys would turn by 90 degrees here (a change as big as the step).
    EXPECT_LT(Distance(in, out), 0.3f * in.magnitude()) << "no kink at the middle key";
}

TEST_F(CutsceneTest, ActivationRangesAndWhatTheyLeaveBehind) {
    GameObject* flash = GameObject::Create("Flash");
    GameObject* banner = GameObject::Create("Banner");
    CutsceneActivationTrack f;
    f.target = flash;
    f.ranges = {{0.5f, 1.0f}};
    f.afterPlay = CutsceneAfterPlay::Revert;
    CutsceneActivationTrack b;
    b.target = banner;
    b.ranges = {{0.0f, 0.5f}};
    b.afterPlay = CutsceneAfterPlay::Active;
    player->activationTracks.push_back(f);
    player->activationTracks.push_back(b);

    timeline->SetActive(true);
    Quarters(1);
    EXPECT_FALSE(flash->activeSelf()) << "outside its range";
    EXPECT_TRUE(banner->activeSelf());
    // Now at 0.75 s: the banner's range closed at 0.5 s, just as the flash's opened.
    Quarters(2);
    EXPECT_TRUE(flash->activeSelf()) << "inside [0.5, 1)";
    EXPECT_FALSE(banner->activeSelf());
    Quarters(1);
    EXPECT_FALSE(flash->activeSelf()) << "the range's end is open";
    // Reaches the end at 2 s. Both ranges closed earlier and both objects were off, so only the
    // after-play setting can have switched them on again.
    Quarters(4);
    EXPECT_TRUE(flash->activeSelf()) << "Revert: back to how it was before the cutscene";
    EXPECT_TRUE(banner->activeSelf()) << "Active: switched on after the cutscene";
}

TEST_F(CutsceneTest, ACutsceneThatSwitchesItselfOffStops) {
    CutsceneActivationTrack self;
    self.target = timeline;
    // At 1 s the track switches off the object that carries the player, halfway through the
    // cutscene. That must count as a deactivation and not as reaching the end, so no ping may
    // follow.
    self.ranges = {{0.0f, 1.0f}};
    player->activationTracks.push_back(self);
    timeline->SetActive(true);
    Quarters(3);
    EXPECT_TRUE(player->isPlaying());
    Quarters(1);
    EXPECT_FALSE(timeline->activeSelf());
    EXPECT_FALSE(player->isPlaying());
    Quarters(8);
    EXPECT_EQ(manager->pings, 0);
}

}  // namespace
}  // namespace sling
