/*
 * Records 2D quads and triangles into one vertex array and one index array, split into batches
 * that each own a contiguous range of indices. Drawing calls pass through BeginTriangles, which
 * picks the batch and reserves vertices, and then AddIndices, which shifts the indices to that run
 * and extends the batch. Clip, layer and blend are read when a command begins, so later changes
 * leave recorded commands alone. Sorting by layer waits until DrawOrder.
 */
#include "engine/render/Canvas2D.h"

#include <algorithm>
#include <numeric>

namespace sling {

namespace {
Canvas2D* gActive = nullptr;
}

Canvas2D::Canvas2D(int width, int height) : width_(width), height_(height) {}

Canvas2D* Canvas2D::Active() {
    return gActive;
}
void Canvas2D::SetActive(Canvas2D* canvas) {
    gActive = canvas;
}

void Canvas2D::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void Canvas2D::PushClip(Rect r) {
    clips_.push_back(Rect::Intersect(currentClip(), r));
}

// A pop with nothing pushed is ignored, and the clip stays the whole surface.
void Canvas2D::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

Rect Canvas2D::currentClip() const {
    return clips_.empty() ? Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_))
                          : clips_.back();
}

Canvas2D::Batch& Canvas2D::BatchFor(const Texture2D* texture) {
    Rect clip = currentClip();
    // Only the newest batch is tried. Joining an older one would draw this command too early and
    // split that batch's index range.
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.clip == clip && last.layer == layer_ && last.blend == blend_)
            return last;
    }
    Batch b;
    b.texture = texture;
    b.clip = clip;
    b.layer = layer_;
    b.blend = blend_;
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(b);
    return batches_.back();
}

void Canvas2D::FillRect(Rect r, Color color) {
    DrawImage(r, nullptr, {0, 0, 1, 1}, color);
}

void Canvas2D::DrawImage(Rect r, const Texture2D* texture, Rect uv, Color tint) {
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}};
    DrawQuad(corners, uvs, tint, texture);
}

void Canvas2D::DrawQuad(const Vector2 corners[4], const Vector2 uvs[4], Color tint,
                        const Texture2D* texture) {
    Vertex2D* v = BeginTriangles(texture, 4);
    Color32 c = Color32::From(tint);
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], c};
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddIndices(kQuad, 6);
}

void Canvas2D::DrawTriangles(const Texture2D* texture, const Vertex2D* vertices, size_t vertexCount,
                             const uint32_t* indices, size_t indexCount) {
    Vertex2D* v = BeginTriangles(texture, vertexCount);
    std::copy(vertices, vertices + vertexCount, v);
    AddIndices(indices, indexCount);
}

// The pointer holds until the vertex array next grows, so fill the run before beginning another.
// AddIndices must also follow before another run begins, as it uses runBase_ and the last batch.
Vertex2D* Canvas2D::BeginTriangles(const Texture2D* texture, size_t vertexCount) {
    BatchFor(texture);
    runBase_ = static_cast<uint32_t>(vertices_.size());
    vertices_.resize(vertices_.size() + vertexCount);
    return vertices_.data() + runBase_;
}

void Canvas2D::AddIndices(const uint32_t* indices, size_t indexCount) {
    if (batches_.empty()) return;
    const uint32_t limit = static_cast<uint32_t>(vertices_.size());
    // Incomplete trailing triangles are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        uint32_t a = runBase_ + indices[i], b = runBase_ + indices[i + 1], c = runBase_ + indices[i + 2];
        // An index past the run would draw some other command's vertices: drop that triangle.
        if (a >= limit || b >= limit || c >= limit) continue;
        indices_.insert(indices_.end(), {a, b, c});
    }
    // Recomputed from the array's end, so several AddIndices calls on one batch add up and dropped
    // triangles are not counted.
    batches_.back().indexCount = static_cast<uint32_t>(indices_.size()) - batches_.back().firstIndex;
}

void Canvas2D::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clips_.clear();
    layer_ = 0;
    blend_ = Blend2D::Alpha;
    runBase_ = 0;
}

std::vector<uint32_t> Canvas2D::DrawOrder() const {
    std::vector<uint32_t> order;
    DrawOrder(order);
    return order;
}

void Canvas2D::DrawOrder(std::vector<uint32_t>& order) const {
    order.resize(batches_.size());
    std::iota(order.begin(), order.end(), 0u);
    // The sort must be stable: layers 1, 0, 1 give order 1, 0, 2, so equal layers still cover each
    // other as recorded.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return batches_[a].layer < batches_[b].layer; });
}

}  // namespace sling
