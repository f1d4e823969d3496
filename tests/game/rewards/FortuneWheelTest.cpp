// The fortune wheel: where the set-up turns the segments and the lamps (the slots after the first
// seven stay dark), where a spin ends for each draw and which segment the scene's pointer then
// names, a second press or grant while it turns, the five tick sources, the payouts of a won and of
// a lost level with what follows them, the wheel video button, and the counting label.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/MediationManager.h"
#include "game/level/GameManager.h"
#include "game/progress/Keys.h"
#include "game/rewards/FortuneWheel.h"
#include "support/GameScene.h"

using namespace sling;
using Spinwright::FortuneWheel;
using Spinwright::FortuneWheelConfig;

namespace {

/// An angle read back from a transform (0..360) as the nearest equivalent of `expected`.
float Near(float angle, float expected) {
    return expected + std::remainder(angle - expected, 360.0f);
}

/// A bare wheel: the config with `prizes`, 8 segments and `lamps` lamps, no interface.
std::string WheelFixture(int lamps, int prizes = 8) {
    std::string prizeList, segs, lights;
    for (int i = 0; i < prizes; ++i) prizeList += (i ? "," : "") + std::to_string(i + 1);
    for (int i = 0; i < 8; ++i)
        segs += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                R"(", "components": [{"type": "WheelPart"}]})";
    for (int i = 0; i < lamps; ++i)
        lights += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) +
                  R"(", "components": [{"type": "DotLight"}]})";
    return R"({"objects": [{"name": "Wheel", "components": [
        {"type": "FortuneWheelConfig", "prizes": [)" +
           prizeList + R"(], "speedMultiplier": 2, "duration": 1},
        {"type": "FortuneWheel", "wheelToRotate": "Wheel/Disc", "wheelPartsParent": "Wheel/Disc/Segments",
         "lightsParent": "Wheel/Lights"}],
      "children": [
        {"name": "Disc", "children": [{"name": "Segments", "children": [)" +
           segs + R"(]}]},
        {"name": "Lights", "children": [)" +
           lights + R"(]},
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";
}

class FortuneWheelTest : public test::GameSceneTest {
protected:
    /// The gameplay scene with the wheel's panel shown (as the fail popup and the success panel
    /// show it) and one frame run.
    FortuneWheel& OpenWheel() {
        if (!OpenLevel(0, 0, 0)) throw std::runtime_error(h.lastError());
        h.Frame();
        gm().winwheel->SetActive(true);
        h.Frame();
        FortuneWheel* wheel = FortuneWheel::Instance();
        if (!wheel) throw std::runtime_error("no wheel in the scene");
        return *wheel;
    }
    FortuneWheel& OpenFixture(int lamps, int prizes = 8) {
        if (!h.OpenSceneText(WheelFixture(lamps, prizes))) throw std::runtime_error(h.lastError());
        FortuneWheel* wheel = FortuneWheel::Instance();
        if (!wheel) throw std::runtime_error("no wheel in the fixture");
        return *wheel;
    }
    static float DiscAngle(FortuneWheel& w) { return w.wheelToRotate->eulerAngles().z; }
    static int Sources(FortuneWheel& w) {
        int playing = 0;
        for (auto& s : w.audSource) playing += s->isPlaying() ? 1 : 0;
        return playing;
    }
    /// A seed whose first draw of 0..11 is `r`.
    static int SeedFor(int r) {
        for (int seed = 1; seed < 10000; ++seed) {
            Random::InitState(seed);
            if (Random::Range(0, 12) == r) return seed;
        }
        throw std::runtime_error("no seed draws " + std::to_string(r));
    }
};

TEST_F(FortuneWheelTest, SetUpTurnsTheSegmentsAndLeavesSevenLampSlotsDark) {
    FortuneWheel& w = OpenWheel();
    ASSERT_EQ(w.rewardCount(), 8);
    EXPECT_EQ(w.anglePerReward, 45.0f);
    ASSERT_EQ(w.wheelParts.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(Near(w.wheelParts[i]->transform()->localEulerAngles().z, -45.0f * i), -45.0f * i, 1e-3f)
            << i;
    // 23 lamps and 7 dark slots: 30 slots of 12 degrees, lamps 0-6 in slots 0-6 and the rest from 14 on.
    ASSERT_EQ(w.lightCount(), 23);
    EXPECT_EQ(w.anglePerLight, 12.0f);
    const std::pair<int, float> lamps[] = {{0, 0}, {6, -72}, {7, -168}, {8, -180}, {22, -348}};
    for (auto [lamp, angle] : lamps)
        EXPECT_NEAR(Near(w.lightObjs[lamp]->transform()->localEulerAngles().z, angle), angle, 1e-3f) << lamp;
    for (int i = 0; i < w.lightCount(); ++i) {
        float a = Near(-w.lightObjs[i]->transform()->localEulerAngles().z, 180.0f);
        int slot = static_cast<int>(std::lround(a / 12.0f)) % 30;
        EXPECT_TRUE(slot < 7 || slot > 13) << "lamp " << i << " in slot " << slot;
    }
    // The rest of the set-up: the countdown shows, five silent tick sources, standing still.
    EXPECT_TRUE(w.timer4Spin->gameObject()->activeInHierarchy());
    EXPECT_EQ(w.audSource.size(), 5u);
    EXPECT_EQ(Sources(w), 0);
    EXPECT_FALSE(w.spinning);
    EXPECT_TRUE(w.spinButton->interactable);
    ASSERT_EQ(w.dots.size(), 2u);
    EXPECT_NE(w.dots[0], w.dots[1]);
}

TEST_F(FortuneWheelTest, LampSpacingComesFromTheLampCountInWholeDegrees) {
    struct Case {
        int lamps, prizes;
        float perLight, perReward;
    } cases[] = {
        {7, 8, 25, 45},   // 360 / 14 = 25.7, whole degrees
        {10, 8, 21, 45},  // 360 / 17 = 21.2
        {23, 7, 12, 51},  // seven prizes: 360 / 7 = 51.4
        {29, 8, 10, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lamps);
        FortuneWheel& w = OpenFixture(c.lamps, c.prizes);
        EXPECT_EQ(w.anglePerLight, c.perLight);
        EXPECT_EQ(w.anglePerReward, c.perReward);
        ASSERT_EQ(w.lightCount(), c.lamps);
        for (int i = 0; i < c.lamps; ++i) {
            float expected = -c.perLight * static_cast<float>(i < 7 ? i : i + 7);
            EXPECT_NEAR(Near(w.lightObjs[i]->transform()->localEulerAngles().z, expected), expected, 1e-3f)
                << i;
        }
        // Only the segments that have a prize are turned.
        for (int i = 0; i < 8; ++i) {
            float expected = i < c.prizes ? -c.perReward * static_cast<float>(i) : 0.0f;
            EXPECT_NEAR(Near(w.wheelParts[i]->transform()->localEulerAngles().z, expected), expected, 1e-3f)
                << i;
        }
    }
}

TEST_F(FortuneWheelTest, SelectedRewardIsClampedToThePrizes) {
    FortuneWheel& w = OpenFixture(7, 5);
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {4, 4}, {5, 4}, {7, 4}};
    for (auto [written, read] : cases) {
        w.SetSelectedReward(written);
        EXPECT_EQ(w.SelectedReward(), read) << written;
    }
}

TEST_F(FortuneWheelTest, EachDrawEndsItsTurnAndThePointerNamesTheSegmentThere) {
    // r in 0..11: the disc stops at 45 r + 180 * 6, so r = 8..11 end where 0..3 do, and the
    // pointer (not the angle) names segment r mod 8.
    std::set<int> drawn;
    for (int r = 0; r < 12; ++r) {
        SCOPED_TRACE(r);
        FortuneWheel& w = OpenWheel();
        const FortuneWheelConfig& config = *FortuneWheelConfig::Instance();
        ASSERT_EQ(config.speedMultiplier, 6);
        ASSERT_EQ(config.duration, 6);
        Random::InitState(SeedFor(r));
        w.spinButton->Press();
        EXPECT_FALSE(w.spinButton->interactable);
        EXPECT_TRUE(w.spinning);
        // Halfway the multiplier under the pointer shows over the hub.
        h.RunSeconds(3.0f);
        EXPECT_EQ(w.selectedText->text,
                  FortuneWheelConfig::GetValueFormated(config.prizes[w.SelectedReward()]));
        EXPECT_NE(w.selectedText->text, "");
        h.RunSeconds(3.05f);
        const float final = 45.0f * r + 180.0f * 6;
        EXPECT_NEAR(Near(DiscAngle(w), final), final, 1e-2f);
        EXPECT_NEAR(std::fmod(final, 360.0f), std::fmod(45.0f * (r % 8), 360.0f), 1e-3f);
        EXPECT_EQ(w.SelectedReward(), r % 8);
        EXPECT_EQ(w.selectedText->text, std::to_string(config.prizes[r % 8]));
        EXPECT_TRUE(w.winParticles->activeSelf());
        drawn.insert(r);
    }
    EXPECT_EQ(drawn.size(), 12u);
}

TEST_F(FortuneWheelTest, TheDrawCoversZeroToElevenOnly) {
    FortuneWheel& w = OpenFixture(7);
    std::set<int> ends;
    for (int seed = 1; seed <= 150; ++seed) {
        Random::InitState(seed);
        const int r = Random::Range(0, 12);
        Random::InitState(seed);
        // Ready for the next spin; it ends where its draw says wherever the disc starts.
        w.AnimateWheel(true);
        w.spinning = false;
        w.StartSpin();
        h.RunSeconds(1.05f);
        EXPECT_NEAR(std::remainder(DiscAngle(w) - (45.0f * r + 360.0f), 360.0f), 0.0f, 1e-2f) << seed;
        ends.insert(r);
    }
    EXPECT_EQ(ends, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(FortuneWheelTest, ASecondPressOrGrantWhileSpinningDoesNothing) {
    FortuneWheel& w = OpenWheel();
    Random::InitState(SeedFor(3));
    w.spinButton->Press();
    h.RunSeconds(2.0f);
    const float turned = DiscAngle(w);
    w.onClickSpinNow();  // the grant of a video watched for a spin
    w.StartSpin();
    w.spinButton->Press();  // not interactable: no click
    EXPECT_FALSE(w.spinButton->interactable);
    EXPECT_EQ(DiscAngle(w), turned);
    // The one spin ends on time, where its own draw said.
    h.RunSeconds(3.95f);
    EXPECT_FALSE(w.winParticles->activeSelf());
    h.RunSeconds(0.1f);
    EXPECT_TRUE(w.winParticles->activeSelf());
    EXPECT_NEAR(Near(DiscAngle(w), 135.0f), 135.0f, 1e-2f);
    EXPECT_EQ(w.SelectedReward(), 3);
}

TEST_F(FortuneWheelTest, LampsBlinkStandingStillAndChaseWhileTurning) {
    FortuneWheel& w = OpenWheel();
    auto lit = [&w] {
        std::set<int> on;
        for (int i = 0; i < w.lightCount(); ++i)
            if (w.lightObjs[i]->spRend->sprite == w.dots[1]) on.insert(i);
        return on;
    };
    auto parity = [&w](int p) {
        std::set<int> on;
        for (int i = p; i < w.lightCount(); i += 2) on.insert(i);
        return on;
    };
    // Standing still: every other lamp, swapping every 0.2 s.
    w.AnimateWheel(true);
    EXPECT_TRUE(lit().empty());
    h.RunSeconds(0.25f);
    EXPECT_EQ(lit(), parity(1));
    h.RunSeconds(0.2f);
    EXPECT_EQ(lit(), parity(0));
    // Turning: three chasers from lamps 0, 10 and 20, two lamps each, moving on by two; the one
    // from 20 finds no pair past lamp 21 of 23 and starts again at 0 without lighting.
    w.spinButton->Press();
    EXPECT_TRUE(lit().empty());
    h.RunSeconds(0.07f);
    EXPECT_EQ(lit(), (std::set<int>{0, 1, 10, 11, 20, 21}));
    h.RunSeconds(0.17f);
    EXPECT_EQ(lit(), (std::set<int>{2, 3, 12, 13}));
}

TEST_F(FortuneWheelTest, FiveTicksSoundTogetherTheSixthIsSilent) {
    FortuneWheel& w = OpenWheel();
    const auto tick = FortuneWheelConfig::Instance()->tingSound;
    ASSERT_TRUE(tick);
    for (int n = 1; n <= 5; ++n) {
        w.PlayHitClip();
        EXPECT_EQ(Sources(w), n);
        EXPECT_EQ(w.audSource[n - 1]->clip, tick);
    }
    h.Frame();
    std::vector<float> positions;
    for (auto& s : w.audSource) positions.push_back(s->time());
    w.PlayHitClip();
    h.Frame();
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_GT(w.audSource[i]->time(), positions[i]) << "source " << i << " was not restarted";
    // Once the ticks have died away the first source takes the next one.
    h.RunSeconds(tick->length() + 0.1f);
    EXPECT_EQ(Sources(w), 0);
    w.PlayHitClip();
    EXPECT_TRUE(w.audSource[0]->isPlaying());
    EXPECT_EQ(Sources(w), 1);
}

TEST_F(FortuneWheelTest, TheTurningWheelTicksOnItsPegs) {
    // From segment 0 to segment 0 three turns on: 24 pegs pass the pointer, each a tick on a free
    // source, fast at first and slower and slower (a source plays a tick for its clip's length).
    FortuneWheel& w = OpenWheel();
    Random::InitState(SeedFor(0));
    w.spinButton->Press();
    int ticks = 0;
    std::vector<float> last(w.audSource.size(), -1.0f);  // -1: silent
    for (int frame = 0; frame < 6 * 60 + 6; ++frame) {
        h.Frame();
        for (size_t i = 0; i < w.audSource.size(); ++i) {
            const AudioSource& source = *w.audSource[i];
            const float t = source.isPlaying() ? source.time() : -1.0f;
            if (t >= 0 && (last[i] < 0 || t < last[i])) ++ticks;  // started, or started again
            last[i] = t;
        }
    }
    EXPECT_EQ(ticks, 24);
}

TEST_F(FortuneWheelTest, TheWonOrLostLevelIsPaidAndLeftTwoSecondsLater) {
    struct Case {
        bool failed;
        int paid;
        const char* next;
    } cases[] = {
        {false, 360 + 30 + 41, "levelselection"},  // the multiplied coins, the bonus, the launch speed
        {true, 30 + 41, "loading"},                // the bonus and the launch speed only, then a restart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        FortuneWheel& w = OpenWheel();
        Prefs::SetInt(Keys::TotalModeSCore, 500);
        gm().levelcoin = 120;
        gm().bounus = 30;
        gm().launchSpeed = 41.7f;
        gm().failbool = c.failed;
        Random::InitState(SeedFor(1));  // segment 1, x3
        ASSERT_EQ(FortuneWheelConfig::Instance()->prizes[1], 3);
        w.spinButton->Press();
        h.RunSeconds(6.0f + 2.45f);
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 500) << "nothing before the celebration is over";
        h.RunSeconds(0.1f);
        EXPECT_EQ(gm().levelcoin, 360);
        EXPECT_EQ(gm().levelcointext->text, "360");
        EXPECT_EQ(gm().levelcointext1->text, "360");
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 500 + c.paid);
        EXPECT_FALSE(w.spinning);
        EXPECT_FALSE(w.winParticles->activeSelf());
        EXPECT_EQ(w.selectedText->text, "");
        EXPECT_EQ(w.SelectedReward(), 0);
        h.RunSeconds(1.8f);
        EXPECT_EQ(h.rt().activeScene()->name(), "mainscene");
        h.RunSeconds(0.2f);
        EXPECT_EQ(h.rt().activeScene()->name(), c.next);
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 500 + c.paid) << "paid once";
    }
}

TEST_F(FortuneWheelTest, TheLaunchSpeedsWholePartIsTakenTowardZero) {
    const std::pair<float, int> cases[] = {{41.7f, 41}, {41.0f, 41}, {0.99f, 0}, {-2.5f, -2}};
    for (auto [speed, whole] : cases) {
        SCOPED_TRACE(speed);
        FortuneWheel& w = OpenWheel();
        gm().levelcoin = 10;
        gm().bounus = 0;
        gm().launchSpeed = speed;
        gm().failbool = true;
        Prefs::SetInt(Keys::TotalModeSCore, 100);
        w.GivePrize();
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 100 + whole);
    }
}

TEST_F(FortuneWheelTest, TheWheelVideoButtonAsksForAVideoWithTheWheelSelector) {
    FortuneWheel& w = OpenWheel();
    GameObject* ads = GameObject::Create("Ads");
    MediationManager* mm = ads->AddComponent<MediationManager>();
    ASSERT_EQ(MediationManager::Instance.Get(), mm);
    Prefs::SetInt(Keys::GameRestarted_, 1);
    gm().successPanel->SetActive(true);
    Transform* spin = gm().successPanel->transform()->Find("Box/SpinWheel");
    ASSERT_TRUE(spin);
    Button* button = spin->gameObject()->GetComponent<Button>();
    ASSERT_TRUE(button->IsInteractable());
    button->Press();
    EXPECT_TRUE(mm->Wheel);
    EXPECT_EQ(Prefs::GetInt(Keys::GameRestarted_), 0);
    EXPECT_FALSE(w.spinning) << "the spin waits for the video's grant";
    // The grant turns the wheel once.
    w.onClickSpinNow();
    EXPECT_TRUE(w.spinning);
    EXPECT_FALSE(w.spinButton->interactable);
}

TEST_F(FortuneWheelTest, TheCountingLabelRunsInWholeNumbersForASecondAndAHalf) {
    struct Case {
        int from, to;
        const char* after20Frames;  // a third of a second in: 2/9 of the way, the whole part
        const char* end;
    } cases[] = {
        {0, 1500, "333", "1,500"},
        {1200, 200, "977", "200"},
        {-3000, 0, "-2,333", "0"},  // toward zero, not down
        {5, 5, "5", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        FortuneWheel& w = OpenFixture(7);
        Text* label = GameObject::Find("Wheel/Label")->GetComponent<Text>();
        w.StartCoroutine(w.IncrementCoroutine(label, c.to, c.from));
        EXPECT_EQ(label->text, FortuneWheelConfig::GetValueFormated(c.from));
        h.Frames(20);
        EXPECT_EQ(label->text, c.after20Frames);
        int previous = c.from;
        for (int frame = 20; frame < 89; ++frame) {
            h.Frame();
            std::string digits;
            for (char ch : label->text)
                if (ch != ',') digits += ch;
            int shown = std::stoi(digits);
            EXPECT_TRUE(c.to >= c.from ? shown >= previous : shown <= previous) << label->text;
            previous = shown;
        }
        h.Frames(2);
        EXPECT_EQ(label->text, c.end);
        h.Frames(10);
        EXPECT_EQ(label->text, c.end);
    }
}

}  // namespace
