// The analytics of a level visit by mode: each step's custom event of the mode with its parameter
// holding the level number, then the logger's text of the mode and step followed by it (mode 2's
// success keeping the city's text); the built-in fail event whose mode names run city, beach,
// jungle; nothing at all for a mode outside 0..2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/LevelEvents.h"
#include "support/Harness.h"
#include "support/RecordedEvents.h"

namespace {

using LevelEvents::Step;
using sling::test::RecordedEventTexts;

class LevelEventsTest : public sling::test::HarnessTest {
protected:
    LevelEventsTest() : HarnessTest(sling::test::InMemoryPrefs()) {}
};

TEST_F(LevelEventsTest, EachStepSendsTheCustomEventOfTheModeThenTheLoggerText) {
    struct Case {
        Step step;
        int mode, n;
        std::vector<std::string> events;
    } cases[] = {
        {Step::Start, 0, 1, {"custom Jungle_Mode Start=1", "logger JungleModeStartLevelNumber: 1"}},
        {Step::Start, 1, 20, {"custom City_Mode Start=20", "logger CityModeStartLevelNumber: 20"}},
        {Step::Start, 2, 7, {"custom Beach_Mode Start=7", "logger BeachModeStartLevelNumber: 7"}},
        {Step::Restart, 0, 3, {"custom Jungle_Mode Restart=3", "logger JungleModeRestartLevelNumber: 3"}},
        {Step::Restart, 1, 4, {"custom City_Mode Restart=4", "logger CityModeRestartLevelNumber: 4"}},
        {Step::Restart, 2, 5, {"custom Beach_Mode Restart=5", "logger BeachModeRestartLevelNumber: 5"}},
        {Step::Home, 0, 6, {"custom Jungle_Mode Home=6", "logger JungleModeGoToHomeLevelNumber: 6"}},
        {Step::Home, 1, 7, {"custom City_Mode Home=7", "logger CityModeGoToHomeLevelNumber: 7"}},
        {Step::Home, 2, 8, {"custom Beach_Mode Home=8", "logger BeachModeGoToHomeLevelNumber: 8"}},
        {Step::Fail, 0, 9, {"custom Jungle_Mode Fail=9", "logger JungleModeFailedLevelNumber: 9"}},
        {Step::Fail, 1, 10, {"custom City_Mode Fail=10", "logger CityModeFailedLevelNumber: 10"}},
        {Step::Fail, 2, 11, {"custom Beach_Mode Fail=11", "logger BeachModeFailedLevelNumber: 11"}},
        {Step::Success, 0, 12, {"custom Jungle_Mode Success=12", "logger JungleModeSuccessLevelNumber: 12"}},
        {Step::Success, 1, 13, {"custom City_Mode Success=13", "logger CityModeSuccessLevelNumber: 13"}},
        // Mode 2 succeeds under the city's logger text.
        {Step::Success, 2, 5, {"custom Beach_Mode Success=5", "logger CityModeSuccessLevelNumber: 5"}},
        {Step::Start, -1, 1, {}},
        {Step::Fail, 3, 1, {}},
        {Step::Success, 3, 1, {}},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << ", mode " << c.mode);
        LevelEvents::Send(c.step, c.mode, c.n);
        expected.insert(expected.end(), c.events.begin(), c.events.end());
        EXPECT_EQ(RecordedEventTexts(h.dataDir()), expected);
    }
}

TEST_F(LevelEventsTest, TheBuiltInFailEventNamesTheModesCityBeachJungle) {
    struct Case {
        int mode, currentLevel;
        const char* text;  ///< null: nothing sent and nothing logged
    } cases[] = {
        {0, 0, "City Level Fail 0"},
        {1, 27, "Beach Level Fail 27"},
        {2, 59, "Jungle Level Fail 59"},
        {-1, 4, nullptr},
        {3, 4, nullptr},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        h.ClearLog();
        LevelEvents::SendLegacyFail(c.mode, c.currentLevel);
        if (c.text) {
            expected.push_back(std::string("builtin ") + c.text);
            EXPECT_EQ(h.CountLogged(c.text), 1) << "the same text goes to the log";
        } else {
            EXPECT_TRUE(h.logLines().empty()) << h.LogText();
        }
        EXPECT_EQ(RecordedEventTexts(h.dataDir()), expected);
    }
}

}  // namespace
