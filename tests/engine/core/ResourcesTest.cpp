// Data assets by resource path: loading, the cache, the type check, and failures.
#include <gtest/gtest.h>

#include "SceneTestTypes.h"

namespace scenetest {
namespace {

// Fills the fixture's files map with one good tuning asset and three faulty ones, then loads them
// through Resources::Load. A resource path such as "Bad" becomes scenes/resources/Bad.asset.json.
// A successful load is kept and handed out again, while a failed one leaves nothing behind, so a
// test may add a file between two loads.
class ResourcesTest : public SceneFileTest {
protected:
    ResourcesTest() {
        AddPrefab("cars/hatchback", R"({"name": "Hatchback"})");
        files["scenes/resources/ScriptableObjects/Tuning.asset.json"] =
            R"({"type": "TuningAsset", "boost": 2.5, "names": ["a", "b"], "carTemplate": "prefab:cars/hatchback"})";
        files["scenes/resources/Bad.asset.json"] = R"({"type": "TuningAsset", "boost": "fast"})";
        // "Car" has no "prefab:" prefix, so it reads as a scene object path, which a data asset
        // may not hold.
        files["scenes/resources/Scene.asset.json"] = R"({"type": "TuningAsset", "carTemplate": "Car"})";
        files["scenes/resources/Unknown.asset.json"] = R"({"type": "Mystery"})";
    }
};

TEST_F(ResourcesTest, LoadsOnceAndChecksTheType) {
    auto* t = Resources::Load<TuningAsset>("ScriptableObjects/Tuning");
    ASSERT_NE(t, nullptr) << h.LogText();
    EXPECT_FLOAT_EQ(t->boost, 2.5f);
    EXPECT_EQ(t->names, (std::vector<std::string>{"a", "b"}));
    // The JSON gives no name; it comes from the last part of the resource path.
    EXPECT_EQ(t->name, "Tuning");
    ASSERT_TRUE(t->carTemplate);
    EXPECT_TRUE(t->carTemplate->isPrefab());
    // Pointers are compared, so an equal second copy would fail here.
    EXPECT_EQ(Resources::Load<TuningAsset>("ScriptableObjects/Tuning"), t) << "cached";
    EXPECT_EQ(Resources::Load<DataAsset>("ScriptableObjects/Tuning"), t) << "a base type matches too";
    h.ClearLog();
    // The asset is already cached, so the type check has to run on cache hits too.
    EXPECT_EQ(Resources::Load<OtherAsset>("ScriptableObjects/Tuning"), nullptr);
    EXPECT_EQ(h.Errors(), std::vector<std::string>{
                              "Resources: \"ScriptableObjects/Tuning\" is a TuningAsset, not a OtherAsset"});
}

TEST_F(ResourcesTest, FailuresReturnNullWithOneLineAndAreTriedAgain) {
    struct Case {
        const char* path;
        const char* line;
    } cases[] = {
        {"ScriptableObjects/Missing",
         "Resources: no asset at \"ScriptableObjects/Missing\" "
         "(scenes/resources/ScriptableObjects/Missing.asset.json "
         "is missing)"},
        {"Bad", "scenes/resources/Bad.asset.json: boost: expected a number, got \"fast\""},
        {"Scene",
         "scenes/resources/Scene.asset.json: carTemplate: a data asset refers only to prefabs "
         "(\"prefab:<path>\"), "
         "not \"Car\""},
        {"Unknown", "scenes/resources/Unknown.asset.json: type: unknown data asset type \"Mystery\""},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since the check below wants exactly one error line.
        h.ClearLog();
        EXPECT_EQ(Resources::Load<TuningAsset>(c.path), nullptr) << c.path;
        EXPECT_EQ(h.Errors(), std::vector<std::string>{c.line});
    }
    // Nothing was cached: once the file is there, the next load finds it.
    files["scenes/resources/ScriptableObjects/Missing.asset.json"] = R"({"type": "TuningAsset"})";
    // This path failed in the first case above; a remembered failure would still return null.
    EXPECT_NE(Resources::Load<TuningAsset>("ScriptableObjects/Missing"), nullptr);
}

}  // namespace
}  // namespace scenetest
