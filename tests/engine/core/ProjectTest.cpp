// Project settings: the shipped project.json, layer names and masks, the collision matrix, and the
// one line a malformed project file gets.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Project.h"

namespace sling {
namespace {

class ProjectTest : public ::testing::Test {
protected:
    // The project is process-wide, so a test that loads its own text would leave it to the tests
    // that follow. A destructor also runs after a failed ASSERT, and a reload error here is
    // dropped.
    ~ProjectTest() override {
        std::string ignored;
        Project::Reload(ignored);
    }
};

TEST_F(ProjectTest, TheShippedProjectNamesTheGamesLayersTagsAndStep) {
    std::string error;
    ASSERT_TRUE(Project::Reload(error)) << error;
    const Project& p = Project::Current();
    ASSERT_FALSE(p.buildScenes.empty());
    EXPECT_EQ(p.buildScenes[0], "entry");
    // Only the presence of each name is checked, not its number: an unknown name gives -1, which
    // fails the comparison with 0.
    for (const char* layer : {"Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "PlayerVehicle",
                              "Obstacle", "WheelCollider", "Fragment"})
        EXPECT_GE(LayerMask::NameToLayer(layer), 0) << layer;
    for (const char* tag : {"Untagged", "Player", "obstacle", "wall", "air", "airt", "Outof", "bricks",
                            "building", "boat", "breakable", "ball", "checker", "MainCamera"})
        EXPECT_TRUE(p.HasTag(tag)) << tag;
    EXPECT_FLOAT_EQ(p.fixedDeltaTime, 0.02f);
}

TEST_F(ProjectTest, LayerNamesAndMasks) {
    std::string error;
    // Uses both ends of the range, 0 and 31, and leaves gaps, so layer 3 can stand for a layer
    // that is valid but unnamed.
    ASSERT_TRUE(Project::LoadFromText(R"({"layers": {"0": "Default", "8": "PlayerVehicle", "31": "Last"}})",
                                      "p.json", error))
        << error;
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("PlayerVehicle"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Last"), 31);
    EXPECT_EQ(LayerMask::NameToLayer("playervehicle"), -1) << "names are case-sensitive";
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "an empty name is no layer, though unnamed layers are empty";
    EXPECT_EQ(LayerMask::LayerToName(8), "PlayerVehicle");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    // Numbers outside 0..31 give the same empty name as an unnamed layer, so an empty result does
    // not tell the two apart.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    LayerMask m = LayerMask::GetMask({"Default", "Last", "Nope"});
    // Bits 0 and 31 are set, 1 + 2147483648 = 2147483649, and the unknown "Nope" adds nothing. The
    // constants are unsigned because bit 31 is the sign bit of an int.
    EXPECT_EQ(m.value, 1u | (1u << 31));
    EXPECT_TRUE(m.Contains(31));
    EXPECT_FALSE(m.Contains(8));
}

TEST_F(ProjectTest, TheCollisionMatrixIsSymmetricAndDefaultsToColliding) {
    std::string error;
    // The pairs come before the layers they name, so names can be resolved only once the whole
    // text has been read. The first pair names one layer twice, which stops that layer from
    // colliding with itself.
    ASSERT_TRUE(Project::LoadFromText(R"({
        "ignoreCollisions": [["Fragment", "Fragment"], ["PlayerVehicle", "WheelCollider"]],
        "layers": {"0": "Default", "8": "PlayerVehicle", "10": "WheelCollider", "11": "Fragment"}})",
                                      "p.json", error))
        << error;
    EXPECT_FALSE(Project::LayersCollide(11, 11));
    EXPECT_FALSE(Project::LayersCollide(8, 10));
    // The file lists this pair in one order only; the reverse lookup must agree.
    EXPECT_FALSE(Project::LayersCollide(10, 8));
    EXPECT_TRUE(Project::LayersCollide(8, 11));
    EXPECT_TRUE(Project::LayersCollide(0, 0));
    EXPECT_TRUE(Project::LayersCollide(3, 31)) << "unnamed layers collide like any other";
    // A number that is no layer collides with nothing, although the default for real layers is to
    // collide.
    EXPECT_FALSE(Project::LayersCollide(-1, 0));
    EXPECT_FALSE(Project::LayersCollide(0, 32));
}

TEST_F(ProjectTest, ThePhysicsStepIsTakenFromAMillisecondToATenthOfASecond) {
    // Both limits belong to the accepted range; the next test refuses 0.0009 and 0.11, just
    // outside them.
    for (float step : {0.001f, 0.0166f, 0.1f}) {
        std::string error;
        // In a fmt format string doubled braces stand for literal ones, so a step of 0.1 becomes
        // {"fixedDeltaTime": 0.1}.
        ASSERT_TRUE(Project::LoadFromText(fmt::format(R"({{"fixedDeltaTime": {}}})", step), "p.json", error))
            << step << ": " << error;
        EXPECT_FLOAT_EQ(Project::Current().fixedDeltaTime, step);
    }
}

TEST_F(ProjectTest, MalformedProjectFilesAreRefusedAndTheProjectInUseStays) {
    std::string error;
    // Puts a recognisable project in use: "keep" has build index 0, and it must still have it
    // after each refused text.
    ASSERT_TRUE(Project::LoadFromText(R"({"buildScenes": ["keep"]})", "p.json", error)) << error;
    // Pairs a faulty text with the exact line expected for it: the file name given to the loader,
    // the place in the JSON, then the complaint. In ["a", "a"] the second entry is the one at
    // fault, hence buildScenes[1].
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {R"({"buildScenes": ["a", "a"]})", "p.json: buildScenes[1]: \"a\" is listed twice"},
        {R"({"buildScenes": ["a", ""]})", "p.json: buildScenes[1]: expected a non-empty name"},
        {R"({"layers": {"0": "Default", "32": "Far"}})", "p.json: layers.32: a layer number is 0..31"},
        {R"({"layers": {"0": "Default", "4": "Default"}})",
         "p.json: layers.4: \"Default\" names layer 0 already"},
        {R"({"layers": {"3": "Three"}})", "p.json: layers: layer 0 must be \"Default\""},
        {R"({"tags": ["Player"]})", "p.json: tags: the first tag must be \"Untagged\""},
        {R"({"ignoreCollisions": [["Default", "Nope"]]})",
         "p.json: ignoreCollisions[0]: unknown layer \"Nope\""},
        {R"({"fixedDeltaTime": 0})",
         "p.json: fixedDeltaTime: expected a step from 0.001 to 0.1 seconds, got 0"},
        // A step of a nanosecond would have the first frame run a billion physics steps.
        {R"({"fixedDeltaTime": 1e-9})",
         "p.json: fixedDeltaTime: expected a step from 0.001 to 0.1 seconds, got 1e-09"},
        {R"({"fixedDeltaTime": 0.0009})",
         "p.json: fixedDeltaTime: expected a step from 0.001 to 0.1 seconds, got 0.0009"},
        {R"({"fixedDeltaTime": 0.11})",
         "p.json: fixedDeltaTime: expected a step from 0.001 to 0.1 seconds, got 0.11"},
        {R"({"fixedDeltaTime": -0.02})",
         "p.json: fixedDeltaTime: expected a step from 0.001 to 0.1 seconds, got -0.02"},
        {R"({"fixedDeltaTime": "0.02"})",
         "p.json: fixedDeltaTime: expected a step from 0.001 to 0.1 seconds, got \"0.02\""},
        {R"({"physics": {}})", "p.json: physics: unknown setting"},
        {R"({"tags": ["Untagged"], "tags": ["Untagged"]})", "p.json: duplicate key \"tags\""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Project::LoadFromText(c.text, "p.json", error)) << c.text;
        EXPECT_EQ(error, c.line);
        // Some texts carry a valid part before the fault, such as the first scene "a", so a loader
        // that applied settings while reading would have lost "keep" by now.
        EXPECT_EQ(Project::Current().BuildIndexOf("keep"), 0) << c.text;
    }
}

}  // namespace
}  // namespace sling
