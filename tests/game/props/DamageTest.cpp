// Damage on destructible props: ApplyDamage hands a hit to the prop's destruction component as it
// is, and a projectile striking a "breakable" prop hands its speed with a radius of 2.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Destructible.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/ApplyDamage.h"
#include "game/props/Projectile.h"
#include "support/Harness.h"

using namespace sling;

namespace {

class DamageTest : public test::HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }

    /// A 2-unit crate centred on `centre` with its destruction component and the game's adapter.
    static GameObject* Crate(Vector3 centre, float threshold = 1000.0f) {
        GameObject* g = GameObject::Create("Crate");
        g->transform()->SetPosition(centre);
        g->AddComponent<BoxCollider>()->size = {2, 2, 2};
        g->AddComponent<Destructible>()->damageThreshold = threshold;
        g->AddComponent<ApplyDamage>();
        return g;
    }
};

TEST_F(DamageTest, ApplyADamageHandsTheHitOnAsItIs) {
    // The crate's box ends at x = 1: a point at x = 2.9 lies within radius 2, one at 3.1 does not.
    GameObject* crate = Crate({0, 0, 0});
    h.Frame();
    auto* adapter = crate->GetComponent<ApplyDamage>();
    auto* d = crate->GetComponent<Destructible>();
    ASSERT_EQ(adapter->rigid.Get(), d) << "taken from the same object at start";

    adapter->ApplyADamage(12.5f, {2.9f, 0, 0}, 2.0f);
    EXPECT_FLOAT_EQ(d->damage(), 12.5f);
    adapter->ApplyADamage(12.5f, {3.1f, 0, 0}, 2.0f);
    EXPECT_FLOAT_EQ(d->damage(), 12.5f) << "the point and the radius reach the component unchanged";
    adapter->ApplyADamage(30.0f, {0, 4.0f, 0}, 3.5f);
    EXPECT_FLOAT_EQ(d->damage(), 42.5f);

    // Without a destruction component nothing happens.
    GameObject* plain = GameObject::Create("Plain");
    auto* lone = plain->AddComponent<ApplyDamage>();
    h.Frame();
    lone->ApplyADamage(12.5f, {0, 0, 0}, 2.0f);
    EXPECT_FALSE(lone->rigid);
}

TEST_F(DamageTest, AProjectileHandsItsSpeedToTheBreakablePropItStrikes) {
    struct Case {
        const char* label;
        const char* tag;
        float gap;     ///< from the struck face to the destructible parent's box, units
        float damage;  ///< expected on the parent's component
        bool logged;   ///< "HIt" written
    };
    const Case cases[] = {
        {"breakable, its prop within the radius", "breakable", 1.8f, 20.0f, true},
        {"breakable, its prop beyond the radius", "breakable", 2.3f, 0.0f, true},
        {"not breakable", "Untagged", 1.8f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        h.rt().UnloadAllScenes();
        h.NewScene();
        h.ClearLog();
        // The destructible prop is a trigger box at the origin ending at z = 0.5; the part struck is
        // its child, a thin solid slab whose face towards the projectile stands `gap` in front of it.
        GameObject* prop = GameObject::Create("Prop");
        auto* volume = prop->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        auto* destruction = prop->AddComponent<Destructible>();
        destruction->damageThreshold = 1000.0f;
        prop->AddComponent<ApplyDamage>();
        GameObject* slab = GameObject::Create("Slab");
        slab->tag = c.tag;
        slab->transform()->SetParent(prop->transform(), false);
        slab->transform()->SetLocalPosition({0, 0, -(0.5f + c.gap) + 0.1f});
        slab->AddComponent<BoxCollider>()->size = {4, 4, 0.2f};

        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({0, 0, -12});
        ball->AddComponent<SphereCollider>()->radius = 0.25f;
        auto* body = ball->AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* projectile = ball->AddComponent<Projectile>();
        h.FixedSteps(1);
        ASSERT_EQ(projectile->rb.Get(), body);
        body->AddForce({0, 0, 20}, ForceMode::VelocityChange);
        h.RunSeconds(1.0f);

        EXPECT_GT(ball->transform()->position().z, -(0.5f + c.gap) - 0.6f) << "it reached the slab";
        EXPECT_NEAR(destruction->damage(), c.damage, 1e-3f);
        EXPECT_EQ(h.Logged("HIt"), c.logged);
    }
}

}  // namespace
