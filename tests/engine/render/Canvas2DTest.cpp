// The 2D layer's recording rules: merged batches, clips, layers and guarded indices.
#include <gtest/gtest.h>

#include "engine/render/Canvas2D.h"

namespace sling {
namespace {

// Records 2D calls into a canvas and reads back its vertices, indices and batches, so nothing has
// to reach a screen. Layer, clip and blend are state set before a draw and picked up by the draws
// after it, which is why the order of calls matters in these cases. A batch is extended while that
// state and the texture stay the same. Each case builds its own canvas, so no state passes between
// them.
TEST(Canvas2D, SameTextureClipAndLayerShareOneBatch) {
    Canvas2D c(800, 600);
    Texture2D atlas(4, 4), other(2, 2);
    c.DrawImage({0, 0, 10, 10}, &atlas);
    c.DrawImage({20, 0, 10, 10}, &atlas);
    c.FillRect({0, 0, 5, 5}, Color::red());  // no texture: a new batch
    c.DrawImage({40, 0, 10, 10}, &other);
    c.DrawImage({60, 0, 10, 10}, &other);
    ASSERT_EQ(c.batches().size(), 3u);
    EXPECT_EQ(c.batches()[0].indexCount, 12u);
    EXPECT_EQ(c.batches()[1].texture, nullptr);
    EXPECT_EQ(c.batches()[2].indexCount, 12u);
    // Five quads were recorded at four vertices each; merging saves batches, not vertices. Each
    // merged pair has 2 × 6 = 12 indices.
    EXPECT_EQ(c.vertices().size(), 20u);
}

TEST(Canvas2D, ClipsNestByIntersectionAndPopBack) {
    Canvas2D c(800, 600);
    EXPECT_EQ(c.currentClip(), Rect(0, 0, 800, 600));
    c.PushClip({100, 100, 300, 300});
    c.PushClip({250, 50, 300, 100});
    // In x the overlap runs from 250 to min(400, 550) = 400, in y from 100 to min(400, 150) = 150.
    EXPECT_EQ(c.currentClip(), Rect(250, 100, 150, 50));
    c.FillRect({0, 0, 10, 10}, Color::white());
    c.PopClip();
    c.FillRect({0, 0, 10, 10}, Color::white());
    c.PopClip();
    c.PopClip();  // one too many: stays at the whole surface
    c.FillRect({0, 0, 10, 10}, Color::white());
    ASSERT_EQ(c.batches().size(), 3u);
    EXPECT_EQ(c.batches()[0].clip, Rect(250, 100, 150, 50));
    EXPECT_EQ(c.batches()[1].clip, Rect(100, 100, 300, 300));
    EXPECT_EQ(c.batches()[2].clip, Rect(0, 0, 800, 600));
}

TEST(Canvas2D, LayersDrawLowFirstKeepingRecordingOrderWithin) {
    Canvas2D c;
    c.SetLayer(5);
    c.FillRect({0, 0, 1, 1}, Color::red());  // 0
    c.SetLayer(-1);
    c.FillRect({0, 0, 1, 1}, Color::green());  // 1
    c.SetLayer(5);
    c.SetBlend(Blend2D::Additive);
    c.FillRect({0, 0, 1, 1}, Color::blue());  // 2
    c.SetLayer(0);
    c.SetBlend(Blend2D::Alpha);
    c.FillRect({0, 0, 1, 1}, Color::white());  // 3
    // Layer −1 holds batch 1 and layer 0 holds batch 3; layer 5 holds 0 and 2, which keep their
    // recording order.
    EXPECT_EQ(c.DrawOrder(), (std::vector<uint32_t>{1, 3, 0, 2}));
}

TEST(Canvas2D, QuadCornersAndColoursAreKept) {
    Canvas2D c;
    c.DrawImage({10, 20, 30, 40}, nullptr, {0.25f, 0.5f, 0.5f, 0.25f}, Color(1, 0, 0, 0.5f));
    ASSERT_EQ(c.vertices().size(), 4u);
    EXPECT_EQ(c.vertices()[0].position, Vector2(10, 20));
    EXPECT_EQ(c.vertices()[2].position, Vector2(40, 60));
    // Vertex 2 is the corner opposite vertex 0, so its uv is 0.25 + 0.5 and 0.5 + 0.25.
    EXPECT_EQ(c.vertices()[2].uv, Vector2(0.75f, 0.75f));
    // Half alpha is 127.5 of 255 and rounds up.
    EXPECT_EQ(c.vertices()[1].color, (Color32{255, 0, 0, 128}));
}

TEST(Canvas2D, TrianglesNamingMissingVerticesAreDropped) {
    Canvas2D c;
    const Vertex2D v[3] = {};
    const uint32_t idx[] = {0, 1, 2, 0, 2,
                            3, 2, 1, 0, 1};  // the second triangle names vertex 3; the tail is no triangle
    c.DrawTriangles(nullptr, v, 3, idx, sizeof(idx) / sizeof(idx[0]));
    EXPECT_EQ(c.indices(), (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
    // A second run counts from its own first vertex.
    c.DrawTriangles(nullptr, v, 3, idx, 3);
    // The first run left three vertices, so index 2 of this run is stored as 3 + 2.
    EXPECT_EQ(c.indices().back(), 5u);
    EXPECT_EQ(c.batches().size(), 1u);
}

TEST(Canvas2D, ClearForgetsEverything) {
    Canvas2D c;
    c.SetLayer(3);
    c.PushClip({0, 0, 5, 5});
    c.FillRect({0, 0, 1, 1}, Color::red());
    c.Clear();
    EXPECT_TRUE(c.batches().empty());
    EXPECT_TRUE(c.vertices().empty());
    EXPECT_EQ(c.layer(), 0);
    EXPECT_EQ(c.currentClip(), Rect(0, 0, 1280, 720));
}

}  // namespace
}  // namespace sling
