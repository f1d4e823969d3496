// Component types and a fixture shared by the scene-file tests: a probe that records its callbacks,
// a gadget with one field of every kind the scene grammar covers, and scene files served from memory.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Asset.h"
#include "engine/core/Content.h"
#include "engine/core/EventBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Mesh.h"
#include "engine/core/Prefab.h"
#include "engine/core/Project.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "support/Harness.h"

namespace scenetest {

// Gives the scene-file tests component types, data assets and a fixture that answers content reads
// from a map in memory. Constructing SceneFileTest registers the types, installs a reader over
// `files`, puts a small project in use and resets the scene manager and Resources; its destructor
// takes these down again. A test fills `files` or hands text to Open, then looks up the result
// with Find and Get. Probes append to the one list behind Events(), which the fixture empties at
// both ends so that no test starts with another's entries.
enum class Gear { Park, Drive, Reverse };

}  // namespace scenetest

// Stands at global scope, between two openings of scenetest, so the enumerators are written with
// their full names. Each value of Gear has its entry here.
SLING_ENUM_NAMES(scenetest::Gear, {"Park", scenetest::Gear::Park}, {"Drive", scenetest::Gear::Drive},
                 {"Reverse", scenetest::Gear::Reverse})

namespace scenetest {

using namespace sling;

/// "<callback>:<label or object name>" in the order the callbacks ran.
inline std::vector<std::string>& Events() {
    // A local static of an inline function is a single object for the whole program, so each test
    // file that includes this header sees the same list.
    static std::vector<std::string> events;
    return events;
}

class SceneProbe : public ScriptBehaviour {
    SLING_TYPE(SceneProbe, ScriptBehaviour)
public:
    std::string label;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    // Adds the scene that is active at the moment of disabling, which shows where in a switch the
    // callback ran: the probe "old" disabled while "first" is active notes "OnDisable@first:old".
    void OnDisable() override { Note("OnDisable@" + SceneManager::GetActiveScene().name()); }
    // Makes `label` settable from a component entry such as {"type": "SceneProbe", "label": "n1"}.
    static void Reflect(TypeBuilder<SceneProbe>& t) { t.Field<&SceneProbe::label>(); }

private:
    // An empty label falls back to name(), so probes without a label can still be told apart as
    // long as their names differ.
    void Note(const std::string& what) { Events().push_back(what + ":" + (label.empty() ? name() : label)); }
};

// A value record, not a component: SceneGadget holds a vector of these, which puts a number, a
// reference and a nested list inside a list element.
struct WheelRecord {
    SLING_RECORD(WheelRecord)
    float radius = 0.3f;
    Ref<Transform> model;
    std::vector<int> spokes;
    static void Reflect(TypeBuilder<WheelRecord>& t) {
        t.Field<&WheelRecord::radius>().Field<&WheelRecord::model>().Field<&WheelRecord::spokes>();
    }
};

// Fields from `count` to `onClick` are reflected and so can come from a scene; the members after
// them only show what the reflected methods did.
class SceneGadget : public ScriptBehaviour {
    SLING_TYPE(SceneGadget, ScriptBehaviour)
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string text;
    Gear gear = Gear::Park;
    Color tint;
    Vector3 offset;
    Quaternion turn;
    LayerMask mask;
    AnimationCurve curve;
    Ref<GameObject> target;
    Ref<Transform> pivot;
    Ref<SceneProbe> probe;
    Ref<SceneGadget> other;
    std::vector<WheelRecord> wheels;
    std::vector<Ref<GameObject>> list;
    std::shared_ptr<Mesh> mesh;
    EventBinding onClick;

    // Left out of Reflect. Hit and Add share this counter, so Hit followed by Add(3) leaves 4.
    int hits = 0;
    std::string lastWord;
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    // Takes its word by value and moves it in, so the member owns its text.
    void Say(std::string word) { lastWord = std::move(word); }

    // A new field has to be chained here as well as declared above; the methods are registered
    // under the names by which they are looked up.
    static void Reflect(TypeBuilder<SceneGadget>& t) {
        t.Field<&SceneGadget::count>()
            .Field<&SceneGadget::speed>()
            .Field<&SceneGadget::flag>()
            .Field<&SceneGadget::text>()
            .Field<&SceneGadget::gear>()
            .Field<&SceneGadget::tint>()
            .Field<&SceneGadget::offset>()
            .Field<&SceneGadget::turn>()
            .Field<&SceneGadget::mask>()
            .Field<&SceneGadget::curve>()
            .Field<&SceneGadget::target>()
            .Field<&SceneGadget::pivot>()
            .Field<&SceneGadget::probe>()
            .Field<&SceneGadget::other>()
            .Field<&SceneGadget::wheels>()
            .Field<&SceneGadget::list>()
            .Field<&SceneGadget::mesh>()
            .Field<&SceneGadget::onClick>()
            .Method("Hit", &SceneGadget::Hit)
            .Method("Add", &SceneGadget::Add)
            .Method("Say", &SceneGadget::Say);
    }
};

/// A data asset for the Resources tests.
class TuningAsset : public DataAsset {
    SLING_TYPE(TuningAsset, DataAsset)
public:
    float boost = 1.0f;
    std::vector<std::string> names;
    // An object reference inside an asset, which belongs to no scene itself.
    Ref<GameObject> carTemplate;
    static void Reflect(TypeBuilder<TuningAsset>& t) {
        t.Field<&TuningAsset::boost>().Field<&TuningAsset::names>().Field<&TuningAsset::carTemplate>();
    }
};

// Adds nothing to DataAsset but its own type, so it can stand for an asset that is not a
// TuningAsset.
class OtherAsset : public DataAsset {
    SLING_TYPE(OtherAsset, DataAsset)
};

inline void RegisterSceneTestTypes() {
    // Each fixture constructor calls this function, but the initializer of a local static runs
    // once per process, so no type is registered twice from here. The cast below only keeps the
    // variable from being reported as unused.
    static bool once = [] {
        RegisterType<SceneProbe>();
        RegisterType<SceneGadget>();
        Resources::RegisterType<TuningAsset>();
        Resources::RegisterType<OtherAsset>();
        return true;
    }();
    (void)once;
}

/// A harness whose content files (scenes, prefabs, data assets, meshes) come from `files`, with a
/// project whose build list is "first", "second", "third".
class SceneFileTest : public ::testing::Test {
protected:
    SceneFileTest() : h(test::InMemoryPrefs()) {
        RegisterSceneTestTypes();
        Events().clear();
        // Captures `this` and searches at each read, so a test may add files at any time before
        // they are needed. An absent path gives nullopt, which is distinct from a file that is
        // present but empty.
        Content::SetReader([this](const std::string& path) -> std::optional<std::string> {
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        });
        Project p;
        p.buildScenes = {"first", "second", "third"};
        p.layers[8] = "PlayerVehicle";
        p.layers[9] = "Obstacle";
        p.tags.push_back("obstacle");
        Project::Use(p);
        // Clears what an earlier test may have left in these static services before the new one
        // uses them.
        SceneManager::Reset();
        Resources::Clear();
    }
    ~SceneFileTest() override {
        SceneManager::Reset();
        Resources::Clear();
        // The reader points into this fixture, so it has to be replaced before `files` is
        // destroyed.
        Content::SetReader({});
        std::string ignored;
        Project::Reload(ignored);
        Events().clear();
    }

    /// Puts a prefab made from text in the asset cache as "prefab:<path>".
    void AddPrefab(const std::string& path, const std::string& text) { files[Prefab::FileOf(path)] = text; }
    /// Opens a scene from text; on failure the line is in `error`.
    bool Open(const std::string& text, const std::string& name = "test") {
        // Drops the message of an earlier Open, so that `error` speaks of this call only.
        error.clear();
        return SceneManager::OpenSceneFromText(text, name, error);
    }
    // Splits at the first slash: for "N2/N3" the root must be named "N2" and "N3" goes to
    // Transform::Find; without a slash substr takes the whole path. Only the first root with a
    // matching name is tried, so a second root of that name is not searched even if the child is
    // missing.
    GameObject* Find(const std::string& path) {
        for (auto& root : SceneManager::GetActiveScene().roots()) {
            size_t slash = path.find('/');
            if (root->name != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return root.get();
            Transform* t = root->transform()->Find(path.substr(slash + 1));
            return t ? t->gameObject() : nullptr;
        }
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& path) {
        // Null both when the object is missing and when it lacks the component, so a test that
        // must tell these apart should call Find first.
        GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }

    std::map<std::string, std::string> files;
    std::string error;
    // Declared last, so it is built after `files` and destroyed before it; the destructor body
    // above still runs with a live harness.
    test::Harness h;
};

}  // namespace scenetest
