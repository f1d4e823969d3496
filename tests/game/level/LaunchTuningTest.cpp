// The launch tuning a level writes and the hand hints over the upgrade buttons.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "game/level/LaunchTuning.h"
#include "game/progress/Keys.h"

using sling::Prefs;

namespace {

struct TuningCase {
    int mode, level;
    int completedLevel;  ///< global level whose flag is set for the car, -1 for none
    bool locked;
    float bost, motor;  ///< 0, 0: the stored tuning is left alone
};

TEST(LaunchTuning, FollowsTheLevelTable) {
    const int car = 2;
    const TuningCase cases[] = {
        {0, 0, -1, false, 40, 40},  // the first level of a mode always writes its tuning
        {0, 0, 0, true, 40, 40},
        {0, 1, -1, false, 0, 0},  // an uncompleted level keeps the upgrade screen's tuning
        {0, 1, 1, true, 60, 50},
        {0, 2, 2, true, 65, 55},
        {0, 3, 3, true, 70, 60},
        {0, 4, 4, true, 80, 65},
        {0, 7, 7, true, 80, 65},
        {0, 7, -1, false, 0, 0},
        {0, 19, 19, true, 80, 65},
        {0, 7, 6, false, 0, 0},  // another level's flag does not count
        {1, 20, -1, false, 50, 40},
        {1, 21, 21, true, 70, 60},
        {1, 22, 22, true, 65, 65},
        {1, 23, 23, true, 70, 70},
        {1, 24, 24, true, 70, 70},
        {1, 30, 24, true, 70, 70},  // levels 24..39 all test the flag of level 24
        {1, 30, 30, false, 0, 0},   // ... so their own flag does nothing
        {1, 39, 24, true, 70, 70},
        {2, 40, -1, false, 40, 40},
        {2, 41, 41, true, 60, 60},
        {2, 42, 42, true, 65, 65},
        {2, 43, 43, true, 70, 70},
        {2, 59, 59, true, 70, 70},
        {0, 25, 25, false, 0, 0},  // a level outside its mode's range matches no row
        {1, 5, 5, false, 0, 0},
        {3, 60, 60, false, 0, 0},  // nor does a mode outside 0..2
        {-1, 0, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        Prefs::OpenInMemory();
        if (c.completedLevel >= 0) Prefs::SetInt(Keys::Level(c.completedLevel, car), 1);
        LaunchTuningOutcome o = DecideLaunchTuning(c.mode, c.level, car);
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " level " << c.level << " flag of " << c.completedLevel);
        EXPECT_EQ(o.lockUpgrades, c.locked);
        if (c.bost == 0) {
            EXPECT_FALSE(o.newBost.has_value());
            EXPECT_FALSE(o.newmotor.has_value());
        } else {
            ASSERT_TRUE(o.newBost && o.newmotor);
            EXPECT_EQ(*o.newBost, c.bost);
            EXPECT_EQ(*o.newmotor, c.motor);
        }
    }
}

TEST(LaunchTuning, TestsTheFlagOfTheCarInPlay) {
    Prefs::OpenInMemory();
    Prefs::SetInt(Keys::Level(7, 1), 1);  // completed by car 1, not by car 2
    EXPECT_TRUE(DecideLaunchTuning(0, 7, 1).lockUpgrades);
    EXPECT_FALSE(DecideLaunchTuning(0, 7, 2).lockUpgrades);
    Prefs::SetInt(Keys::Level(7, 2), 2);  // only the value 1 marks a completion
    EXPECT_FALSE(DecideLaunchTuning(0, 7, 2).lockUpgrades);
}

TEST(HandHints, RowByLevel) {
    struct Case {
        int level;
        bool any;
        int flagLevel, threshold;
    };
    const Case cases[] = {
        {0, false, 0, 0}, {1, true, 1, 0}, {2, true, 2, 2},  {3, true, 3, 3},
        {4, true, 4, 4},  {5, true, 4, 4}, {25, true, 4, 4}, {59, true, 4, 4},  // "Level5" from 4 on
    };
    for (const auto& c : cases) {
        auto row = HandHintFor(c.level);
        SCOPED_TRACE(c.level);
        ASSERT_EQ(row.has_value(), c.any);
        if (!row) continue;
        EXPECT_EQ(row->flagLevel, c.flagLevel);
        EXPECT_EQ(row->threshold, c.threshold);
    }
}

}  // namespace
