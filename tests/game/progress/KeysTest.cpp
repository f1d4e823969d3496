// Key names of the progress store: the families build the exact keys the game has always used.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Prefs.h"
#include "game/progress/Keys.h"

namespace {

TEST(Keys, FamiliesBuildTheirKeys) {
    struct Case {
        std::string built, expected;
    };
    // Numbers are joined without a separator. Level counts levels from one, so level 59 with car 3
    // gives 60 and 3. Mode 0 adds no digit to engine and boost, and index 0 none to Quest. TempCar
    // is mode x 3 + car + 1, so (2, 1) gives 8. The star needs a key to be present, so only pairs
    // that have one may stand here.
    const Case cases[] = {
        {Keys::Level(0, 1), "Level11"},    // global level 0, car 1
        {Keys::Level(10, 1), "Level111"},  // global level 10, car 1
        {Keys::Level(59, 3), "Level603"},
        {Keys::TotalScore(2), "TotalScore2"},
        {*Keys::engine(1, 0), "engine10"},
        {*Keys::engine(0, 3), "engine3"},
        {*Keys::engine(2, 2), "engine22"},
        {*Keys::boost(0, 1), "boost1"},
        {*Keys::boost(2, 0), "boost20"},
        {*Keys::TempCar(2, 1), "TempCar8"},
        {*Keys::TempCar(0, 0), "TempCar1"},
        {*Keys::TempCar(1, 2), "TempCar6"},
        {*Keys::TempCar(2, 2), "TempCar9"},
        {Keys::Quest(0), "Quest"},
        {Keys::Quest(2), "Quest2"},
        {Keys::NewLevel(1), "NewLevel1"},
        {Keys::SavedQuest(0), "SavedQuest"},
        {Keys::SavedQuest(1), "SavedQuest1"},
        {Keys::carOwned(3), "car3"},
        {Keys::slingOwned(1), "sling1"},
        {Keys::carlvls(0), "car1lvls"},
        {Keys::carlvls(3), "car4lvls"},
        {Keys::bonus("Car2", 1, 25), "Car2125bonus"},
        {Keys::EngineLevel("Car"), "Car_EngineLevel"},
        {Keys::BoostLevel("Car"), "Car_BoostLevel"},
        {Keys::BonusLevel("Car"), "Car_BonusLevel"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(Keys, CarThreeHasNoBalanceSlot) {
    // By the table's sum, car 3 in mode 0 would give 4, which is the slot of mode 1, car 0.
    for (int mode = 0; mode < 3; ++mode) EXPECT_FALSE(Keys::TempCar(mode, 3).has_value()) << mode;
    EXPECT_FALSE(Keys::TempCar(3, 0).has_value());
}

TEST(Keys, ModesBeyondTwoHaveNoUpgradeKey) {
    EXPECT_FALSE(Keys::engine(3, 0).has_value());
    EXPECT_FALSE(Keys::boost(-1, 0).has_value());
}

TEST(Keys, TutorialAndTheMenuOverlayFlagAreSeparateKeys) {
    sling::Prefs::OpenInMemory();
    sling::Prefs::SetInt(Keys::tutorial, 2);
    EXPECT_EQ(sling::Prefs::GetInt(Keys::TutorialOverlay), 0);
    sling::Prefs::SetInt(Keys::TutorialOverlay, 1);
    EXPECT_EQ(sling::Prefs::GetInt(Keys::tutorial), 2);
    // The plain "boost" key is not the mode-0 key of any car.
    sling::Prefs::SetInt(Keys::boostLastBought, 5);
    // Car 0 is the telling case: were its zero dropped as the mode's is, its key would be plain
    // "boost" and read 5.
    for (int car = 0; car < 4; ++car) EXPECT_EQ(sling::Prefs::GetInt(*Keys::boost(0, car)), 0) << car;
    // Opened afresh so that the values set here do not reach a later test in the same process.
    sling::Prefs::OpenInMemory();
}

}  // namespace
