// Scene files: what the grammar builds, and the one line a malformed or inconsistent file gets.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "SceneTestTypes.h"
#include "engine/core/Object.h"

namespace scenetest {
namespace {

// Opens scene JSON given as text and checks either the objects built from it or the single error
// line. A refused file leaves its message in the fixture's error member, and the files map
// supplies the meshes and prefabs that a scene names. Probes append their callbacks to the shared
// Events() log, which the order tests read. In paths, '/' steps to a child, '[n]' picks among
// same-named siblings counting from zero, and '#' names a component on the object.
class SceneLoaderTest : public SceneFileTest {};

// One refusal. The scene text is opened under the name bad.scene.json, which is why each expected
// line starts with that name; the label only tells a failing case apart.
struct Malformed {
    const char* what;
    const char* scene;
    const char* line;  ///< the whole error line
};

// The full text of each line is compared, so wording, place and quoting are all fixed by this
// table. A fault in a value is placed by a dotted path, as in Car#SceneGadget.count, while an
// unknown or duplicate key is quoted after the place of the object or component that holds it.
TEST_F(SceneLoaderTest, MalformedFilesAreRefusedWithOneLine) {
    files["assets/meshes/t/tri.mesh.json"] =
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "submeshes": [[0,1,2]]})";
    // Columns count from 1: in the first case the stray '}' is the 14th character. Component
    // indices count only components of the same type, from zero, so in "the n-th component of a
    // type" the SceneGadget in between is skipped and the last probe is SceneProbe[2]. The very
    // large indices, one of them 2^64 - 1 and one beyond 64 bits, must end as "no object" with the
    // digits quoted as written; wrapping round to a small number could pick a real sibling.
    const Malformed cases[] = {
        {"bad JSON", R"({"objects": [})",
         "bad.scene.json: bad JSON at line 1, column 14: expected a value, got '}'"},
        {"trailing garbage", R"({"objects": []} x)",
         "bad.scene.json: bad JSON at line 1, column 17: text after the end of the document"},
        {"duplicate key in a component",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "count": 1, "count": 2}]}]})",
         "bad.scene.json: Car#SceneGadget: duplicate key \"count\""},
        {"duplicate key in a nested child",
         R"({"objects": [{"name": "Canvas", "children": [{"name": "Popup", "active": true, "active": false}]}]})",
         "bad.scene.json: Canvas/Popup: duplicate key \"active\""},
        {"unknown component", R"({"objects": [{"name": "Car", "components": [{"type": "Gizmo"}]}]})",
         "bad.scene.json: Car: unknown component type \"Gizmo\""},
        {"unknown field",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "cuont": 1}]}]})",
         "bad.scene.json: Car#SceneGadget: SceneGadget has no field \"cuont\""},
        {"unknown object field", R"({"objects": [{"name": "Car", "colour": "red"}]})",
         "bad.scene.json: Car: an object has no field \"colour\""},
        {"unknown top-level field", R"({"objects": [], "lights": []})",
         "bad.scene.json: a scene has no field \"lights\""},
        // A line end or control byte the file writes as an escape is quoted as one, keeping one line.
        {"unknown object field with a line end in its key",
         R"({"objects": [{"name": "Canvas", "children": [{"name": "Leave", "compone\nts": []}]}]})",
         "bad.scene.json: Canvas/Leave: an object has no field \"compone\\nts\""},
        {"a name with a tab and a control byte in an error's place",
         R"({"objects": [{"name": "Car\t1\u0001", "colour": "red"}]})",
         "bad.scene.json: Car\\t1\\x01: an object has no field \"colour\""},
        {"wrong type",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "count": "three"}]}]})",
         "bad.scene.json: Car#SceneGadget.count: expected an integer, got \"three\""},
        {"wrong type in a record in an array",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "wheels": [{}, {"radius": true}]}]}]})",
         "bad.scene.json: Car#SceneGadget.wheels[1].radius: expected a number, got true"},
        {"unknown enum name",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "gear": "Fly"}]}]})",
         "bad.scene.json: Car#SceneGadget.gear: unknown value \"Fly\""},
        {"bad transform", R"({"objects": [{"name": "Car", "transform": {"position": [1, 2]}}]})",
         "bad.scene.json: Car.transform.position: expected [x, y, z], got [1,2]"},
        {"unknown layer", R"({"objects": [{"name": "Car", "layer": "Cars"}]})",
         "bad.scene.json: Car.layer: unknown layer \"Cars\""},
        {"unknown layer in a mask",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "mask": ["Default", "Nope"]}]}]})",
         "bad.scene.json: Car#SceneGadget.mask: unknown layer \"Nope\""},
        {"unknown tag", R"({"objects": [{"name": "Car", "tag": "Enemy"}]})",
         "bad.scene.json: Car.tag: unknown tag \"Enemy\""},
        {"dangling reference",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "target": "Canvas/Nope"}]}]})",
         "bad.scene.json: Car#SceneGadget.target: no object \"Canvas/Nope\""},
        {"dangling binding target",
         R"({"objects": [{"name": "Canvas", "children": [{"name": "FailPopup", "children": [{"name": "Restart",
             "components": [{"type": "SceneGadget", "onClick": [{"target": "Canvas/Nope", "operation": "Hit"}]}]}]}]}]})",
         "bad.scene.json: Canvas/FailPopup/Restart#SceneGadget.onClick[0].target: no object \"Canvas/Nope\""},
        {"binding to an unknown operation",
         R"({"objects": [{"name": "B", "components": [{"type": "SceneGadget", "onClick": [{"target": "B", "operation": "Fly"}]}]}]})",
         "bad.scene.json: B#SceneGadget.onClick[0].target: B has no operation \"Fly\""},
        {"component index past the end",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneProbe"}, {"type": "SceneGadget", "probe": "Car#SceneProbe[1]"}]}]})",
         "bad.scene.json: Car#SceneGadget.probe: no component \"Car#SceneProbe[1]\""},
        {"a sibling index past any list",
         R"({"objects": [{"name": "Canvas", "children": [{"name": "W"}]},
             {"name": "B", "components": [{"type": "SceneGadget", "target": "Canvas/W[18446744073709551615]"}]}]})",
         "bad.scene.json: B#SceneGadget.target: no object \"Canvas/W[18446744073709551615]\""},
        {"a sibling index past 64 bits",
         R"({"objects": [{"name": "W"}, {"name": "B", "components": [{"type": "SceneGadget", "target": "W[123456789012345678901234567890]"}]}]})",
         "bad.scene.json: B#SceneGadget.target: no object \"W[123456789012345678901234567890]\""},
        {"a component index past any list",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneProbe"}, {"type": "SceneGadget", "probe": "Car#SceneProbe[99999999999]"}]}]})",
         "bad.scene.json: Car#SceneGadget.probe: no component \"Car#SceneProbe[99999999999]\""},
        {"the n-th component of a type",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneProbe"}, {"type": "SceneGadget"},
             {"type": "SceneProbe"}, {"type": "SceneProbe", "label": 3}]}]})",
         "bad.scene.json: Car#SceneProbe[2].label: expected a string, got 3"},
        {"component of the wrong type",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "probe": "Car#SceneGadget"}]}]})",
         "bad.scene.json: Car#SceneGadget.probe: \"Car#SceneGadget\" is a SceneGadget, not a SceneProbe"},
        {"object without the wanted component",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "probe": "Car"}]}]})",
         "bad.scene.json: Car#SceneGadget.probe: \"Car\" has no SceneProbe"},
        {"unknown asset",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "mesh": "mesh:nope/none"}]}]})",
         "bad.scene.json: Car#SceneGadget.mesh: cannot load mesh:nope/none: no mesh file "
         "assets/meshes/nope/none.mesh.json or .obj"},
        {"unknown asset kind",
         R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "mesh": "noise:hum"}]}]})",
         "bad.scene.json: Car#SceneGadget.mesh: cannot load noise:hum: unknown asset kind \"noise\""},
        {"unknown prefab", R"({"objects": [{"prefab": "props/none"}]})",
         "bad.scene.json: objects[0].prefab: cannot load prefab \"props/none\": "
         "scenes/prefabs/props/none.prefab.json: no such prefab file"},
        {"objects not an array", R"({"objects": {"name": "Car"}})",
         "bad.scene.json: objects: expected an array of objects, got {\"name\":\"Car\"}"},
        {"a child that is not an object", R"({"objects": [{"name": "Car", "children": [3]}]})",
         "bad.scene.json: Car.children[0]: expected an object, got 3"},
        {"the transform as a component",
         R"({"objects": [{"name": "Car", "components": [{"type": "Transform"}]}]})",
         "bad.scene.json: Car: the Transform is written as the object's \"transform\""},
    };
    for (const auto& c : cases) {
        // Counted afresh for each case, so a leak in one case is not blamed on the next.
        const size_t objectsBefore = Object::LiveCount();
        EXPECT_FALSE(Open(c.scene, "bad.scene.json")) << c.what;
        // Checked apart from the full comparison so that a stray line end is reported as such,
        // with the text that held it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error, c.line) << c.what;
        // Nothing of a refused file stays behind.
        EXPECT_EQ(Object::LiveCount(), objectsBefore) << c.what;
    }
}

TEST_F(SceneLoaderTest, ARefusedFileLeavesTheOpenSceneAsItWas) {
    ASSERT_TRUE(Open(R"({"objects": [{"name": "Keep", "components": [{"type": "SceneProbe"}]}]})", "first"));
    // Drops the callbacks from opening the first scene; whatever is logged afterwards belongs to
    // the refused open.
    Events().clear();
    // The fault is inside a component, so the file is valid JSON and is refused only while its
    // objects are being built.
    EXPECT_FALSE(Open(R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", "second"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
    EXPECT_NE(Find("Keep"), nullptr);
    // X carries no probe, so an event here would come from Keep, for example an OnDisable if the
    // old scene were torn down before the new one was known to be good.
    EXPECT_TRUE(Events().empty()) << "no callback may run for a refused file";
}

TEST_F(SceneLoaderTest, FieldsOfEveryKindAreRead) {
    // "mesh:t/tri" in the scene below resolves to this file. Its nine numbers are three positions,
    // which gives the three vertices checked at the end.
    files["assets/meshes/t/tri.mesh.json"] =
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "submeshes": [[0,1,2]]})";
    // Each field is written in its file form: enums and layers by name, colours as hex, rotations
    // as Euler angles in degrees, curves as [time, value] pairs. The second wheel is an empty
    // record on purpose, to show what an unwritten field holds.
    ASSERT_TRUE(Open(R"({"objects": [{
        "name": "Car", "tag": "obstacle", "layer": "PlayerVehicle", "active": true,
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "components": [{"type": "SceneGadget", "count": 7, "speed": 2.5, "flag": true, "text": "hi",
                        "gear": "Reverse", "tint": "#ff000080", "offset": [1, 0, -1], "turn": [0, 180, 0],
                        "mask": ["Default", "Obstacle"], "curve": [[0, 0], [1, 2]],
                        "wheels": [{"radius": 0.5, "spokes": [1, 2, 3]}, {}],
                        "mesh": "mesh:t/tri"}]}]})"))
        << error;
    GameObject* car = Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag, "obstacle");
    // An object's layer is stored as a number, here 8 for PlayerVehicle, unlike the mask field
    // below, which holds one bit per layer.
    EXPECT_EQ(car->layer, 8);
    // Car is a root object, so its world position is the local one written in the file.
    EXPECT_NEAR(car->transform()->position().y, 2.0f, 1e-6f);
    // Angles come back through a conversion from the stored rotation, hence a looser tolerance
    // than for positions.
    EXPECT_NEAR(car->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(car->transform()->localScale().x, 2.0f, 1e-6f);
    auto* g = car->GetComponent<SceneGadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 7);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->flag);
    EXPECT_EQ(g->text, "hi");
    EXPECT_EQ(g->gear, Gear::Reverse);
    EXPECT_FLOAT_EQ(g->tint.r, 1.0f);
    // The last two hex digits are alpha: 80 is 128, so 128/255, about 0.502. The leading ff gives
    // red its full 1.0.
    EXPECT_NEAR(g->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(g->offset.z, -1.0f);
    EXPECT_NEAR(g->turn.eulerAngles().y, 180.0f, 1e-3f);
    // Default is layer 0 and Obstacle is layer 9, so the mask is 1 + 512 = 513.
    EXPECT_EQ(g->mask.value, (1u << 0) | (1u << 9));
    // The second key, [1, 2], puts the value 2 at time 1.
    EXPECT_FLOAT_EQ(g->curve.Evaluate(1.0f), 2.0f);
    // The empty record still counts as an element.
    ASSERT_EQ(g->wheels.size(), 2u);
    EXPECT_FLOAT_EQ(g->wheels[0].radius, 0.5f);
    EXPECT_EQ(g->wheels[0].spokes, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(g->wheels[1].radius, 0.3f);  // a field not written keeps its default
    ASSERT_NE(g->mesh, nullptr);
    EXPECT_EQ(g->mesh->vertices.size(), 3u);
}

TEST_F(SceneLoaderTest, ReferencesByPathSiblingIndexAndComponentIndex) {
    // The two Buttons share a name and the two probes share a type, so only an index can tell them
    // apart; their tags and labels show which one a reference reached. Car also refers to Later,
    // which stands after it in the file.
    ASSERT_TRUE(Open(R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Button", "tag": "Player"}, {"name": "Button", "tag": "obstacle"}]},
        {"name": "Car", "components": [
            {"type": "SceneProbe", "label": "first"}, {"type": "SceneProbe", "label": "second"},
            {"type": "SceneGadget", "target": "Canvas/Button[1]", "probe": "Car#SceneProbe[1]", "pivot": "Car/Wheel",
             "list": ["Canvas/Button", "Car", null], "wheels": [{"model": "Car/Wheel"}], "other": "Later"}],
         "children": [{"name": "Wheel"}]},
        {"name": "Later", "components": [{"type": "SceneGadget", "probe": "Car"}]}
    ]})"))
        << error;
    auto* g = Get<SceneGadget>("Car");
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->target);
    EXPECT_EQ(g->target->tag, "obstacle");  // the second of the two siblings named Button
    ASSERT_TRUE(g->probe);
    // Indices start at zero, so SceneProbe[1] is the second probe on Car.
    EXPECT_EQ(g->probe->label, "second");
    // The file names an object, but this field refers to a Transform, so the loader takes that
    // object's own. The model field inside a wheel record works the same way.
    EXPECT_EQ(g->pivot.Get(), Find("Car/Wheel")->transform());
    ASSERT_EQ(g->list.size(), 3u);
    // A path without an index means the first sibling of that name.
    EXPECT_EQ(g->list[0]->tag, "Player");
    EXPECT_EQ(g->list[1].Get(), Find("Car"));
    // A null entry keeps its place in the list as an empty reference, which is why the size is 3
    // and not 2.
    EXPECT_FALSE(g->list[2]);
    EXPECT_EQ(g->wheels[0].model.Get(), Find("Car/Wheel")->transform());
    // An object written later in the file can be named: references resolve once all exist.
    EXPECT_EQ(g->other.Get(), Get<SceneGadget>("Later"));
    // An object path for a component field: the object's first component of that type.
    EXPECT_EQ(Get<SceneGadget>("Later")->probe->label, "first");
}

TEST_F(SceneLoaderTest, ManySameNamedSiblingsAreNamedAndFoundByTheirIndex) {
    // Lists this long are counted and looked up through a map of their names: the paths must come
    // out as a walk along the list gives them.
    std::string slots, refs;
    // Children alternate: even numbers are Other, odd ones Slot. Slot[k] is therefore child 2k + 1
    // and Other[k] is child 2k. Each label holds the child's number, so a lookup that landed on
    // the wrong sibling shows which one it took.
    for (int i = 0; i < 40; ++i) {
        // Doubled braces are fmt's escape for a single brace in the JSON.
        slots += fmt::format(R"({}{{"name": "{}", "components": [{{"type": "SceneProbe", "label": "{}"}}]}})",
                             i ? ", " : "", i % 2 ? "Slot" : "Other", i);
        // i / 2 names each of the 20 slots twice in a row: entries 6 and 7 are both Slot[3].
        refs += fmt::format(R"({}"Rack/Slot[{}]")", i ? ", " : "", i / 2);
    }
    const std::string rack = R"({"name": "Rack", "children": [)" + slots + "]}";
    // The probe reference joins a sibling index and a component type in one path,
    // Rack/Other[19]#SceneProbe.
    ASSERT_TRUE(Open(R"({"objects": [)" + rack + R"(, {"name": "User", "components": [{"type": "SceneGadget",
        "list": [)" + refs +
                     R"(], "probe": "Rack/Other[19]#SceneProbe"}]}]})"))
        << error;
    auto* user = Get<SceneGadget>("User");
    ASSERT_EQ(user->list.size(), 40u);
    // Entry 7 refers to Slot[3], whose label is 2 * 3 + 1 = 7; entry 6 refers to the same slot and
    // expects 7 as well.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(user->list[static_cast<size_t>(i)]->GetComponent<SceneProbe>()->label,
                  std::to_string(2 * (i / 2) + 1))
            << "Slot[" << i / 2 << "]";
    // Other[19] is child 2 * 19 = 38, the last of its name.
    EXPECT_EQ(user->probe->label, "38");

    // Past the end of a long list, and a bad field of its last same-named sibling.
    EXPECT_FALSE(Open(
        R"({"objects": [)" + rack +
            R"(, {"name": "User", "components": [{"type": "SceneGadget", "target": "Rack/Slot[20]"}]}]})",
        "bad.scene.json"));
    // The 20 slots are numbered 0 to 19, so 20 is the first index past the end. An index that
    // counted all 40 children would find an object here.
    EXPECT_EQ(error, "bad.scene.json: User#SceneGadget.target: no object \"Rack/Slot[20]\"");
    std::string many;
    // Thirty plain coins take indices 0 to 29, so the faulty one written after them is Coin[30].
    // Each piece ends in a comma, ready for that last object.
    for (int i = 0; i < 30; ++i) many += R"({"name": "Coin"}, )";
    EXPECT_FALSE(Open(R"({"objects": [)" + many + R"({"name": "Coin", "tag": "Nope"}]})", "bad.scene.json"));
    // The file writes no index anywhere; the loader works it out from the siblings to say which
    // Coin is at fault.
    EXPECT_EQ(error, "bad.scene.json: Coin[30].tag: unknown tag \"Nope\"");
    // Same count one level down, with a child that is also called Coin. It has no sibling of its
    // name, so its own step in the path carries no index.
    EXPECT_FALSE(Open(R"({"objects": [{"name": "Box", "children": [)" + many +
                          R"({"name": "Coin", "children": [{"name": "Coin", "active": 1}]}]}]})",
                      "bad.scene.json"));
    EXPECT_EQ(error, "bad.scene.json: Box/Coin[30]/Coin.active: expected a boolean, got 1");
}

TEST_F(SceneLoaderTest, AwakeAndOnEnableRunDepthFirstInFileOrderThenStart) {
    // A probe logs its label, or its object's name when it has none, so the two on B can be told
    // apart. Off is inactive and has a probe that must stay silent.
    ASSERT_TRUE(Open(R"({"objects": [
        {"name": "A", "components": [{"type": "SceneProbe"}], "children": [
            {"name": "A1", "components": [{"type": "SceneProbe"}]},
            {"name": "Off", "active": false, "components": [{"type": "SceneProbe"}]}]},
        {"name": "B", "components": [{"type": "SceneProbe", "label": "B-first"}, {"type": "SceneProbe", "label": "B-second"}]}
    ]})"))
        << error;
    // Each component gets Awake and OnEnable together before the next component is touched, a
    // parent's before its children's, and A's subtree is finished before B. The Start calls follow
    // in the same order once all of that is done. Four active probes with three callbacks each
    // make the 12 entries.
    const std::vector<std::string> expected = {
        "Awake:A",        "OnEnable:A",        "Awake:A1", "OnEnable:A1", "Awake:B-first", "OnEnable:B-first",
        "Awake:B-second", "OnEnable:B-second", "Start:A",  "Start:A1",    "Start:B-first", "Start:B-second"};
    // The test runs no frame itself, so Start has already happened when Open returns.
    EXPECT_EQ(Events(), expected);
}

TEST_F(SceneLoaderTest, BindingsCallTheirOperationsWithConstantArguments) {
    // The first binding names the component outright. The other two name only the object, whose
    // first component is a SceneProbe, and still have to reach the operations on its SceneGadget.
    // The constant argument is a number for Add, a string for Say, and left out for Hit.
    ASSERT_TRUE(Open(R"({"objects": [
        {"name": "Manager", "components": [{"type": "SceneProbe"}, {"type": "SceneGadget"}]},
        {"name": "Button", "components": [{"type": "SceneGadget", "onClick": [
            {"target": "Manager#SceneGadget", "operation": "Add", "argument": 3},
            {"target": "Manager", "operation": "Say", "argument": "go"},
            {"target": "Manager", "operation": "Hit"}]}]}
    ]})"))
        << error;
    auto* manager = Get<SceneGadget>("Manager");
    auto* button = Get<SceneGadget>("Button");
    int listened = 0;
    // A listener added in code shares the event with the bindings from the file, and one Invoke
    // has to run both.
    button->onClick.AddListener([&] { ++listened; });
    button->onClick.Invoke();
    // Add contributes 3 and Hit 1. A total of 4 also shows that each binding ran once.
    EXPECT_EQ(manager->hits, 4);
    EXPECT_EQ(manager->lastWord, "go");
    EXPECT_EQ(listened, 1);
}

}  // namespace
}  // namespace scenetest
