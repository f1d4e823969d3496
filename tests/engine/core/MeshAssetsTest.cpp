// Mesh files: the JSON form, OBJ import, and the one line a bad file gets.
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshAssets.h"

namespace sling {
namespace {

// The JSON gives nine position numbers, so three vertices, and leaves out normals, which the
// loader must fill in. The second submesh is an empty list and still counts, so material slots
// keep their positions.
TEST(MeshAssets, JsonMeshesKeepTheirDataAndComputeWhatIsMissing) {
    std::string error;
    auto m = MeshAssets::FromJson(
        R"({"positions": [0,0,0, 1,0,0, 0,0,1], "uvs": [0,0, 1,0, 0,1], "submeshes": [[0,2,1], []]})",
        "m.mesh.json", error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->vertices.size(), 3u);
    EXPECT_EQ(m->uv.size(), 3u);
    EXPECT_EQ(m->subMeshCount(), 2);
    // Stops the test here if no normals were made, since the next check indexes the array. For the
    // triangle 0, 2, 1 the edges are (0,0,1) and (1,0,0), and their cross product is (0,1,0).
    ASSERT_EQ(m->normals.size(), 3u);
    // Clockwise seen from above (0, 2, 1 in the xz plane) faces up.
    EXPECT_NEAR(m->normals[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(m->bounds().size().x, 1.0f, 1e-6f);
}

// Each text breaks one rule, and the test compares the whole message, so the wording and the file
// name prefix are part of the contract. With a single vertex the only valid index is 0, which is
// why index 1 is refused.
TEST(MeshAssets, BadJsonMeshesAreRefused) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {R"({"positions": [0,0]})", "m.mesh.json: positions: expected a flat list of numbers, 3 per vertex"},
        {R"({"positions": [0,0,0], "normals": [0,1,0, 0,1,0]})",
         "m.mesh.json: normals: 2 normals for 1 vertices"},
        {R"({"positions": [0,0,0], "submeshes": [[0,0,1]]})",
         "m.mesh.json: submeshes[0]: index 1 is past the 1 vertices"},
        {R"({"positions": [0,0,0], "submeshes": [[0,0]]})",
         "m.mesh.json: submeshes[0]: expected vertex indices, three per triangle"},
        {R"({"points": []})", "m.mesh.json: a mesh has no field \"points\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(MeshAssets::FromJson(c.text, "m.mesh.json", error), nullptr) << c.text;
        EXPECT_EQ(error, c.line);
    }
}

TEST(MeshAssets, ObjFilesAreMirroredIntoTheEngineHandedness) {
    // The quad face has four corners and becomes two triangles, six indices. After usemtl a second
    // submesh begins. Negative corners count back from the latest vertex: with four vertices, -4
    // -3 -2 mean the first, second and third.
    const char* obj =
        "# a quad as two triangles, then one more under a second material\n"
        "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 1\nvn 0 1 0\n"
        "f 1/1/1 2/2/1 3/1/1 4/2/1\nusemtl other\nf -4 -3 -2\n";
    std::string error;
    auto m = MeshAssets::FromObj(obj, "q.obj", error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->subMeshCount(), 2);
    EXPECT_EQ(m->GetTriangles(0).size(), 6u);
    EXPECT_EQ(m->GetTriangles(1).size(), 3u);
    EXPECT_FLOAT_EQ(m->vertices[1].x, -1.0f) << "x is mirrored";
    // Only one vertex exists, so corner 1 is good and corner 2 is the first to fail, on the second
    // line of the text.
    EXPECT_EQ(MeshAssets::FromObj("v 0 0 0\nf 1 2 3\n", "b.obj", error), nullptr);
    EXPECT_EQ(error, "b.obj: line 2: corner \"2\" names a missing vertex");
}

TEST(MeshAssets, TheShippedShowcaseMeshLoadsByReference) {
    // The loader has to be registered before the "mesh:" reference can be loaded.
    MeshAssets::RegisterLoader();
    std::string error;
    auto asset = Assets::Load("mesh:showcase/pyramid", error);
    auto mesh = std::dynamic_pointer_cast<Mesh>(asset);
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_EQ(mesh->vertices.size(), 5u);
    // 18 indices make six triangles over five vertices, so corners are shared between faces.
    EXPECT_EQ(mesh->GetTriangles(0).size(), 18u);
    Assets::Clear();
}

}  // namespace
}  // namespace sling
