// What a course holds besides its track: coins that pay once, objects that burst (a boat completes
// the level), a task counter that fires once, and effects that hide themselves.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Destructible.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/LevelPickups.h"
#include "game/progress/Keys.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class PickupsTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenLevel(0, 2, 0)) << h.lastError();
        h.Frame();
    }
    CoinCollection* Coin(Vector3 at) {
        GameObject* coin = GameObject::Create("Coin");
        coin->SetActive(false);  // its collider is a trigger from the start
        coin->transform()->SetPosition(at);
        coin->AddComponent<MeshRenderer>();
        coin->AddComponent<BoxCollider>()->isTrigger = true;
        GameObject* effect = GameObject::Create("Effect");
        effect->transform()->SetParent(coin->transform(), false);
        effect->SetActive(false);
        auto* collection = coin->AddComponent<CoinCollection>();
        coin->SetActive(true);
        return collection;
    }
    destroyMe* Breakable(const char* tag) {
        GameObject* g = GameObject::Create(tag);
        g->tag = tag;
        g->transform()->SetPosition({0, 200, 0});  // well away from the car on the sling
        auto* breaker = g->AddComponent<destroyMe>();
        breaker->rigid = g->AddComponent<Destructible>();
        return breaker;
    }
    /// Whether the object is still alive after a frame past `seconds`.
    static bool Alive(const Ref<GameObject>& g) { return static_cast<bool>(g); }
};

TEST_F(PickupsTest, ACoinPaysTwentyOnce) {
    GameObject* layout = GameObject::Create("Layout");
    CoinCollection* coins[3];
    for (int i = 0; i < 3; ++i) {
        coins[i] = Coin({-80.0f - 4 * i, 6, 0});
        coins[i]->transform()->SetParent(layout->transform());
    }
    Prefs::SetInt(Keys::TotalScore(0), 30);
    h.Frame();  // the coins' Start: they leave the layout and keep their place
    for (auto* c : coins) EXPECT_EQ(c->transform()->parent(), nullptr);
    EXPECT_NEAR(coins[2]->transform()->position().x, -88.0f, 1e-4f);

    coins[0]->OnTriggerEnter(TriggerVolume("Untagged"));
    EXPECT_EQ(gm().levelcoin, 0);
    for (auto* c : coins) c->OnTriggerEnter(CarCollider());
    EXPECT_EQ(gm().levelcoin, 60);
    EXPECT_EQ(gm().levelcointext->text, "60");
    EXPECT_EQ(gm().levelcointext1->text, "60");
    EXPECT_EQ(gm().score->text, "30");  // the balance label is refreshed, the balance untouched
    for (auto* c : coins) {
        EXPECT_FALSE(c->GetComponent<MeshRenderer>()->enabled());
        EXPECT_FALSE(c->GetComponent<BoxCollider>()->enabled()) << "a picked coin stops colliding";
        EXPECT_TRUE(c->transform()->GetChild(0)->gameObject()->activeSelf());
        EXPECT_TRUE(c->coinMove);
    }
    // The pick-up effect rises a unit a physics step.
    float y = coins[0]->transform()->GetChild(0)->position().y;
    h.FixedSteps(3);
    EXPECT_NEAR(coins[0]->transform()->GetChild(0)->position().y - y, 3.0f, 1e-3f);

    // A body tagged "Player" falling through a fresh coin and through the picked ones: the fresh one
    // pays, the picked ones no longer collide.
    CoinCollection* fresh = Coin({-120, 6, 0});
    h.Frame();
    for (Vector3 at : {fresh->transform()->position(), coins[1]->transform()->position()}) {
        GameObject* probe = GameObject::Create("Probe");
        probe->tag = "Player";
        probe->transform()->SetPosition(at + Vector3(0, 1.5f, 0));
        probe->AddComponent<Rigidbody>();
        probe->AddComponent<BoxCollider>();
        h.RunSeconds(1.0f);
        EXPECT_LT(probe->transform()->position().y, at.y - 1.0f) << "the probe fell through";
    }
    EXPECT_EQ(gm().levelcoin, 80);
}

TEST_F(PickupsTest, BurstObjectsRaiseTheProgressToNinetyAndABoatCompletes) {
    Ref<GameObject> plain = Breakable("Untagged")->gameObject();
    Ref<GameObject> building = Breakable("building")->gameObject();
    for (auto& g : {plain, building}) g->GetComponent<destroyMe>()->OnTriggerEnter(CarCollider());
    EXPECT_TRUE(plain->GetComponent<Destructible>()->broken());
    EXPECT_TRUE(building->GetComponent<Destructible>()->broken());
    EXPECT_EQ(gm().levelProgress, 60);
    Breakable("bricks")->OnTriggerEnter(CarCollider());
    Breakable("bricks")->OnTriggerEnter(CarCollider());
    EXPECT_EQ(gm().levelProgress, 90);
    EXPECT_FALSE(gm().suces);
    h.RunSeconds(3.2f);
    EXPECT_FALSE(Alive(plain)) << "any other object goes 3.1 s after the hit";
    EXPECT_TRUE(Alive(building)) << "a building is broken, not removed";

    // The boat completes the level as the finish does, without the finish's air-time payment.
    GameManager::instance->failbool = false;
    Breakable("boat")->OnTriggerEnter(CarCollider());
    EXPECT_TRUE(gm().suces);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), 100);
}

TEST_F(PickupsTest, TheTaskCounterFiresOnceWhenItsLastTargetIsHit) {
    GameObject* group = GameObject::Create("Targets");
    group->transform()->SetPosition({0, 200, 0});  // well away from the car on the sling
    GameObject* next = GameObject::Create("NextLevel");
    next->SetActive(false);
    auto* counter = group->AddComponent<TasksCount>();
    counter->tasks = 3;
    counter->nextLevel = next;
    std::vector<TurnOnNextShoot*> targets;
    for (int i = 0; i < 3; ++i) {
        GameObject* t = GameObject::Create("Target");
        t->transform()->SetParent(group->transform(), false);
        t->AddComponent<BoxCollider>()->isTrigger = true;
        t->AddComponent<Destructible>();
        targets.push_back(t->AddComponent<TurnOnNextShoot>());
    }
    targets[0]->OnTriggerEnter(TriggerVolume("Untagged"));
    EXPECT_EQ(counter->tasks, 3);
    targets[0]->OnTriggerEnter(CarCollider());
    targets[1]->OnTriggerEnter(CarCollider());
    EXPECT_FALSE(targets[0]->GetComponent<BoxCollider>()->enabled()) << "each target counts once";
    EXPECT_EQ(counter->tasks, 1);
    h.Frame();
    EXPECT_FALSE(gm().missionAccomplished);
    targets[2]->OnTriggerEnter(CarCollider());
    h.Frame();
    EXPECT_TRUE(gm().missionAccomplished);
    EXPECT_EQ(counter->tasks, 10);
    h.RunSeconds(4.9f);
    EXPECT_FALSE(next->activeSelf());
    h.RunSeconds(0.2f);
    EXPECT_TRUE(next->activeSelf());
    // Holding 10, it stays quiet.
    gm().missionAccomplished = false;
    h.RunSeconds(6.0f);
    EXPECT_FALSE(gm().missionAccomplished);
    EXPECT_EQ(counter->tasks, 10);
}

TEST_F(PickupsTest, EffectsHideThemselves) {
    GameObject* flash = GameObject::Create("Flash");
    flash->SetActive(false);
    flash->AddComponent<HideInSec>();
    GameObject* smoke = GameObject::Create("Smoke");
    smoke->AddComponent<disableafterwait>();
    for (int shown = 0; shown < 2; ++shown) {
        flash->SetActive(true);
        h.RunSeconds(1.9f);
        EXPECT_TRUE(flash->activeSelf());
        h.RunSeconds(0.2f);
        EXPECT_FALSE(flash->activeSelf()) << "every time it is shown";
    }
    h.RunSeconds(0.8f);  // 5 s in
    EXPECT_FALSE(smoke->activeSelf());
}

}  // namespace
