// Reading touches as stunt swipes, and what the rolls pay.
#include <gtest/gtest.h>

#include "game/level/Swipe.h"

namespace {

TEST(Swipe, ThresholdIsFifteenPercentOfTheScreenHeight) {
    EXPECT_EQ(SwipeDragDistance(720), 108);
    EXPECT_EQ(SwipeDragDistance(1080), 162);
    EXPECT_EQ(SwipeDragDistance(719), 107);  // integer division rounds down
}

TEST(Swipe, Evaluation) {
    struct Case {
        float dx, dy;
        Swipe expected;
    };
    const Case cases[] = {
        {108, 0, Swipe::None},    // exactly the threshold is not enough
        {50, -100, Swipe::None},  // short in both directions
        {109, 0, Swipe::Right},    {-109, 0, Swipe::Left},   {0, 200, Swipe::Up},
        {0, -200, Swipe::Down},    {150, 120, Swipe::Right},  // further across than up: horizontal
        {120, 120, Swipe::Up},                                // a tie is vertical
        {-120, -120, Swipe::Down}, {20, 109, Swipe::Up},      // long enough vertically, short across
    };
    const sling::Vector3 fp{400, 300, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(EvaluateSwipe(fp, {fp.x + c.dx, fp.y + c.dy, 0}, 108), c.expected);
    }
}

TEST(Swipe, TheNthRollPaysFiveN) {
    int total = 0;
    for (int n = 1; n <= 3; ++n) total += StuntBonus(n);
    EXPECT_EQ(StuntBonus(3), 15);
    EXPECT_EQ(total, 30);  // 5 + 10 + 15
}

}  // namespace
