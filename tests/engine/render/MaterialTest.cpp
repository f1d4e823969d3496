// Materials: shared assets versus per-renderer copies, and material and effect files.
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Checks who owns a material and how materials are loaded. A renderer is handed shared materials,
// and asking it for its own material swaps in a private copy, so later edits leave the other users
// of the shared one alone. The loading cases parse JSON text directly or go through the asset
// registry, and read failures from an error string that the caller passes in. Each case starts in
// a fresh scene with preferences kept in memory.
class MaterialTest : public test::HarnessTest {
protected:
    MaterialTest() : test::HarnessTest(test::InMemoryPrefs()) {}
    void SetUp() override { h.NewScene("Materials"); }
};

TEST_F(MaterialTest, MaterialGivesARendererItsOwnCopyOnce) {
    auto shared = std::make_shared<Material>();
    shared->name = "Paint";
    shared->color = Color::red();
    MeshRenderer* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    MeshRenderer* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // This first call makes the copy and puts it in the renderer's slot; later calls find it
    // there. Code that only wants to read should use sharedMaterial(), which copies nothing.
    Material* own = a->material();
    EXPECT_EQ(a->material(), own);  // the same copy every time
    EXPECT_EQ(own->name, "Paint (Instance)");
    own->color = Color::blue();
    EXPECT_EQ(shared->color, Color::red());
    EXPECT_EQ(b->sharedMaterial()->color, Color::red());
    EXPECT_NE(a->sharedMaterial(), shared);  // the renderer now holds its copy

    // Assigning a shared material again drops the copy.
    a->SetSharedMaterial(shared);
    // This check has to come before the material() call below, which would replace the shared
    // material with a new copy.
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_NE(a->material(), shared.get());
}

TEST_F(MaterialTest, MaterialsCopiesEverySlotAndARendererWithoutOneGetsADefault) {
    MeshRenderer* r = GameObject::Create("R")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    // With no material assigned there is nothing to copy, so the renderer makes a white Lit one
    // instead of returning null.
    Material* m = r->material();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, ShaderKind::Lit);
    EXPECT_EQ(m->color, Color::white());

    auto x = std::make_shared<Material>(), y = std::make_shared<Material>();
    r->SetMaterials({x, y});
    auto copies = r->materials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], x.get());
    EXPECT_NE(copies[1], y.get());
    // The pointers are compared, so a second call must return the very same copies and not equal
    // new ones.
    EXPECT_EQ(r->materials(), copies);
}

TEST_F(MaterialTest, MaterialFilesReadTheirFieldsAndRefuseBadOnes) {
    std::string error;
    auto m = Material::FromJson(R"({"shader": "Transparent", "color": [1, 0.5, 0, 0.25],
        "mainTexture": "texture:builtin/checker", "mainTextureScale": [2, 3], "smoothness": 0.9})",
                                "assets/x.material.json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader, ShaderKind::Transparent);
    EXPECT_TRUE(m->isTransparent());
    EXPECT_EQ(m->color, Color(1, 0.5f, 0, 0.25f));
    ASSERT_TRUE(m->mainTexture);
    EXPECT_EQ(m->mainTexture->width(), 64);
    EXPECT_EQ(m->mainTextureScale, Vector2(2, 3));

    struct Bad {
        const char* text;
        const char* error;
    };
    // The texts go from broken syntax to a well-formed reference of the wrong asset kind. Each
    // gives only a fragment of the expected message, so the rest of the wording can change freely.
    const Bad bad[] = {
        {"{", "not valid JSON"},
        {"[1, 2]", "wants a JSON object"},
        {R"({"colour": [1, 1, 1]})", "has no field \"colour\""},
        {R"({"color": "red"})", "field \"color\""},
        {R"({"shader": "Glossy"})", "unknown value \"Glossy\""},
        {R"({"mainTexture": "texture:builtin/plaid"})", "no builtin texture \"plaid\""},
        {R"({"mainTexture": "material:x"})", "field \"mainTexture\""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        // Cleared so that a message left by the previous text cannot satisfy the searches below.
        error.clear();
        EXPECT_FALSE(Material::FromJson(b.text, "assets/bad.material.json", error));
        EXPECT_NE(error.find("assets/bad.material.json"), std::string::npos) << error;
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

TEST_F(MaterialTest, AssetKindsLoadThroughTheRegistry) {
    std::string error;
    auto tex = Assets::Load("texture:builtin/grid", error);
    ASSERT_TRUE(tex) << error;
    // The registry returns a common base pointer, so the cast is what proves that the prefix
    // before the colon chose the right kind.
    EXPECT_TRUE(std::dynamic_pointer_cast<Texture2D>(tex));
    auto sprite = std::dynamic_pointer_cast<Sprite>(Assets::Load("sprite:builtin/particle", error));
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->rect.width, 64);
    EXPECT_FALSE(Assets::Load("texture:nope/missing", error));
    // The message names the file that was looked for, built from the reference: nope/missing
    // becomes assets/nope/missing.png.
    EXPECT_NE(error.find("assets/nope/missing.png"), std::string::npos) << error;
    auto sky = std::dynamic_pointer_cast<Material>(Assets::Load("material:materials/showcase/sky", error));
    ASSERT_TRUE(sky) << error;
    EXPECT_EQ(sky->shader, ShaderKind::Skybox);
    auto sparks = std::dynamic_pointer_cast<ParticleSettings>(
        Assets::Load("particles:particles/showcase/sparks", error));
    ASSERT_TRUE(sparks) << error;
    EXPECT_TRUE(sparks->additive);
}

}  // namespace
}  // namespace sling
