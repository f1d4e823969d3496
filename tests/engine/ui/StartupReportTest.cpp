// The start-up line: the time to the main menu's first frame, less the time the screens before it
// stayed up, written once.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/StartupReport.h"

namespace sling {
namespace {

TEST(StartupReportTest, TheMainMenusFirstFrameLessTheTimeEarlierScreensStayedUp) {
    Scene entry("entry", 0, Scene::Kind::Live), splash("splash", 2, Scene::Kind::Live),
        menu("mainmenu", 1, Scene::Kind::Live), garage("inapp", 3, Scene::Kind::Live);
    StartupReport r;
    // The entry scene from 0.30 s to 0.40 s, the splash from 0.45 s to 3.45 s, the menu at 3.60 s.
    for (double t = 0.30; t < 0.405; t += 0.05) EXPECT_FALSE(r.FrameShown(t, &entry));
    for (int i = 0; i <= 60; ++i) EXPECT_FALSE(r.FrameShown(0.45 + 0.05 * i, &splash));
    auto line = r.FrameShown(3.60, &menu);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "Start-up: mainmenu shown 500 ms after start, not counting 3100 ms on the screens before it");
    // Once a run: later frames and later visits of the menu say nothing.
    EXPECT_FALSE(r.FrameShown(3.65, &menu));
    EXPECT_FALSE(r.FrameShown(5.0, &garage));
    EXPECT_FALSE(r.FrameShown(6.0, &menu));
}

TEST(StartupReportTest, AMenuShownFirstCountsFromTheStart) {
    Scene menu("mainmenu", 1, Scene::Kind::Live);
    StartupReport r;
    EXPECT_FALSE(r.FrameShown(0.2, nullptr));
    auto line = r.FrameShown(0.75, &menu);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "Start-up: mainmenu shown 750 ms after start, not counting 0 ms on the screens before it");
}

}  // namespace
}  // namespace sling
