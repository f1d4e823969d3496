// Clip files: what they hold once read, how keys without slopes are joined, the errors a bad file
// gets, and the "anim:" asset loader.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "AnimTestKit.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Content.h"

namespace sling {
namespace {

using test::ClipFromText;

// Parses clip text and checks the resulting curves, events and length, the values sampled between
// keys, and the messages for faulty text. The plain tests go straight through
// AnimationClip::FromText, mostly by way of ClipFromText. The loader tests go through Assets::Load
// instead, with a fixture that answers file reads from a map in memory. Each of those tests must
// fill the map before it loads.
TEST(AnimationClip, ReadsCurvesEventsLengthAndLoop) {
    auto clip = ClipFromText(R"({
        "length": 2, "loop": true,
        "curves": [
            {"path": "Panel/Star", "type": "Transform", "property": "localScale.x", "keys": [[0, 1], [1, 2]]},
            {"path": "", "type": "GameObject", "property": "active", "keys": [[0, 0], [1, 1]]},
            {"type": "Image", "property": "color.a", "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 3}, [2, 1]]}
        ],
        "events": [{"time": 1.5, "function": "Ping"}, {"time": 0.5, "function": "PlaySound", "int": 2}]
    })");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_TRUE(clip->loop);
    // Later lines index into the curves, so a wrong count has to stop the test here rather than
    // read out of range.
    ASSERT_EQ(clip->curves.size(), 3u);
    EXPECT_EQ(clip->curves[0].target.path, "Panel/Star");
    EXPECT_EQ(clip->curves[0].target.type, "Transform");
    EXPECT_EQ(clip->curves[0].target.property, "localScale.x");
    // This curve names no interpolation, so it is joined smoothly, while the activation curve
    // below is stepped without asking for it.
    EXPECT_FALSE(clip->curves[0].stepped);
    EXPECT_TRUE(clip->curves[1].stepped) << "activation never takes in-between values";
    EXPECT_FLOAT_EQ(clip->curves[2].curve.keys()[0].outTangent, 3.0f) << "written slopes are kept";
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[0].function, "PlaySound") << "events are kept in time order";
    // std::get throws if the variant holds another type, so this also checks that the argument was
    // stored as an int.
    EXPECT_EQ(std::get<int>(clip->events[0].argument), 2);
    EXPECT_EQ(clip->events[1].function, "Ping");
    EXPECT_EQ(clip->events[1].argument.index(), 0u) << "no argument";
}

TEST(AnimationClip, LengthDefaultsToTheLastKeyOrEvent) {
    auto byKey = ClipFromText(
        R"({"curves": [{"type": "Transform", "property": "localPosition.y", "keys": [[0, 0], [0.75, 1]]}],
                                  "events": [{"time": 0.5, "function": "Ping"}]})");
    auto byEvent = ClipFromText(
        R"({"curves": [{"type": "Transform", "property": "localPosition.y", "keys": [[0, 0], [0.25, 1]]}],
                                    "events": [{"time": 1.25, "function": "Ping"}]})");
    ASSERT_TRUE(byKey && byEvent);
    EXPECT_FLOAT_EQ(byKey->length, 0.75f);
    EXPECT_FLOAT_EQ(byEvent->length, 1.25f);
    EXPECT_FALSE(byKey->loop);
}

TEST(AnimationClip, KeysWithoutSlopesFollowTheInterpolation) {
    const std::string keys = R"("keys": [[0, 0], [1, 10], [2, 0]])";
    // Builds the same three keys under each mode. With no mode given, the interpolation field is
    // left out entirely, which exercises the default.
    auto make = [&](const std::string& mode) {
        return ClipFromText(R"({"curves": [{"type": "Transform", "property": "localPosition.x", )" + keys +
                            (mode.empty() ? "" : R"(, "interpolation": ")" + mode + "\"") + "}]}");
    };
    auto linear = make("linear"), constant = make("constant"), smooth = make("");
    ASSERT_TRUE(linear && constant && smooth);
    // These references point into clips owned by the shared pointers above, which must stay alive
    // while the curves are sampled.
    const ClipCurve& l = linear->curves[0];
    const ClipCurve& c = constant->curves[0];
    const ClipCurve& s = smooth->curves[0];
    EXPECT_NEAR(AnimationClip::Sample(l, 0.5f), 5.0f, 1e-4f) << "linear: straight between keys";
    // Halfway down from 10 to 0, so the falling segment gives 5 just as the rising one does.
    EXPECT_NEAR(AnimationClip::Sample(l, 1.5f), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(AnimationClip::Sample(c, 0.99f), 0.0f) << "constant: holds until the next key";
    // The new value applies from the key's own time onwards, so sampling exactly at 1 gives 10 and
    // not 0.
    EXPECT_FLOAT_EQ(AnimationClip::Sample(c, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(AnimationClip::Sample(c, 1.7f), 10.0f);
    // Smooth: flat at both ends (a slow start), through the middle key with the neighbours' slope (0 here).
    EXPECT_LT(AnimationClip::Sample(s, 0.1f), AnimationClip::Sample(l, 0.1f));
    EXPECT_NEAR(AnimationClip::Sample(s, 1.0f), 10.0f, 1e-4f);
    // The keys are symmetric about time 1, so points 0.05 to either side must agree. A slope other
    // than 0 at the middle key would break this.
    EXPECT_NEAR(AnimationClip::Sample(s, 0.95f), AnimationClip::Sample(s, 1.05f), 1e-3f);
    EXPECT_NEAR(AnimationClip::Sample(s, 2.5f), 0.0f, 1e-6f) << "holds the last value past the end";
}

TEST(AnimationClip, RefusesBadFilesWithTheirPlace) {
    struct Case {
        const char* what;
        const char* text;
        const char* error;  // part of the one-line message
    };
    // Places in the messages count from 0, so the third key of the first curve is
    // curves[0].keys[2]. That case repeats the time 0.5, which shows that equal times are refused
    // as well as falling ones. The event past the end needs a written length, because a length
    // left out would stretch to reach the event.
    const Case cases[] = {
        {"not JSON", R"({"length": )", "JSON"},
        {"repeated key", R"({"length": 1, "length": 2})", "length"},
        {"unknown clip field", R"({"lenght": 1})", "no field \"lenght\""},
        {"negative length", R"({"length": -1})", "length"},
        {"loop not a bool", R"({"loop": 1})", "loop"},
        {"unknown Transform property",
         R"({"curves": [{"type": "Transform", "property": "position.x", "keys": [[0, 1]]}]})",
         "curves[0].property: Transform has no animated property \"position.x\""},
        {"unknown GameObject property",
         R"({"curves": [{"type": "GameObject", "property": "visible", "keys": [[0, 1]]}]})",
         "curves[0].property"},
        {"curve without type", R"({"curves": [{"property": "alpha", "keys": [[0, 1]]}]})",
         "curves[0]: a curve needs a type"},
        {"curve without keys", R"({"curves": [{"type": "Image", "property": "alpha"}]})",
         "a curve needs keys"},
        {"keys out of order",
         R"({"curves": [{"type": "Image", "property": "alpha", "keys": [[0, 1], [0.5, 0], [0.5, 1]]}]})",
         "curves[0].keys[2]: keys must be in increasing time order"},
        {"key of three numbers",
         R"({"curves": [{"type": "Image", "property": "alpha", "keys": [[0, 1, 2]]}]})", "curves[0].keys[0]"},
        {"key with one slope",
         R"({"curves": [{"type": "Image", "property": "alpha", "keys": [{"time": 0, "value": 1, "inTangent": 2}]}]})",
         "both slopes or neither"},
        {"bad interpolation",
         R"({"curves": [{"type": "Image", "property": "alpha", "keys": [[0, 1]], "interpolation": "cubic"}]})",
         "curves[0].interpolation"},
        {"event without function", R"({"events": [{"time": 0.1}]})", "events[0]: an event needs a function"},
        {"event with two arguments",
         R"({"events": [{"time": 0.1, "function": "F", "int": 1, "string": "a"}]})", "one argument at most"},
        {"int argument not an int", R"({"events": [{"time": 0.1, "function": "F", "int": "2"}]})",
         "events[0].int"},
        {"event past the end", R"({"length": 1, "events": [{"time": 1.5, "function": "F"}]})",
         "past the clip's length"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the check of
        // the next.
        std::string error;
        // EXPECT rather than ASSERT lets the remaining cases run after one fails, and the streamed
        // description tells which one it was.
        EXPECT_FALSE(AnimationClip::FromText(c.text, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": got \"" << error << "\"";
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

// Swaps the content reader for a lookup in a map, so loader tests need no files on disk. The
// reader and the asset cache are shared by the whole process, so the fixture sets them up before
// each test and resets them afterwards.
class ClipLoaderTest : public ::testing::Test {
protected:
    ClipLoaderTest() {
        RegisterAnimTypes();
        // Drops assets cached by earlier tests, which would otherwise be returned without reading
        // the map.
        Assets::Clear();
        // The lambda captures this and looks the path up when it is called, so tests can add files
        // after construction. It must not outlive the fixture.
        Content::SetReader([this](const std::string& path) -> std::optional<std::string> {
            auto it = files.find(path);
            // An absent file is reported as nullopt, which keeps it distinct from a file that
            // exists but is empty.
            if (it == files.end()) return std::nullopt;
            return it->second;
        });
    }
    ~ClipLoaderTest() override {
        // The reader goes first, while the map it refers to still exists; members are destroyed
        // after this body has run.
        Content::SetReader({});
        Assets::Clear();
    }
    // Keyed by the full content path, including folder and extension, not by the asset name.
    std::map<std::string, std::string> files;
};

TEST_F(ClipLoaderTest, LoadsAnimAssetsFromTheAnimFolder) {
    // The asset name "anim:ui/star_pop" becomes this path: the prefix turns into the assets/anim
    // folder, and .anim.json is appended.
    files["assets/anim/ui/star_pop.anim.json"] =
        R"({"length": 0.5, "curves": [{"type": "Transform", "property": "localScale.x", "keys": [[0, 1], [0.5, 1.3]]}]})";
    std::string error;
    auto asset = Assets::Load("anim:ui/star_pop", error);
    ASSERT_TRUE(asset) << error;
    // Assets::Load returns a general asset pointer. The cast shares ownership and gives null if
    // the loader produced another type.
    auto clip = std::dynamic_pointer_cast<AnimationClip>(asset);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "star_pop") << "named after the file, as legacy players look clips up by name";
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(Assets::Load("anim:ui/star_pop", error), asset) << "loaded once, then shared";
}

TEST_F(ClipLoaderTest, ReportsMissingAndBrokenFilesByName) {
    // The text is valid JSON with an unknown property, so the failure comes from reading the clip
    // and not from finding or parsing the file.
    files["assets/anim/broken.anim.json"] =
        R"({"curves": [{"type": "Transform", "property": "bogus", "keys": [[0, 1]]}]})";
    std::string error;
    EXPECT_FALSE(Assets::Load("anim:nothing/here", error));
    EXPECT_NE(error.find("assets/anim/nothing/here.anim.json"), std::string::npos) << error;
    // Empties the message so that the next checks see only what the second load reports.
    error.clear();
    EXPECT_FALSE(Assets::Load("anim:broken", error));
    // The message joins the file path to the place inside the file, so both parts are matched as
    // one string.
    EXPECT_NE(error.find("assets/anim/broken.anim.json: curves[0].property"), std::string::npos) << error;
}

}  // namespace
}  // namespace sling
