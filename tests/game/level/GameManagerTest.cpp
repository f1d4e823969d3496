// The level set-up of the gameplay scene: the car spawned at the sling and handed to the camera, the
// balance restored from its slot, the launch tuning and the upgrade lock, the sky, the hand hints and
// the scene's arrays covering every level and mode.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/cameras/C_Camera.h"
#include "game/level/GameManager.h"
#include "game/menus/car_upgrade_new.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class GameManagerTest : public test::GameSceneTest {
protected:
    GameManager& gm() { return *GameManager::instance; }
};

TEST_F(GameManagerTest, SpawnsTheChosenCarAtTheSling) {
    const char* names[] = {"Hatchback(Clone)", "MuscleCar(Clone)", "Pickup(Clone)", "SportsCar(Clone)"};
    for (int car = 0; car < 4; ++car) {
        SCOPED_TRACE(car);
        ASSERT_TRUE(OpenLevel(0, 2, car)) << h.lastError();
        ASSERT_TRUE(gm().currentCar);
        EXPECT_EQ(gm().currentCar->name, names[car]);
        EXPECT_EQ(gm().currentCar->transform()->parent(), gm().parentobj.Get());
        EXPECT_EQ(C_Camera::instance->playerCar.Get(), gm().currentCar->GetComponent<C_CarController>());
        EXPECT_EQ(C_CarController::instance->gameObject(), gm().currentCar.Get());
        EXPECT_EQ(gm().currentLevel, 2);
        EXPECT_EQ(gm().mode, 0);
        EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    }
}

TEST_F(GameManagerTest, RestoresTheBalanceFromItsSlot) {
    Prefs::SetInt(Keys::TotalScore(1), 999);
    Prefs::SetInt("TempCar8", 120);  // mode 2, car 1
    ASSERT_TRUE(OpenLevel(2, 4, 1)) << h.lastError();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(1)), 120);

    Prefs::SetInt(Keys::TotalScore(3), 77);  // car 3 has no slot and keeps its own
    ASSERT_TRUE(OpenLevel(1, 0, 3)) << h.lastError();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(3)), 77);
}

TEST_F(GameManagerTest, ReplayedLevelLocksTheUpgrades) {
    Prefs::SetFloat(Keys::newBost, 55);
    Prefs::SetFloat(Keys::newmotor, 45);
    Prefs::SetInt(Keys::Level(7, 2), 1);
    ASSERT_TRUE(OpenLevel(0, 7, 2)) << h.lastError();
    EXPECT_EQ(Prefs::GetFloat(Keys::newBost), 80.0f);
    EXPECT_EQ(Prefs::GetFloat(Keys::newmotor), 65.0f);
    EXPECT_EQ(C_CarController::instance->boostTorque, 80.0f);  // read when the car starts
    EXPECT_FALSE(gm().engineupdatebtn->GetComponent<Button>()->interactable);
    EXPECT_FALSE(gm().boostupdatebtn->GetComponent<Button>()->interactable);
    EXPECT_EQ(gm().engineupdatebtn->GetComponent<Image>()->sprite, gm().limitedimages[0]);
    for (auto& o : gm().hideObjects) EXPECT_FALSE(o->activeSelf());

    // The first visit of the same level with another car leaves the bought tuning alone.
    Prefs::SetFloat(Keys::newBost, 55);
    ASSERT_TRUE(OpenLevel(0, 7, 1)) << h.lastError();
    EXPECT_EQ(Prefs::GetFloat(Keys::newBost), 55.0f);
    // Not locked: the buttons keep their own pictures and every hidden object stays.
    EXPECT_NE(gm().engineupdatebtn->GetComponent<Image>()->sprite, gm().limitedimages[0]);
    EXPECT_NE(gm().boostupdatebtn->GetComponent<Image>()->sprite, gm().limitedimages[1]);
    for (auto& o : gm().hideObjects) EXPECT_TRUE(o->activeSelf());
}

TEST_F(GameManagerTest, SkyAndLevelNumberFollowTheMode) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(OpenLevel(mode, 6, 0)) << h.lastError();
        EXPECT_EQ(RenderSettings::skybox, gm().ourSkyboxes[mode]);
        EXPECT_EQ(gm().level_Selected, 6);  // the level-selection panel's key of the mode
        EXPECT_EQ(gm().currentLevel, 6 + 20 * mode);
    }
}

TEST_F(GameManagerTest, TutorialRunUsesItsOwnLayout) {
    ASSERT_TRUE(OpenLevel(0, 9, 0)) << h.lastError();
    // The level's own course is spawned, and no other.
    const std::string layout = gm().levelObjects.at(9)->name + "(Clone)";
    int normal = 0;
    for (auto& root : h.rt().activeScene()->roots()) normal += root->name == layout;
    EXPECT_EQ(normal, 1);

    Prefs::SetInt(Keys::tutorial, 1);
    ASSERT_TRUE(h.OpenSceneFile("scenes/mainscene.scene.json")) << h.lastError();
    int tutorial = 0, layouts = 0;
    for (auto& root : h.rt().activeScene()->roots()) {
        tutorial += root->name == "TutorialCourse(Clone)";
        layouts += root->name == layout;
    }
    EXPECT_EQ(tutorial, 1);
    EXPECT_EQ(layouts, 0);
    // The templates loaded so far (level 9's) are switched off; the others are not even loaded.
    int loaded = 0;
    for (auto& entry : gm().levelObjects) {
        EXPECT_TRUE(entry.IsSet());
        if (GameObject* t = entry.Peek()) {
            ++loaded;
            EXPECT_FALSE(t->activeSelf());
        }
    }
    EXPECT_EQ(loaded, 1);
    // The sling stands at the first sling reference.
    Vector3 sling = gm().sling->position(), first = gm().slingPositions[0]->localPosition();
    EXPECT_NEAR((sling - first).magnitude(), 0.0f, 1e-4f);
}

TEST_F(GameManagerTest, SceneCoversEveryLevelAndMode) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    EXPECT_EQ(gm().MissingEntries(), "");
    gm().levelObjects.pop_back();
    gm().ourSkyboxes[1] = nullptr;
    EXPECT_EQ(gm().MissingEntries(),
              "levelObjects has no entry for index 59; ourSkyboxes has no entry for index 1");
}

TEST_F(GameManagerTest, HandHintsAfterTwoFailures) {
    struct Case {
        int mode, level, failcount, engineLevel, boostLevel;
        bool flag;  ///< the row's completion flag set for the car
        bool engineHand, boostHand;
    };
    const Case cases[] = {
        {1, 5, 2, 3, 5, false, true, false},   // global level 25: row "Level5", threshold 4
        {1, 5, 2, 3, 5, true, false, false},   // ... silenced by the car's flag of level 4
        {1, 5, 1, 0, 0, false, false, false},  // one failure is not enough
        {0, 0, 5, 0, 0, false, false, false},  // never on the first level
        {0, 2, 2, 2, 3, false, true, false},   // threshold 2
        {0, 1, 2, 0, 0, false, true, true},    // threshold 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level + 20 * c.mode);
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::failcount, c.failcount);
        auto row = c.level + 20 * c.mode >= 4 ? 4 : c.level + 20 * c.mode;
        if (c.flag) Prefs::SetInt(Keys::Level(row, 0), 1);
        ASSERT_TRUE(OpenLevel(c.mode, c.level, 0)) << h.lastError();
        car_upgrade_new::instance->carlevel = c.engineLevel;
        car_Boost_upgrade_new1::instance->carlevel = c.boostLevel;
        // Without the car's coins the upgrade buttons offer a video, which is pressed like a sale:
        // the rows decide either way.
        for (int coins : {0, 1000}) {
            SCOPED_TRACE(coins);
            Prefs::SetInt(Keys::TotalScore(0), coins);
            h.Frame();
            gm().enginehand->SetActive(false);
            gm().boosthand->SetActive(false);
            gm().CheckHands();
            EXPECT_EQ(gm().enginehand->activeSelf(), c.engineHand);
            EXPECT_EQ(gm().boosthand->activeSelf(), c.boostHand);
        }
    }
}

}  // namespace
