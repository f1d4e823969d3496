// What no file can make the loaders do, however it is written: nest values past the JSON depth
// limit, print a bad value whole, nest prefab instances (or prefab files, or objects) without end,
// or build an unbounded number of objects in one load. Each ends in its one line.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "SceneTestTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/MeshAssets.h"
#include "engine/core/Object.h"
#include "engine/core/StrictJson.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"

namespace scenetest {
namespace {

class LoadLimitsTest : public SceneFileTest {
protected:
    /// A chain of prefabs "<folder>/c0" .. "<folder>/c<n-1>", each one's only child an instance of
    /// the next.
    void AddChain(const std::string& folder, int n) {
        for (int i = 0; i < n; ++i) {
            const std::string child =
                i + 1 < n ? fmt::format(R"([{{"prefab": "{}/c{}"}}])", folder, i + 1) : std::string("[]");
            AddPrefab(fmt::format("{}/c{}", folder, i),
                      fmt::format(R"({{"name": "C", "children": {}}})", child));
        }
    }
};

/// "C/C/.../C", n levels.
std::string Cs(int n) {
    std::string path = "C";
    for (int i = 1; i < n; ++i) path += "/C";
    return path;
}

// A value nested 100 000 deep, once as it would sit in a file of each kind.
std::string Deep() {
    return std::string(100000, '[') + std::string(100000, ']');
}

struct Reader {
    const char* what;
    std::string file;                                          ///< the file the line must start with
    std::function<std::string(const std::string& text)> read;  ///< the error line ("" when it loads)
};

TEST_F(LoadLimitsTest, EveryJsonFileIsReadWithTheSameNestingLimit) {
    const std::string deep = "{\"color\": " + Deep() + "}";
    const Reader readers[] = {
        {"scene", "deep.scene.json",
         [&](const std::string&) {
             std::string e;
             SceneManager::OpenSceneFromText(R"({"objects": [{"name": "A", "components": [
                 {"type": "SceneGadget", "list": )" +
                                                 Deep() + "}]}]}",
                                             "deep.scene.json", e);
             return e;
         }},
        {"prefab", "scenes/prefabs/deep.prefab.json",
         [&](const std::string& text) {
             std::string e;
             Prefab::FromText(text, "scenes/prefabs/deep.prefab.json", e);
             return e;
         }},
        {"data asset", "scenes/resources/Deep.asset.json",
         [&](const std::string& text) {
             files["scenes/resources/Deep.asset.json"] = text;
             if (Resources::Load<TuningAsset>("Deep")) return std::string();
             const auto errors = h.Errors();
             return errors.empty() ? std::string("no error logged") : errors.back();
         }},
        {"project", "scenes/project.json",
         [&](const std::string& text) {
             std::string e;
             Project::LoadFromText(text, "scenes/project.json", e);
             return e;
         }},
        {"mesh", "assets/meshes/deep.mesh.json",
         [&](const std::string& text) {
             std::string e;
             MeshAssets::FromJson(text, "assets/meshes/deep.mesh.json", e);
             return e;
         }},
        {"material", "assets/materials/deep.material.json",
         [&](const std::string& text) {
             std::string e;
             Material::FromJson(text, "assets/materials/deep.material.json", e);
             return e;
         }},
        {"particles", "assets/effects/deep.particles.json",
         [&](const std::string& text) {
             std::string e;
             ParticleSettings::FromJson(text, "assets/effects/deep.particles.json", e);
             return e;
         }},
        {"animation clip", "",
         [&](const std::string& text) {
             std::string e;
             AnimationClip::FromText(text, e);
             return e;
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.what);
        const std::string line = r.read(deep);
        EXPECT_NE(line.find("nested too deeply"), std::string::npos) << line;
        EXPECT_EQ(line.rfind(r.file, 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_LT(line.size(), 300u) << "the line names the place, not the value";
    }
}

TEST_F(LoadLimitsTest, ABadValueIsNamedByAShortExcerpt) {
    // As deep as a file may be, and as long as it likes: the line shows the first characters.
    std::string nested = std::string(200, '[') + std::string(200, ']');
    std::string longList = "[0";
    for (int i = 1; i < 100000; ++i) longList += ",0";
    longList += "]";
    std::string why;
    EXPECT_FALSE(Material::FromJson("{\"color\": " + nested + "}", "assets/m.material.json", why));
    EXPECT_NE(why.find("got " + std::string(57, '[') + "..."), std::string::npos) << why;
    EXPECT_LT(why.size(), 200u) << why;

    EXPECT_FALSE(Open(R"({"objects": [{"name": "Car", "components": [{"type": "SceneGadget", "count": )" +
                          longList + "}]}]}",
                      "bad.scene.json"));
    std::string zeros = "[";
    for (int i = 0; i < 28; ++i) zeros += "0,";
    EXPECT_EQ(error, "bad.scene.json: Car#SceneGadget.count: expected an integer, got " + zeros + "...");

    // A value made in code may be nested deeper than any file: it is not walked past its excerpt.
    nlohmann::json deep = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_EQ(detail::JsonTypeError("a colour", deep),
              "expected a colour, got " + std::string(57, '[') + "...");
}

TEST(JsonExcerpt, ShortValuesWholeLongOnesCutAtACharacter) {
    struct Case {
        const char* what;
        nlohmann::json value;
        size_t limit;
        const char* excerpt;
    };
    const Case cases[] = {
        {"a short array", nlohmann::json::parse("[1, 2.5, true, null]"), 60, "[1,2.5,true,null]"},
        {"an object", nlohmann::json::parse(R"({"name": "Car", "n": [1]})"), 60, R"({"n":[1],"name":"Car"})"},
        {"exactly the limit", "abcdefgh", 10, "\"abcdefgh\""},
        {"one past the limit", "abcdefghi", 10, "\"abcdef..."},
        {"a long string", std::string(100000, 'x'), 12, "\"xxxxxxxx..."},
        {"a cut inside a two-byte character", "ab\xc3\xa9\xc3\xa9\xc3\xa9", 7, "\"ab..."},
        {"a cut after a two-byte character", "ab\xc3\xa9\xc3\xa9\xc3\xa9", 8, "\"ab\xc3\xa9..."},
        {"a long key", nlohmann::json{{std::string(1000, 'k'), 1}}, 8, "{\"kkk..."},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonExcerpt(c.value, c.limit), c.excerpt) << c.what;
}

TEST_F(LoadLimitsTest, PrefabInstancesNestAtMost64DeepAcrossFiles) {
    AddChain("fits", 64);
    ASSERT_TRUE(Open(R"({"objects": [{"prefab": "fits/c0"}]})")) << error;
    EXPECT_NE(Find(Cs(64)), nullptr) << "all 64 levels are built";

    AddChain("chain", 4000);
    const size_t objectsBefore = Object::LiveCount();
    EXPECT_FALSE(Open(R"({"objects": [{"prefab": "chain/c0"}]})", "chain.scene.json"));
    EXPECT_EQ(error,
              "chain.scene.json: objects[0].prefab: prefab \"chain/c64\": prefab instances nested more "
              "than 64 deep");
    EXPECT_EQ(Object::LiveCount(), objectsBefore) << "nothing of the refused chain stays";
}

TEST_F(LoadLimitsTest, TheNestingLimitHoldsForPrefabsAlreadyLoaded) {
    // Loaded from the far end, each prefab reads one file: the nesting is in the copies, not the reads.
    AddChain("chain", 66);
    std::string why;
    for (int i = 65; i >= 1; --i)
        ASSERT_TRUE(Prefab::Load(fmt::format("chain/c{}", i), why)) << i << ": " << why;
    EXPECT_FALSE(Prefab::Load("chain/c0", why));
    EXPECT_EQ(why,
              "scenes/prefabs/chain/c0.prefab.json: " + Cs(65) +
                  ".children[0].prefab: prefab \"chain/c65\": prefab instances nested more than 64 deep");
    // The same prefab placed one level down in a scene.
    EXPECT_FALSE(
        Open(R"({"objects": [{"name": "Holder", "children": [{"prefab": "chain/c1"}]}]})", "a.scene.json"));
    EXPECT_EQ(error,
              "a.scene.json: Holder/" + Cs(64) +
                  ".children[0].prefab: prefab \"chain/c65\": prefab instances nested more than 64 deep");
}

TEST_F(LoadLimitsTest, ObjectsNestAtMost256DeepThroughInstances) {
    // Towers of nested objects, each holding an instance of the next at its top: 100 + 100 + 56
    // levels fit, one more does not.
    auto tower = [](int levels, const std::string& next) {
        std::string text = next.empty()
                               ? std::string(R"({"name": "N"})")
                               : fmt::format(R"({{"name": "N", "children": [{{"prefab": "{}"}}]}})", next);
        for (int i = 1; i < levels; ++i) text = R"({"name": "N", "children": [)" + text + "]}";
        return text;
    };
    for (const char* folder : {"fits", "over"}) {
        AddPrefab(fmt::format("{}/a", folder), tower(100, fmt::format("{}/b", folder)));
        AddPrefab(fmt::format("{}/b", folder), tower(100, fmt::format("{}/c", folder)));
    }
    AddPrefab("fits/c", tower(56, ""));
    AddPrefab("over/c", tower(57, ""));
    ASSERT_TRUE(Open(R"({"objects": [{"prefab": "fits/a"}]})")) << error;
    int depth = 1;
    for (Transform* t = Find("N")->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_EQ(depth, 256);

    EXPECT_FALSE(Open(R"({"objects": [{"prefab": "over/a"}]})", "bad.scene.json"));
    EXPECT_EQ(error,
              "bad.scene.json: objects[0].prefab: prefab \"over/c\": objects nested more than 256 deep");
}

TEST_F(LoadLimitsTest, PrefabFilesReadForReferencesNestAtMost64Deep) {
    // Each prefab's gadget names the next prefab's root: reading one reads the next inside it.
    for (int i = 0; i < 3000; ++i)
        AddPrefab(
            fmt::format("ref/r{}", i),
            fmt::format(
                R"({{"name": "R", "components": [{{"type": "SceneGadget", "target": "prefab:ref/r{}"}}]}})",
                i + 1));
    // A scene's reference to a whole prefab loads it when first used; an instance loads it now.
    EXPECT_FALSE(Open(R"({"objects": [{"prefab": "ref/r0"}]})", "bad.scene.json"));
    EXPECT_EQ(
        error,
        "bad.scene.json: objects[0].prefab: prefab \"ref/r64\": prefab files read inside one another more "
        "than 64 deep");
}

TEST_F(LoadLimitsTest, OneLoadMakesAtMost200000Objects) {
    // Two instances of the next prefab per level: 2^18 - 1 objects in e0.
    for (int i = 0; i < 18; ++i)
        AddPrefab(
            fmt::format("expo/e{}", i),
            i + 1 < 18
                ? fmt::format(
                      R"({{"name": "E{0}", "children": [{{"prefab": "expo/e{1}"}}, {{"prefab": "expo/e{1}"}}]}})",
                      i, i + 1)
                : fmt::format(R"({{"name": "E{}"}})", i));
    const size_t objectsBefore = Object::LiveCount();
    EXPECT_FALSE(Open(R"({"objects": [{"prefab": "expo/e0"}]})", "expo.scene.json"));
    EXPECT_EQ(error,
              "expo.scene.json: objects[0].prefab: prefab \"expo/e0\": more than 200000 objects in one load");
    Assets::Clear();  // the smaller prefabs read on the way stay loaded until then
    EXPECT_EQ(Object::LiveCount(), objectsBefore) << "nothing of the refused load stays";

    // The budget is per load: a smaller load after the refused one is built whole.
    ASSERT_TRUE(Open(R"({"objects": [{"prefab": "expo/e4"}]})")) << error;
    ASSERT_NE(Find("E4/E5"), nullptr);
    EXPECT_EQ(Find("E4/E5")->transform()->childCount(), 2);
}

}  // namespace
}  // namespace scenetest
