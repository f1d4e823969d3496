// The launch numbers and the boost: weak, strong and tutorial pulls, the mode factor and the boost's
// decay when many sequences share one boostTime.
#include <gtest/gtest.h>

#include <vector>

#include "game/vehicle/LaunchRules.h"

namespace {

TEST(Launch, NumbersByPull) {
    struct Case {
        float s;
        bool tutorial;
        int engineLevel;
        float newBost, newmotor;
        float boost, motor;
        float brake;  ///< -1: brake torque untouched
        float delay;  ///< -1: no end-of-shot check
    };
    const Case cases[] = {
        {69, false, 0, 80, 65, 2760, 69, -1, 7},  // weak: the pull alone, checked after 7 s
        {60, false, 0, 40, 40, 2400, 60, -1, 7},
        {0, false, 0, 40, 40, 0, 0, -1, 7},
        {70, false, 0, 70, 60, 4900, 4200, -1, 17},  // strong: tuning x pull, checked after 17 s
        {150, false, 0, 80, 65, 12000, 9750, -1, 17},
        {150, false, 0, 40, 40, 6000, 6000, -1, 17},  // the first level's tuning at full pull
        {150, false, 10, 40, 40, 6000, 6000, -1, 17},
        {150, false, 11, 40, 40, 1000, 1000, -1, 17},  // engine level beyond 10 keeps the torques
        {100, true, 0, 80, 65, 4000, 100, 50000, -1},  // tutorial: fixed figures, no check
        {30, true, 0, 80, 65, 1200, 30, 15000, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << (c.tutorial ? " tutorial" : ""));
        LaunchNumbers n = LaunchFromPull(c.s, c.tutorial, c.engineLevel, c.newBost, c.newmotor, 1000, 1000);
        EXPECT_FLOAT_EQ(n.boostTorque, c.boost);
        EXPECT_FLOAT_EQ(n.motorTorque, c.motor);
        EXPECT_EQ(n.brakeTorque.has_value(), c.brake >= 0);
        if (n.brakeTorque) {
            EXPECT_FLOAT_EQ(*n.brakeTorque, c.brake);
        }
        EXPECT_EQ(n.endOfShotDelay.has_value(), c.delay >= 0);
        if (n.endOfShotDelay) {
            EXPECT_EQ(*n.endOfShotDelay, c.delay);
        }
    }
}

TEST(Boost, ModeFactor) {
    EXPECT_EQ(BoostModeFactor(0), 1.5f);
    EXPECT_EQ(BoostModeFactor(1), 1.1f);
    EXPECT_EQ(BoostModeFactor(2), 1.1f);
    EXPECT_FALSE(BoostModeFactor(3).has_value());
    EXPECT_FALSE(BoostModeFactor(-1).has_value());

    // Same torque and boost left: mode 0 pushes 1.5 / 1.1 times harder than mode 1.
    float t0 = 3.0f, t1 = 3.0f, t3 = 3.0f;
    BoostPass p0 = RunBoostPass(t0, 0.02f, 0, 6000, 0);
    BoostPass p1 = RunBoostPass(t1, 0.02f, 1, 6000, 0);
    BoostPass p3 = RunBoostPass(t3, 0.02f, 3, 6000, 0);
    EXPECT_FLOAT_EQ(p0.force, 1.5f * 6000 * 2.98f);
    EXPECT_FLOAT_EQ(p1.force, 1.1f * 6000 * 2.98f);
    // An unknown mode pushes nothing but still uses the boost up.
    EXPECT_TRUE(p3.boosting);
    EXPECT_EQ(p3.force, 0.0f);
    EXPECT_FLOAT_EQ(t3, 2.98f);
}

TEST(Boost, UpgradeFactor) {
    EXPECT_FLOAT_EQ(UpgradeFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(UpgradeFactor(50), 5.5f);
    EXPECT_FLOAT_EQ(UpgradeFactor(100), 10.0f);
    EXPECT_FLOAT_EQ(UpgradeFactor(250), 10.0f);
    float t = 1.0f;
    EXPECT_FLOAT_EQ(RunBoostPass(t, 0.5f, 0, 100, 50).force, 1.5f * 100 * 0.5f * 5.5f);
}

// Sequences started one per physics step share boostTime: the more run at once, the faster the boost
// is used up, and each push uses what is left after its own pass.
TEST(Boost, SharedBoostTimeDecays) {
    auto run = [](int sequencesPerFrame, std::vector<float>& forces) {
        float boostTime = 3.0f;
        int frames = 0;
        for (; frames < 1000; ++frames) {
            bool any = false;
            for (int i = 0; i < sequencesPerFrame; ++i) {
                BoostPass p = RunBoostPass(boostTime, 1.0f / 60.0f, 0, 1000, 0);
                if (p.boosting) {
                    any = true;
                    forces.push_back(p.force);
                }
            }
            if (!any) break;
        }
        return frames;
    };
    std::vector<float> one, ten;
    int framesOne = run(1, one), framesTen = run(10, ten);
    EXPECT_NEAR(framesOne, 180, 1);  // 3 s at 60 passes a second (rounding may leave a sliver)
    EXPECT_NEAR(framesTen, 18, 1);   // ten sequences use it up ten times as fast
    ASSERT_GE(one.size(), 3u);
    for (size_t i = 1; i < one.size(); ++i) EXPECT_LT(one[i], one[i - 1]);  // the push weakens
    EXPECT_FLOAT_EQ(one.front(), 1.5f * 1000 * (3.0f - 1.0f / 60.0f));
    EXPECT_LE(one.back(), 1.5f * 1000 * (1.0f / 60.0f));
}

TEST(Boost, SpentBoostPushesNothing) {
    float t = 0.0f;
    BoostPass p = RunBoostPass(t, 0.02f, 0, 6000, 0);
    EXPECT_FALSE(p.boosting);
    EXPECT_EQ(p.force, 0.0f);
    EXPECT_EQ(t, 0.0f);
    t = -0.01f;  // a pass may overshoot below zero; the next one stops
    EXPECT_FALSE(RunBoostPass(t, 0.02f, 0, 6000, 0).boosting);
}

}  // namespace
