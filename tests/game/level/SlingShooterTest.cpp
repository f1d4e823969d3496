// The sling's bands: from the posts to the band ends on the car while it waits and is pulled, off from
// the launch, and still off when the release wait sets notShooted again 5 s later.
#include <gtest/gtest.h>

#include "game/level/GameManager.h"
#include "game/level/SlingShooter.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class SlingShooterTest : public test::GameSceneTest {
protected:
    void ExpectBandsOnTheCar() {
        SlingShooter& s = *SlingShooter::instacnce;
        Transform& holder = *GameManager::instance->currentCar->transform()->GetChild(0);
        LineRenderer* bands[] = {s.l1.Get(), s.l2.Get()};
        GameObject* posts[] = {s.go1.Get(), s.go2.Get()};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(bands[i]->enabled());
            ASSERT_EQ(bands[i]->positionCount(), 2);
            Vector3 from = bands[i]->GetPosition(0), to = bands[i]->GetPosition(1);
            Vector3 post = posts[i]->transform()->position(), end = holder.GetChild(i)->position();
            EXPECT_NEAR((from - post).magnitude(), 0.0f, 1e-4f);
            EXPECT_NEAR((to - end).magnitude(), 0.0f, 1e-4f);
            EXPECT_EQ(bands[i]->startWidth, 0.2f);
            EXPECT_EQ(bands[i]->endWidth, 0.2f);
        }
    }
};

TEST_F(SlingShooterTest, BandsFollowTheBandEndsUntilTheLaunch) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    ASSERT_TRUE(PassIntro());
    ExpectBandsOnTheCar();
    Vector3 before = SlingShooter::instacnce->l1->GetPosition(1);

    Pull(40, 150);  // the band ends move with the car into the sling
    ExpectBandsOnTheCar();
    EXPECT_GT((SlingShooter::instacnce->l1->GetPosition(1) - before).magnitude(), 5.0f);

    Release();
    h.Frame();
    EXPECT_FALSE(SlingShooter::instacnce->l1->enabled());
    EXPECT_FALSE(SlingShooter::instacnce->l2->enabled());

    // 5 s after the launch the car waits again as far as notShooted goes; its bands stay off.
    h.RunSeconds(6.0f);
    ASSERT_TRUE(C_CarController::instance->notShooted);
    EXPECT_FALSE(SlingShooter::instacnce->l1->enabled());
    EXPECT_FALSE(SlingShooter::instacnce->l2->enabled());
}

TEST_F(SlingShooterTest, SceneryByLevel) {
    ASSERT_TRUE(OpenLevel(0, 19, 0)) << h.lastError();
    EXPECT_TRUE(SlingShooter::instacnce->stands->activeSelf());
    EXPECT_FALSE(SlingShooter::instacnce->trees->activeSelf());
    ASSERT_TRUE(OpenLevel(1, 0, 0)) << h.lastError();  // global level 20
    EXPECT_FALSE(SlingShooter::instacnce->stands->activeSelf());
    EXPECT_TRUE(SlingShooter::instacnce->trees->activeSelf());
}

}  // namespace
