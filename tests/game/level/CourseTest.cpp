// The sixty courses as the gameplay scene spawns them: each level opens its own course with a
// finish that stands on solid floor everywhere (a car that misses the landing and falls below the
// deck can never touch it), an "Outof" floor under everything, and the course's aim point moved
// into the scene's aim target, which the car on the sling faces.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/level/CourseAim.h"
#include "game/level/GameManager.h"
#include "game/level/LevelCompleteTrigger.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

/// The first solid (non-trigger) surface straight below `from`, within `reach`; nullopt for none.
std::optional<RaycastHit> SolidBelow(Vector3 from, float reach) {
    RaycastHit hit;
    Vector3 at = from;
    for (int tries = 0; tries < 8 && Physics::Raycast(at, {0, -1, 0}, hit, reach - (from.y - at.y));
         ++tries) {
        if (!hit.collider->isTrigger) return hit;
        at = hit.point + Vector3(0, -0.01f, 0);  // a trigger is no floor: look on below it
    }
    return std::nullopt;
}

class CourseTest : public test::GameSceneTest, public ::testing::WithParamInterface<int> {
protected:
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        h.rt().activeScene()->ForEachObject([&](GameObject& g) {
            if (!g.activeInHierarchy()) return;
            if (T* c = g.GetComponent<T>()) out.push_back(c);
        });
        return out;
    }
};

TEST_P(CourseTest, TheFinishStandsOnSolidFloorAndTheAimPointIsTheCourses) {
    const int L = GetParam();
    ASSERT_TRUE(OpenLevel(L / 20, L % 20, 0)) << h.lastError();
    h.Frame();
    h.FixedSteps(1);  // the spawned colliders join the physics world

    auto finishes = All<LevelCompleteTrigger>();
    ASSERT_FALSE(finishes.empty()) << "level " << L << " has no finish volume";
    for (LevelCompleteTrigger* finish : finishes) {
        Collider* volume = finish->GetComponent<Collider>();
        ASSERT_TRUE(volume && volume->isTrigger) << "level " << L;
        Bounds b = volume->bounds();
        // Points over the volume's floor, kept half a unit in from its edges.
        for (float u : {0.0f, 0.5f, 1.0f})
            for (float v : {0.0f, 0.5f, 1.0f}) {
                Vector3 p(b.min().x + 0.5f + u * (b.size().x - 1.0f), b.min().y + 0.05f,
                          b.min().z + 0.5f + v * (b.size().z - 1.0f));
                auto floor = SolidBelow(p, 0.6f);
                ASSERT_TRUE(floor) << "level " << L << ": nothing solid under the finish at (" << p.x << ", "
                                   << p.z << ")";
                EXPECT_GE(b.min().y, floor->point.y - 0.01f)
                    << "level " << L << ": the finish reaches below its floor";
            }
    }

    // Whatever falls off meets an "Outof" volume: one lies under the sling's end of the course.
    bool outOf = false;
    for (Collider* c : All<Collider>())
        if (c->isTrigger && c->CompareTag("Outof") && c->bounds().min().y < -1.0f) outOf = true;
    EXPECT_TRUE(outOf) << "level " << L << " has no \"Outof\" volume below it";

    auto aims = All<CourseAim>();
    ASSERT_EQ(aims.size(), 1u) << "level " << L;
    // The course spawned is the level's own: its root is named for the world and the level.
    const char* worlds[] = {"Jungle", "City", "Beach"};
    ASSERT_TRUE(aims[0]->transform()->parent());
    EXPECT_EQ(aims[0]->transform()->parent()->gameObject()->name,
              std::string(worlds[L / 20]) + "Level" + std::to_string(L % 20 + 1) + "(Clone)");
    ASSERT_TRUE(gm().shootdirection);
    Vector3 target = gm().shootdirection->position(), point = aims[0]->transform()->position();
    EXPECT_LT((target - point).magnitude(), 1e-4f) << "level " << L;
}

INSTANTIATE_TEST_SUITE_P(Levels, CourseTest, ::testing::Range(0, 60),
                         [](const auto& level) { return "L" + std::to_string(level.param); });

}  // namespace
