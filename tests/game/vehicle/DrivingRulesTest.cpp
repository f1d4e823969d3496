// The driving model's figures: wheel torques, slip, and the speed-driven sounds and effects.
#include <gtest/gtest.h>

#include "game/vehicle/DrivingRules.h"

namespace {

TEST(Driving, WheelTorques) {
    struct Case {
        bool canTorque, canBrake;
        float input;
        int engineLevel;
        float motor, brake;
    };
    const Case cases[] = {
        {true, false, 1, 0, 6000, 0},  // full throttle: driven wheels get the whole motor torque
        {false, true, 1, 0, 0, 0},     // ... and braking wheels nothing
        {true, true, 0, 0, 0, 1000},   // no throttle: full brake
        {true, true, 0.25f, 0, 1500, 750},
        {true, false, 1, 50, 33000, 0},   // engine level 50 multiplies by 5.5
        {true, false, 1, 100, 60000, 0},  // ... 100 and more by 10
        {true, false, 1, 400, 60000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << c.input << " level " << c.engineLevel);
        EXPECT_FLOAT_EQ(WheelMotorTorque(c.canTorque, 6000, c.input, c.engineLevel), c.motor);
        EXPECT_FLOAT_EQ(WheelBrakeTorque(c.canBrake, 1000, c.input), c.brake);
    }
}

TEST(Driving, Slip) {
    EXPECT_FLOAT_EQ(WheelSlip(0.3f, -0.2f), 0.5f);
    EXPECT_FLOAT_EQ(WheelSlip(-0.9f, 0.8f), 1.0f);  // clamped
    EXPECT_FLOAT_EQ(WheelSlip(0, 0), 0.0f);         // a wheel in the air
    // Slips 1, 1, 0, 0: the car's slip is 0.5.
    EXPECT_FLOAT_EQ(TotalSlip(WheelSlip(1, 0) + WheelSlip(0, 1) + WheelSlip(0, 0) + WheelSlip(0, 0), 4),
                    0.5f);
    EXPECT_FLOAT_EQ(TotalSlip(0, 0), 0.0f);
}

TEST(Driving, SpeedFigures) {
    EXPECT_FLOAT_EQ(EnginePitch(0.25f, 1.25f, 75), 0.75f);
    EXPECT_FLOAT_EQ(WindVolume(75), 0.5f);
    EXPECT_FLOAT_EQ(EnginePitch(0.25f, 1.25f, 300), 1.25f);
    EXPECT_FLOAT_EQ(WindVolume(300), 1.0f);
    EXPECT_FLOAT_EQ(SpeedingRate(300), 50.0f);
    EXPECT_FLOAT_EQ(SpeedingRate(100), 25.0f);
    EXPECT_FLOAT_EQ(EnginePitch(0.25f, 1.25f, 0), 0.25f);
    // The engine fades by the step's fraction of the remaining way.
    EXPECT_FLOAT_EQ(EngineVolume(0, true, 0.02f), 0.02f);
    EXPECT_FLOAT_EQ(EngineVolume(1, false, 0.02f), 0.98f);
}

}  // namespace
