// The stretch joystick's arithmetic: knob offsets, the car's place in the sling, power and read-out.
#include <gtest/gtest.h>

#include "game/level/StretchPull.h"

using sling::Vector2;
using sling::Vector3;

namespace {

TEST(StretchPull, OffsetsAreTruncatedAndClamped) {
    const Vector3 rest{640, 250, 0};
    struct Case {
        Vector2 pointer;
        bool useX, useY;
        int x, y;
    };
    const Case cases[] = {
        {{640, 100}, true, true, 0, -150},      // straight down to the limit
        {{640, -200}, true, true, 0, -150},     // beyond the range: clamped
        {{700.9f, 249.5f}, true, true, 60, 0},  // truncated toward zero: -0.5 reads 0
        {{639.5f, 180.7f}, true, true, 0, -69}, {{900, 500}, true, true, 150, 150},
        {{300, 100}, false, true, 0, -150},  // unused axes stay at 0
        {{300, 100}, true, false, -150, 0},
    };
    for (const auto& c : cases) {
        auto p = StretchPull::FromPointer(c.pointer, rest, 150, c.useX, c.useY);
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST(StretchPull, PowerPlaceAndReadout) {
    struct Case {
        int x, y;
        float svalue;
        Vector3 car;  // with the car's current local height 0.25
        const char* text;
    };
    const Case cases[] = {
        {0, -150, 150, {0, 0.25f, -10}, "100 % Stretched at 0 Degree angle"},
        {0, -75, 75, {0, 0.25f, -5}, "50 % Stretched at 0 Degree angle"},
        {-40, -100, 100, {-1, 0.25f, -100.0f / 15.0f}, "66.66667 % Stretched at 4 Degree angle"},
        {15, -69, 69, {0.375f, 0.25f, -4.6f}, "46 % Stretched at 1.5 Degree angle"},
        {0, 0, 0, {0, 0.25f, 0}, "0 % Stretched at 0 Degree angle"},    // at the rest: no power
        {80, 30, 0, {2, 0.25f, 0}, "0 % Stretched at 8 Degree angle"},  // above it: only shifts
    };
    for (const auto& c : cases) {
        StretchPull p{c.x, c.y};
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(p.svalue(), c.svalue);
        Vector3 car = p.CarLocalPosition(0.25f);
        EXPECT_FLOAT_EQ(car.x, c.car.x);
        EXPECT_FLOAT_EQ(car.y, c.car.y);
        EXPECT_FLOAT_EQ(car.z, c.car.z);
        EXPECT_EQ(p.StretchedText(), c.text);
    }
}

}  // namespace
