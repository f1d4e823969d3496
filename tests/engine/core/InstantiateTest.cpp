// Instantiate: deep copies of prefabs and live objects, with references inside the copy remapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Mesh.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneRefs.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Copies small object trees with Instantiate and checks what the copy holds, where it sits and
// when it wakes. MakeCar builds a tree whose Holder fields point at its own root, its children and
// one object outside it, so comparing pointers shows which references moved to the copy. Holder's
// Awake and OnEnable append to g_wakes, the log shared by the cases. The fixture empties that log
// and opens a scene before it makes the outsider.
std::vector<std::string> g_wakes;

// Puts a Ref one level down inside a Holder field, so remapping has to descend into nested records
// as well.
struct Seat {
    SLING_RECORD(Seat)
    Ref<Transform> anchor;
    float height = 0.0f;
    static void Reflect(TypeBuilder<Seat>& t) { t.Field<&Seat::anchor>().Field<&Seat::height>(); }
};

class Holder : public ScriptBehaviour {
    SLING_TYPE(Holder, ScriptBehaviour)
public:
    Ref<GameObject> self;
    Ref<Transform> wheel;
    Ref<GameObject> outside;
    Ref<Holder> sibling;
    Ref<GameObject> sling;  ///< a scene object, named by path from the prefab
    std::vector<Ref<GameObject>> parts;
    Seat seat;
    int count = 0;
    std::string label;
    // Kept out of Reflect on purpose: MakeCar sets 99 and the clone must still read 0.
    int notReflected = 0;

    // Logs the name as it is at the moment of waking, so "Car(Clone).Awake" also shows that the
    // root was renamed before its Awake ran.
    void Awake() override { g_wakes.push_back(name() + ".Awake"); }
    void OnEnable() override { g_wakes.push_back(name() + ".OnEnable"); }

    static void Reflect(TypeBuilder<Holder>& t) {
        t.Field<&Holder::self>()
            .Field<&Holder::wheel>()
            .Field<&Holder::outside>()
            .Field<&Holder::sibling>()
            .Field<&Holder::sling>()
            .Field<&Holder::parts>()
            .Field<&Holder::seat>()
            .Field<&Holder::count>()
            .Field<&Holder::label>();
    }
};

class InstantiateTest : public test::HarnessTest {
protected:
    InstantiateTest() : HarnessTest(test::InMemoryPrefs()) {
        g_wakes.clear();
        h.NewScene("Level");
        outsider = GameObject::Create("Outsider");
    }

    /// Car { Body, Wheel } with a Holder on the root and one on Body.
    GameObject* MakeCar(GameObject* root) {
        root->tag = "Player";
        root->layer = 8;
        // PlacementForms relies on this exact pose and scale; its expected 11 and -9 are worked
        // out from x = 1.
        root->transform()->SetLocalPosition({1, 2, 3});
        root->transform()->SetLocalEulerAngles({0, 90, 0});
        root->transform()->SetLocalScale({2, 2, 2});
        GameObject* body = new GameObject("Body");
        GameObject* wheel = new GameObject("Wheel");
        // The order of these two calls fixes the child indices: the cases fetch Body as child 0
        // and Wheel as child 1.
        Attach(root, body);
        Attach(root, wheel);
        wheel->SetActive(false);
        wheel->transform()->SetLocalPosition({0, -1, 0});
        auto* h1 = root->AddComponent<Holder>();
        auto* h2 = body->AddComponent<Holder>();
        h2->SetEnabled(false);
        h1->self = root;
        h1->wheel = wheel->transform();
        h1->outside = outsider;
        h1->sibling = h2;
        // Mixes inside and outside targets in one list: each element is remapped or kept by
        // itself, and the order must hold.
        h1->parts = {body, wheel, outsider};
        h1->seat.anchor = body->transform();
        h1->seat.height = 0.75f;
        h1->count = 7;
        h1->label = "fast";
        h1->notReflected = 99;
        auto* mf = body->AddComponent<MeshFilter>();
        mf->sharedMesh = std::make_shared<Mesh>();
        return root;
    }
    /// Hangs a detached object under a parent without waking it, as template builders do.
    static void Attach(GameObject* parent, GameObject* child) {
        // The unique_ptr hands ownership to the parent, so the child must come from new and must
        // not be attached or deleted again by the caller.
        LifecycleAccess::AttachChild(*parent, std::unique_ptr<GameObject>(child));
    }

    GameObject* outsider = nullptr;
};

TEST_F(InstantiateTest, CopiesTheTreeAndRemapsReferencesInsideIt) {
    GameObject* prefab = MakeCar(h.NewPrefab("Car"));
    GameObject* clone = Instantiate(prefab);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, "Car(Clone)");
    EXPECT_EQ(clone->tag, "Player");
    EXPECT_EQ(clone->layer, 8);
    EXPECT_EQ(clone->scene(), h.rt().activeScene());
    ASSERT_EQ(clone->transform()->childCount(), 2);
    GameObject* body = clone->transform()->GetChild(0)->gameObject();
    GameObject* wheel = clone->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(body->name, "Body") << "only the root is renamed";
    EXPECT_FALSE(wheel->activeSelf());

    auto* h1 = clone->GetComponent<Holder>();
    auto* h2 = body->GetComponent<Holder>();
    ASSERT_TRUE(h1 && h2);
    // References copied unchanged would still point into the prefab; equality with the clone's own
    // objects proves the remapping.
    EXPECT_EQ(h1->self.Get(), clone);
    EXPECT_EQ(h1->wheel.Get(), wheel->transform());
    EXPECT_EQ(h1->sibling.Get(), h2);
    EXPECT_EQ(h1->outside.Get(), outsider) << "a reference outside the copied tree is kept";
    EXPECT_EQ(h1->parts, (std::vector<Ref<GameObject>>{body, wheel, outsider}));
    EXPECT_EQ(h1->seat.anchor.Get(), body->transform());
    EXPECT_FLOAT_EQ(h1->seat.height, 0.75f);
    EXPECT_EQ(h1->count, 7);
    EXPECT_EQ(h1->label, "fast");
    EXPECT_EQ(h1->notReflected, 0) << "what is not reflected starts from its default";
    EXPECT_FALSE(h2->enabled());
    // Both sides hold the same pointer: the mesh is shared between template and copy, not
    // duplicated.
    EXPECT_EQ(body->GetComponent<MeshFilter>()->sharedMesh,
              prefab->transform()->GetChild(0)->gameObject()->GetComponent<MeshFilter>()->sharedMesh);

    // The template is untouched and still inert.
    auto* p1 = prefab->GetComponent<Holder>();
    // Remapping must write to the copy only, so the template's self still names the template.
    EXPECT_EQ(p1->self.Get(), prefab);
    EXPECT_FALSE(p1->awoken());
}

TEST_F(InstantiateTest, AnActiveCloneWakesInsideTheCallDepthFirst) {
    GameObject* prefab = MakeCar(h.NewPrefab("Car"));
    GameObject* grandChild = new GameObject("Seat");
    // Seat hangs under Body, whose Holder is disabled while the object is active. Seat wakes all
    // the same: a disabled component does not hold back the objects below it.
    Attach(prefab->transform()->GetChild(0)->gameObject(), grandChild);
    grandChild->AddComponent<Holder>();
    // No frame runs before the check, so everything logged was called from inside Instantiate.
    Instantiate(prefab);
    // Body's Holder is disabled: awoken, not enabled. Wheel is inactive: not awoken.
    EXPECT_EQ(g_wakes, (std::vector<std::string>{"Car(Clone).Awake", "Car(Clone).OnEnable", "Body.Awake",
                                                 "Seat.Awake", "Seat.OnEnable"}));
}

TEST_F(InstantiateTest, AnInactiveTemplateGivesAnInactiveCloneThatWakesWhenActivated) {
    GameObject* prefab = MakeCar(h.NewPrefab("Car"));
    prefab->SetActive(false);
    GameObject* clone = Instantiate(prefab);
    EXPECT_TRUE(g_wakes.empty());
    EXPECT_FALSE(clone->activeSelf());
    // Waking happens within SetActive, as the log is read before a frame runs. Start is different:
    // it needs the frame below.
    clone->SetActive(true);
    EXPECT_EQ(g_wakes.front(), "Car(Clone).Awake");
    h.Frame();
    EXPECT_TRUE(clone->GetComponent<Holder>()->started());
}

TEST_F(InstantiateTest, PlacementForms) {
    GameObject* prefab = MakeCar(h.NewPrefab("Car"));
    GameObject* parent = GameObject::Create("Parent");
    // An offset of 10 on x, with no rotation or scale set, keeps local and world positions apart
    // by a plain sum.
    parent->transform()->SetPosition({10, 0, 0});

    GameObject* plain = Instantiate(prefab);
    EXPECT_EQ(plain->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(plain->transform()->localScale(), Vector3(2, 2, 2));

    // The given rotation replaces the template's 90° yaw instead of adding to it, hence an angle
    // of 0.
    GameObject* placed = Instantiate(prefab, Vector3(5, 6, 7), Quaternion::identity());
    EXPECT_EQ(placed->transform()->position(), Vector3(5, 6, 7));
    EXPECT_NEAR(Quaternion::Angle(placed->transform()->rotation(), Quaternion::identity()), 0.0f, 1e-3f);

    // Without the flag the template's local pose is kept under the parent: 10 + 1 = 11 in world x.
    GameObject* local = Instantiate(prefab, parent->transform());
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(local->transform()->position(), Vector3(11, 2, 3));

    // With true the world pose is kept and the local one is derived from it: 1 - 10 = -9.
    GameObject* world = Instantiate(prefab, parent->transform(), true);
    EXPECT_EQ(world->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(world->transform()->localPosition(), Vector3(-9, 2, 3));
}

TEST_F(InstantiateTest, CopiesALiveObject) {
    GameObject* live = MakeCar(GameObject::Create("Live"));
    // Changed after building, so the copy must read the object's present state, 3, and not the 7
    // set by MakeCar.
    live->GetComponent<Holder>()->count = 3;
    // The root was active when its Holder was added, so the original has already logged its wake.
    // Without this the front entry would be "Live.Awake".
    g_wakes.clear();
    GameObject* clone = Instantiate(live);
    EXPECT_EQ(clone->name, "Live(Clone)");
    EXPECT_EQ(clone->GetComponent<Holder>()->count, 3);
    EXPECT_EQ(clone->GetComponent<Holder>()->self.Get(), clone);
    EXPECT_EQ(live->GetComponent<Holder>()->self.Get(), live);
    EXPECT_EQ(g_wakes.front(), "Live(Clone).Awake");
}

TEST_F(InstantiateTest, InstantiatingAComponentCopiesItsObjectAndGivesTheCounterpart) {
    GameObject* g = GameObject::Create("Twins");
    g->AddComponent<Holder>()->count = 1;
    // Two components of one type on one object: the counterpart has to be found by its place among
    // them, since the type alone would also match the first.
    auto* second = g->AddComponent<Holder>();
    second->count = 2;
    Holder* copy = Instantiate(second);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, second);
    EXPECT_EQ(copy->gameObject()->name, "Twins(Clone)");
    EXPECT_EQ(copy->count, 2);
    EXPECT_EQ(copy->gameObject()->GetComponents<Holder>().at(1), copy);

    Holder* placed = Instantiate(second, Vector3(0, 5, 0), Quaternion::identity());
    EXPECT_EQ(placed->transform()->position(), Vector3(0, 5, 0));
}

TEST_F(InstantiateTest, SceneReferencesResolveInTheSceneTheCopyLandsIn) {
    GameObject* prefab = MakeCar(h.NewPrefab("Car"));
    auto* holder = prefab->GetComponent<Holder>();
    // What the loader leaves for "scene:Sling/Model": a pending reference.
    holder->sling =
        Ref<GameObject>::FromId({0, SceneRefs::Register("Sling/Model", GameObject::StaticType())});
    EXPECT_FALSE(holder->sling) << "pending references read null on the template";

    GameObject* clone = Instantiate(prefab);
    EXPECT_FALSE(clone->GetComponent<Holder>()->sling) << "absent in this scene: null";

    GameObject* sling = GameObject::Create("Sling");
    GameObject* model = new GameObject("Model");
    Attach(sling, model);
    // The same template gave null a moment ago and now gives the model, so the path is looked up
    // anew for each copy and the template's reference stays pending.
    clone = Instantiate(prefab);
    EXPECT_EQ(clone->GetComponent<Holder>()->sling.Get(), model);

    // A copy that stays a template keeps the reference pending for its own copies.
    GameObject* nested = Instantiate(prefab, h.NewPrefab("Holder")->transform());
    EXPECT_TRUE(SceneRefs::IsPending(nested->GetComponent<Holder>()->sling.id()));
    EXPECT_TRUE(g_wakes.size() > 0);
}

TEST_F(InstantiateTest, ANullTemplateThrowsANullReference) {
    // A bare nullptr has no pointee type; the cast selects the form that takes an object.
    EXPECT_THROW(Instantiate(static_cast<const GameObject*>(nullptr)), NullReference);
}

}  // namespace
}  // namespace sling
