// Prefabs: inert templates, copies placed by scene files with overrides, variants, nested prefabs,
// and the two ways a prefab names what lies outside it (`scene:` and `prefab:`).
#include <gtest/gtest.h>

#include "SceneTestTypes.h"

namespace scenetest {
namespace {

// Gives every test a registered props/coin, whose root has a SceneGadget and whose Effect child
// has a SceneProbe. The tests rely on that layout: the probe is not on the root, the count is 1,
// and the Manager named by `other` exists only if the opened scene supplies it.
class PrefabTest : public SceneFileTest {
protected:
    PrefabTest() {
        // A coin: its gadget names its own child and its own root; `other` reaches into the scene.
        AddPrefab("props/coin", R"({"name": "Coin", "tag": "Player",
            "components": [{"type": "SceneGadget", "count": 1, "target": "Effect", "pivot": ".",
                            "other": "scene:Manager#SceneGadget"}],
            "children": [{"name": "Effect", "components": [{"type": "SceneProbe"}]}]})");
    }
};

// The spawner points at the template itself, not at a copy. The test follows both forms of
// reference, the whole prefab and a component on its root, and checks that they lead to the same
// object and that nothing in it has run.
TEST_F(PrefabTest, ATemplateIsInertAndNamedByPrefabReferences) {
    ASSERT_TRUE(Open(R"({"objects": [{"name": "Spawner", "components": [
        {"type": "SceneGadget", "target": "prefab:props/coin", "other": "prefab:props/coin#SceneGadget"}]}]})"))
        << error;
    auto* spawner = Get<SceneGadget>("Spawner");
    ASSERT_TRUE(spawner->target);
    GameObject* coin = spawner->target.Get();
    EXPECT_EQ(coin->name, "Coin");
    EXPECT_TRUE(coin->isPrefab());
    EXPECT_FALSE(coin->activeInHierarchy());
    // The template's own component was never woken.
    EXPECT_FALSE(coin->GetComponent<SceneGadget>()->awoken());
    // The probe in the Effect child logs this event when it wakes, so a count of zero shows that
    // the children are inert as well as the root.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake:Effect"), 0);
    // "prefab:<path>#Type": a component of the template's root.
    EXPECT_EQ(spawner->other.Get(), coin->GetComponent<SceneGadget>());
}

TEST_F(PrefabTest, ASceneReferenceToAWholePrefabLoadsItOnFirstUse) {
    const std::string scene = R"({"objects": [{"name": "Spawner", "components": [
        {"type": "SceneGadget", "target": "prefab:props/coin"}]}]})";
    ASSERT_TRUE(Open(scene)) << error;
    auto* spawner = Get<SceneGadget>("Spawner");
    // Opening the scene leaves the template unbuilt. The reference already counts as set, so code
    // can tell a pending prefab from an empty field without causing a load.
    EXPECT_FALSE(Assets::IsLoaded("prefab:props/coin"));
    EXPECT_TRUE(spawner->target.IsSet());
    EXPECT_EQ(spawner->target.Peek(), nullptr);  // peeking loads nothing
    EXPECT_FALSE(Assets::IsLoaded("prefab:props/coin"));

    // This first Get builds the template. From here on Peek finds it too, and later references
    // must reach this same object rather than a second build.
    GameObject* coin = spawner->target.Get();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name, "Coin");
    EXPECT_TRUE(coin->isPrefab());
    EXPECT_TRUE(Assets::IsLoaded("prefab:props/coin"));
    EXPECT_EQ(spawner->target.Peek(), coin);
    // A copy of the scene object, and the scene opened again, name the same template.
    GameObject* clone = Instantiate(spawner->gameObject());
    EXPECT_EQ(clone->GetComponent<SceneGadget>()->target.Get(), coin);
    ASSERT_TRUE(Open(scene)) << error;
    EXPECT_EQ(Get<SceneGadget>("Spawner")->target.Get(), coin);

    // Once the template is dropped, the handle reads null like any destroyed object's.
    Ref<GameObject> held = Get<SceneGadget>("Spawner")->target;
    // The handle was copied out beforehand so that it outlives the clearing. It must stay null
    // afterwards instead of loading the prefab again; opening the scene anew makes a fresh
    // reference, and that one does load.
    Assets::Clear();
    EXPECT_FALSE(held.IsSet());
    EXPECT_EQ(held.Get(), nullptr);
    ASSERT_TRUE(Open(scene)) << error;
    GameObject* again = Get<SceneGadget>("Spawner")->target.Get();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name, "Coin");
}

// Failures surface at two moments. A prefab file that doesn't exist stops the scene from opening,
// while bad contents go unnoticed until the reference is first used, because only then is the
// template built.
TEST_F(PrefabTest, AReferencedPrefabThatCannotBeBuiltIsReportedWhenUsed) {
    AddPrefab("props/broken", R"({"name": "Broken", "components": [{"type": "SceneGadget", "count": 1.5}]})");
    // A missing file is refused when the scene opens.
    EXPECT_FALSE(Open(R"({"objects": [{"name": "S", "components": [
        {"type": "SceneGadget", "target": "prefab:props/none"}]}]})",
                      "bad.scene.json"));
    EXPECT_EQ(error,
              "bad.scene.json: S#SceneGadget.target: cannot load prefab \"props/none\": "
              "scenes/prefabs/props/none.prefab.json: no such prefab file");
    // A broken one opens, and reads null with one line when it is first used.
    ASSERT_TRUE(Open(R"({"objects": [{"name": "S", "components": [
        {"type": "SceneGadget", "target": "prefab:props/broken"}]}]})"))
        << error;
    auto* s = Get<SceneGadget>("S");
    EXPECT_TRUE(s->target.IsSet());
    // Get is called twice on purpose. Both calls give null, but the log compared below holds
    // exactly one line, so the failed load is reported once. After it the reference no longer
    // counts as set.
    EXPECT_EQ(s->target.Get(), nullptr);
    EXPECT_EQ(s->target.Get(), nullptr);
    EXPECT_FALSE(s->target.IsSet());
    EXPECT_EQ(h.Errors(), std::vector<std::string>{
                              "cannot load prefab \"props/broken\": scenes/prefabs/props/broken.prefab.json: "
                              "Broken#SceneGadget.count: expected an integer, got 1.5"});
}

// A SceneProbe does exist in the coin, but on its Effect child. A reference with #Type looks only
// at the template's root, and unlike a reference to a whole prefab it is settled while the scene
// opens, so the mistake is refused there.
TEST_F(PrefabTest, ReferencingAComponentTheTemplateRootLacksIsRefused) {
    EXPECT_FALSE(Open(R"({"objects": [{"name": "S", "components": [
        {"type": "SceneGadget", "probe": "prefab:props/coin#SceneProbe"}]}]})",
                      "bad.scene.json"));
    EXPECT_EQ(error, "bad.scene.json: S#SceneGadget.probe: no component \"prefab:props/coin#SceneProbe\"");
}

TEST_F(PrefabTest, InstancesWithOverridesAreCopiesWithTheirOwnReferences) {
    // Places the coin twice beside a Manager: once as it is and once with overrides on the root's
    // fields, a component, and a child. Comparing the two shows what an override changes and that
    // it stays within its own copy.
    ASSERT_TRUE(Open(R"({"objects": [
        {"name": "Manager", "components": [{"type": "SceneGadget", "count": 99}]},
        {"prefab": "props/coin"},
        {"prefab": "props/coin", "overrides": {
            "name": "Big", "tag": "obstacle", "transform": {"position": [1, 2, 3]},
            "components": {"SceneGadget": {"count": 5, "list": ["Effect", "scene:Manager"]}},
            "children": {"Effect": {"active": false}}}}
    ]})"))
        << error;
    GameObject* plain = Find("Coin");
    GameObject* big = Find("Big");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(plain->isPrefab());
    auto* g1 = plain->GetComponent<SceneGadget>();
    auto* g2 = big->GetComponent<SceneGadget>();
    EXPECT_EQ(g1->count, 1);
    EXPECT_EQ(g2->count, 5);
    EXPECT_EQ(big->tag, "obstacle");
    EXPECT_FLOAT_EQ(big->transform()->localPosition().z, 3.0f);
    // Paths inside a copy start at the copy's root.
    EXPECT_EQ(g1->target.Get(), Find("Coin/Effect"));
    EXPECT_EQ(g2->target.Get(), Find("Big/Effect"));
    EXPECT_EQ(g2->pivot.Get(), big->transform());
    // The size is asserted first because the next lines index the list. The override mixes both
    // kinds of path: "Effect" starts at this copy's root, "scene:Manager" at the scene.
    ASSERT_EQ(g2->list.size(), 2u);
    EXPECT_EQ(g2->list[0].Get(), Find("Big/Effect"));
    EXPECT_EQ(g2->list[1].Get(), Find("Manager"));
    // `scene:` in the prefab resolves in the scene the copy is placed in.
    EXPECT_EQ(g1->other.Get(), Get<SceneGadget>("Manager"));
    // Each copy has its own Effect, and only the one in Big was switched off. That leaves one
    // probe able to wake, which is why the count below is 1 and not 2.
    EXPECT_FALSE(Find("Big/Effect")->activeSelf());
    EXPECT_TRUE(Find("Coin/Effect")->activeSelf());
    // The copies woke; the overridden inactive child did not.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake:Effect"), 1);
    // The template itself is untouched by the overrides.
    std::string why;
    // Fetches the template by path to look at it directly. The name and count must still be those
    // of the file, not the Big and 5 given to the second copy.
    auto prefab = Prefab::Load("props/coin", why);
    ASSERT_NE(prefab, nullptr) << why;
    EXPECT_EQ(prefab->root()->name, "Coin");
    EXPECT_EQ(prefab->root()->GetComponent<SceneGadget>()->count, 1);
}

// The coin asks for scene:Manager and this scene has none. That is not an error: the scene opens
// and the field reads null, so a prefab can be used in scenes that lack the object it names.
TEST_F(PrefabTest, ASceneReferenceAbsentFromTheSceneReadsNull) {
    ASSERT_TRUE(Open(R"({"objects": [{"prefab": "props/coin"}]})")) << error;
    EXPECT_FALSE(Get<SceneGadget>("Coin")->other);
}

TEST_F(PrefabTest, InstantiateResolvesSceneReferencesInTheSceneTheCopyLandsIn) {
    ASSERT_TRUE(Open(R"({"objects": [{"name": "Manager", "components": [{"type": "SceneGadget"}]}]})"))
        << error;
    std::string why;
    auto prefab = Prefab::Load("props/coin", why);
    ASSERT_NE(prefab, nullptr) << why;
    // A template belongs to no scene, so its own `scene:` field has nothing to resolve against.
    // Each Instantiate call below resolves it afresh for the copy.
    EXPECT_FALSE(prefab->root()->GetComponent<SceneGadget>()->other)
        << "a template's scene reference reads null";
    GameObject* copy = Instantiate(prefab->root());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<SceneGadget>()->other.Get(), Get<SceneGadget>("Manager"));
    // The expected child is looked up from the copy's own transform, so a reference still pointing
    // into the template would fail here.
    EXPECT_EQ(copy->GetComponent<SceneGadget>()->target.Get(),
              copy->transform()->Find("Effect")->gameObject());

    // This scene has no Manager, so a copy made now must read null. Getting the first scene's
    // Manager instead would mean the earlier result had been kept in the template.
    ASSERT_TRUE(Open(R"({"objects": [{"name": "Elsewhere"}]})", "second")) << error;
    GameObject* second = Instantiate(prefab->root());
    EXPECT_FALSE(second->GetComponent<SceneGadget>()->other);
}

TEST_F(PrefabTest, VariantsAndNestedPrefabsTakeOverridesThroughToTheInnerCopy) {
    // A variant is a prefab file that itself starts from another prefab. Here the coin's count of
    // 1 becomes 10 and the root is renamed, and that new name is the one later paths have to use.
    AddPrefab("props/goldcoin", R"({"prefab": "props/coin", "overrides": {"name": "GoldCoin",
        "components": {"SceneGadget": {"count": 10}}}})");
    // The row nests a plain coin and the variant, moving the latter. Its own target path goes
    // through the renamed GoldCoin down to a child that comes from the coin file.
    AddPrefab("levels/row", R"({"name": "Row", "children": [
        {"prefab": "props/coin"},
        {"prefab": "props/goldcoin", "overrides": {"transform": {"position": [2, 0, 0]}}}],
        "components": [{"type": "SceneGadget", "target": "GoldCoin/Effect"}]})");
    // The scene adds the outermost layer. Override keys may be paths that reach inside nested
    // copies, as "GoldCoin/Effect" does, and addChildren appends an object that none of the
    // prefabs contain.
    ASSERT_TRUE(Open(R"({"objects": [{"prefab": "levels/row", "overrides": {
        "children": {"GoldCoin/Effect": {"active": false}, "Coin": {"components": {"SceneGadget": {"count": 3}}}},
        "addChildren": [{"name": "Extra"}]}}]})"))
        << error;
    ASSERT_NE(Find("Row/GoldCoin"), nullptr);
    // The count of 10 set by the variant survives because the scene overrides only the plain coin,
    // which goes from 1 to 3.
    EXPECT_EQ(Get<SceneGadget>("Row/GoldCoin")->count, 10);
    EXPECT_EQ(Get<SceneGadget>("Row/Coin")->count, 3);
    EXPECT_FLOAT_EQ(Find("Row/GoldCoin")->transform()->localPosition().x, 2.0f);
    EXPECT_FALSE(Find("Row/GoldCoin/Effect")->activeSelf());
    EXPECT_NE(Find("Row/Extra"), nullptr);
    // Each nested copy's own paths start at its own root; the row's start at the row.
    EXPECT_EQ(Get<SceneGadget>("Row/GoldCoin")->target.Get(), Find("Row/GoldCoin/Effect"));
    EXPECT_EQ(Get<SceneGadget>("Row")->target.Get(), Find("Row/GoldCoin/Effect"));
}

// One refused scene: `what` labels a failing case in the test output, `scene` is the JSON to open,
// and `line` is the complete message expected.
struct BadPrefab {
    const char* what;
    const char* scene;
    const char* line;
};

TEST_F(PrefabTest, BadOverridesAndBadPrefabFilesAreRefused) {
    // Both bad prefabs are placed as instances, so they have to be built while the scene opens and
    // are refused at once, unlike a reference to a broken prefab, which waits for its first use.
    AddPrefab("props/broken", R"({"name": "Broken", "components": [{"type": "SceneGadget", "count": 1.5}]})");
    // Expanding this file would never end. The expected message shows where it stops: the scene
    // loads props/loop, its first child asks for props/loop again, and that second request is
    // refused.
    AddPrefab("props/loop", R"({"name": "Loop", "children": [{"prefab": "props/loop"}]})");
    // The huge indices guard against wrapping. 18446744073709551616 is 2 to the 64th, which would
    // become 0 in a 64-bit counter and wrongly match the first Effect; 99999999999 doesn't fit in
    // 32 bits. Messages also differ by cause: an override that names nothing is reported under
    // Coin.overrides, while a bad value is reported at the component field it was meant for.
    const BadPrefab cases[] = {
        {"override of a missing component",
         R"({"objects": [{"prefab": "props/coin", "overrides": {"components": {"SceneProbe": {"label": "x"}}}}]})",
         "bad.scene.json: Coin.overrides: prefab \"props/coin\" has no component \"SceneProbe\" here"},
        {"override of a missing child",
         R"({"objects": [{"prefab": "props/coin", "overrides": {"children": {"Nope": {"active": false}}}}]})",
         "bad.scene.json: Coin.overrides: prefab \"props/coin\" has no child \"Nope\""},
        {"an override of a child index past any list",
         R"({"objects": [{"prefab": "props/coin", "overrides": {"children": {"Effect[18446744073709551616]": {"active": false}}}}]})",
         "bad.scene.json: Coin.overrides: prefab \"props/coin\" has no child "
         "\"Effect[18446744073709551616]\""},
        {"an override of a component index past any list",
         R"({"objects": [{"prefab": "props/coin", "overrides": {"components": {"SceneGadget[99999999999]": {"count": 2}}}}]})",
         "bad.scene.json: Coin.overrides: prefab \"props/coin\" has no component "
         "\"SceneGadget[99999999999]\" here"},
        {"unknown override field", R"({"objects": [{"prefab": "props/coin", "overrides": {"colour": 1}}]})",
         "bad.scene.json: Coin.overrides: an override has no field \"colour\""},
        {"object fields beside the prefab", R"({"objects": [{"prefab": "props/coin", "name": "X"}]})",
         "bad.scene.json: objects[0]: a prefab instance has no field \"name\" (object fields go in "
         "\"overrides\")"},
        {"a wrong value in an override",
         R"({"objects": [{"prefab": "props/coin", "overrides": {"components": {"SceneGadget": {"count": "many"}}}}]})",
         "bad.scene.json: Coin#SceneGadget.count: expected an integer, got \"many\""},
        {"a broken prefab file", R"({"objects": [{"prefab": "props/broken"}]})",
         "bad.scene.json: objects[0].prefab: cannot load prefab \"props/broken\": "
         "scenes/prefabs/props/broken.prefab.json: Broken#SceneGadget.count: expected an integer, got 1.5"},
        {"a prefab that contains itself", R"({"objects": [{"prefab": "props/loop"}]})",
         "bad.scene.json: objects[0].prefab: cannot load prefab \"props/loop\": "
         "scenes/prefabs/props/loop.prefab.json: "
         "Loop.children[0].prefab: cannot load prefab \"props/loop\": scenes/prefabs/props/loop.prefab.json: "
         "the prefab "
         "contains itself"},
    };
    for (const auto& c : cases) {
        // Every case opens under the same file name because that name begins each expected
        // message. Errors inside a prefab file follow it as a chain, outermost file first.
        EXPECT_FALSE(Open(c.scene, "bad.scene.json")) << c.what;
        EXPECT_EQ(error, c.line) << c.what;
    }
}

}  // namespace
}  // namespace scenetest
