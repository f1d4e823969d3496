// The test course's crash barriers: a shot pulled straight down passes between them; one whose knob
// drifted sideways on the pull runs into the barrier of its side at full speed, dents the car's front
// on that side, tears a door or the bonnet off, and ends on the fail path two seconds later.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Mesh.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/level/CourseSwap.h"
#include "game/level/GameManager.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_CoursePieces.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class CourseCrashTest : public test::GameSceneTest {
protected:
    /// The first level's gameplay scene with the test course in place of the level's own.
    bool OpenTestCourse() {
        if (!OpenLevel(0, 0, 0)) return false;
        GameObject* course = h.LoadPrefab("courses/testcourse");
        std::string error;
        return course && ReplaceLevelCourse(gm(), *course, error);
    }
    C_CarController& car() { return *C_CarController::instance; }
    const Mesh& Body() { return *car().deformableMeshFilters[0]->mesh(); }
    GameObject& Barrier(const std::string& name) {
        for (auto& root : h.rt().activeScene()->roots())
            if (Transform* t = root->transform()->Find("Obstacles/" + name)) return *t->gameObject();
        throw std::runtime_error("no barrier " + name);
    }
    /// Steps until the car has crashed, at most `seconds`; false when it has not.
    bool RunUntilCrashed(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !car().isCrashed; ++frame) h.Frame();
        return car().isCrashed;
    }
};

TEST_F(CourseCrashTest, TheBarriersStandBesideTheCorridorOfAStraightShot) {
    ASSERT_TRUE(OpenTestCourse()) << h.lastError();
    for (const char* name : {"ObstacleL", "ObstacleR"}) {
        SCOPED_TRACE(name);
        GameObject& barrier = Barrier(name);
        EXPECT_TRUE(barrier.CompareTag("obstacle"));
        EXPECT_EQ(barrier.layer, LayerMask::NameToLayer("Obstacle"));
        ASSERT_NE(barrier.GetComponent<C_Obstable>(), nullptr);
        ASSERT_NE(barrier.GetComponent<Collider>(), nullptr);
        EXPECT_FALSE(barrier.GetComponent<Collider>()->isTrigger);
    }
    // A full straight pull flies between them to the finish and never touches one.
    Shoot(0, 150);
    for (int frame = 0; frame < 60 * 6 && !gm().missionAccomplished; ++frame) h.Frame();
    EXPECT_TRUE(gm().missionAccomplished);
    EXPECT_FALSE(car().isCrashed);
    for (const char* name : {"ObstacleL", "ObstacleR"})
        EXPECT_FALSE(Barrier(name).GetComponent<C_Obstable>()->isCrashed) << name;
}

TEST_F(CourseCrashTest, AShotThatDriftedSidewaysCrashesDentsAndFails) {
    struct Case {
        const char* name;
        float aim;  ///< the knob's sideways drift on the pull
        const char* barrier;
        const char* other;
        float side;  ///< the car's side that hits: +1 its right (local +x), -1 its left
    };
    const Case cases[] = {{"drifted right", 80, "ObstacleR", "ObstacleL", 1},
                          {"drifted left", -80, "ObstacleL", "ObstacleR", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenTestCourse()) << h.lastError();
        const std::vector<Vector3> before = Body().vertices;
        h.ClearLog();
        Shoot(c.aim, 150);
        ASSERT_TRUE(RunUntilCrashed(4.0f));
        EXPECT_TRUE(Barrier(c.barrier).GetComponent<C_Obstable>()->isCrashed);
        EXPECT_FALSE(Barrier(c.other).GetComponent<C_Obstable>()->isCrashed);
        EXPECT_EQ(car().crashScore, 10);
        h.RunSeconds(1.0f);
        EXPECT_EQ(h.CountLogged("Crashed"), 1);

        // The front corner on the hitting side is pushed in; the other side and the tail are as
        // they were (the car's body sits unturned under it, so its x is the car's).
        float hitCorner = 0.0f, otherSide = 0.0f, tail = 0.0f;
        const auto& now = Body().vertices;
        for (size_t i = 0; i < before.size(); ++i) {
            const float moved = (now[i] - before[i]).magnitude(), across = before[i].x * c.side;
            if (before[i].z < 0.0f) tail = std::max(tail, moved);
            if (across < -0.4f) otherSide = std::max(otherSide, moved);
            if (across > 0.4f && before[i].z > 0.5f) hitCorner = std::max(hitCorner, moved);
        }
        EXPECT_GT(hitCorner, 0.2f);
        EXPECT_EQ(otherSide, 0.0f);
        EXPECT_EQ(tail, 0.0f);
        int off = 0;
        for (auto& part : car().detachableJoints) off += !part.joint;
        EXPECT_GE(off, 1) << "a door or the bonnet tears off";

        // Two seconds after the crash the fail popup comes up; the shot counts as failed.
        EXPECT_FALSE(gm().failPopup->activeSelf());
        h.RunSeconds(1.1f);
        EXPECT_TRUE(gm().failPopup->activeSelf());
        EXPECT_FALSE(gm().nextShotPnl->activeSelf());
        EXPECT_EQ(Prefs::GetInt(Keys::failcount), 1);
        Prefs::DeleteKey(Keys::failcount);
    }
}

}  // namespace
