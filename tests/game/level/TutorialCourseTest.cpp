// The tutorial course in the gameplay scene: a shot launched with the tutorial's tuning flies into its
// swipe zone once (the first hint comes up once and stays the only one) and stays in the air long
// enough for the four guided swipes before it touches the deck; the course has nothing that ends a
// shot by winning it.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "game/level/GameManager.h"
#include "game/level/LevelCompleteTrigger.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

/// The four guided swipes take two thirds of a second as `play --tutorial` makes them (eight frames
/// each and two between); the course gives a shot half as long again at the least.
constexpr float kSwipeWindowSeconds = 1.0f;

class TutorialCourseTest : public test::GameSceneTest {
protected:
    bool OpenTutorial() {
        Prefs::SetInt(Keys::mode, 0);
        Prefs::SetInt(Keys::tutorial, 1);
        Prefs::SetInt(Keys::GameRestarted_, 0);
        Prefs::SetInt(Keys::selectedCar, 0);
        return h.OpenSceneFile("scenes/mainscene.scene.json");
    }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

TEST_F(TutorialCourseTest, AShotHasTimeForTheFourSwipesInTheZone) {
    struct Case {
        float aim, pull;
    };
    for (const Case& c : {Case{0, 150}, Case{0, 135}, Case{20, 150}, Case{-20, 150}}) {
        SCOPED_TRACE(testing::Message() << "aim " << c.aim << " pull " << c.pull);
        ASSERT_TRUE(OpenTutorial()) << h.lastError();
        Shoot(c.aim, c.pull);
        touchcontroler& tc = *touchcontroler::instance;
        int leftShows = 0, othersShown = 0;
        bool wasShown = false, entered = false;
        float inZone = 0.0f;
        for (int frame = 0; frame < 15 * 60 && !(entered && !GameManager::airtrig); ++frame) {
            h.Frame();
            bool shown = Shown(tc.leftswip);
            leftShows += shown && !wasShown;
            wasShown = shown;
            othersShown += Shown(tc.rightswip) + Shown(tc.upswip) + Shown(tc.downswip);
            if (GameManager::airtrig) {
                entered = true;
                inZone += 1.0f / 60.0f;
            }
        }
        ASSERT_TRUE(entered) << "the shot never reached the swipe zone";
        EXPECT_EQ(leftShows, 1) << "the zone is entered once";
        EXPECT_EQ(othersShown, 0) << "without swipes only the first hint shows";
        EXPECT_GE(inZone, kSwipeWindowSeconds) << inZone;
        // The air time ended on the deck: the car stands on the course, not out of it.
        EXPECT_FALSE(GameManager::airtrig);
        ASSERT_TRUE(C_CarController::instance);
        EXPECT_GT(C_CarController::instance->transform()->position().y, -1.0f);
    }
}

TEST_F(TutorialCourseTest, NothingWinsTheTutorial) {
    ASSERT_TRUE(OpenTutorial()) << h.lastError();
    int finishes = 0, courses = 0;
    for (auto& root : h.rt().activeScene()->roots()) {
        finishes += static_cast<int>(root->GetComponentsInChildren<LevelCompleteTrigger>().size());
        courses += root->name == "TutorialCourse(Clone)";
    }
    EXPECT_EQ(courses, 1);
    EXPECT_EQ(finishes, 0);
}

}  // namespace
