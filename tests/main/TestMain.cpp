// The main of every test binary: the headless drivers are the default, so a test run straight from
// the build tree (not only through ctest or tools/run-tests.sh) opens no display and no sound card.
// A variable already set by the caller wins.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
