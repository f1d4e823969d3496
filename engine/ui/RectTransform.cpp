/*
 * Works out a UI element's rectangle from its parent's rect, its anchors, pivot and size delta,
 * and moves its transform to match. rect() finds sizes on demand through the parents and caches
 * them under an epoch number; ApplyLayout() writes the position, and ApplyLayoutTree() repeats
 * that down the hierarchy. The setters share one order: absorb any direct move of the transform,
 * change the field, invalidate the rects, lay out the subtree. appliedLocal_ holds the position
 * layout last wrote, which is how a direct move is noticed and kept.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFind.h"

namespace sling {

// Asks the direct parent only. Without a RectTransform there, callers treat the parent's rect as
// zero-sized.
RectTransform* RectTransform::ParentRect() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? FindOn<RectTransform>(*p) : nullptr;
}

bool RectTransform::isScreenRect() const {
    Canvas* c = gameObject() ? FindOn<Canvas>(*gameObject()) : nullptr;
    return c && c->isRootCanvas();
}

// Includes a direct move not yet absorbed, without storing it: with (10,0) stored, layout at x =
// 60 and the transform now at 65, it returns (15,0).
Vector2 RectTransform::anchoredPosition() const {
    if (!applied_ || !transform()) return anchoredPosition_;
    Vector3 lp = transform()->localPosition();
    return anchoredPosition_ + Vector2{lp.x - appliedLocal_.x, lp.y - appliedLocal_.y};
}

void RectTransform::AbsorbTransformMove() {
    if (!applied_ || !transform()) return;
    Vector3 lp = transform()->localPosition();
    if (lp.x != appliedLocal_.x || lp.y != appliedLocal_.y) {
        anchoredPosition_ += Vector2{lp.x - appliedLocal_.x, lp.y - appliedLocal_.y};
        // Moves the reference point along, so the same move is not added again next time.
        appliedLocal_ = {lp.x, lp.y};
    }
}

Rect RectTransform::rect() const {
    Vector2 screen = Screen::size();
    // A screen resize goes through no setter, so it is noticed here and makes the cached rects
    // stale.
    if (!(screen == epochScreen_)) {
        epochScreen_ = screen;
        ++epoch_;
    }
    if (cachedEpoch_ == epoch_) return cachedRect_;
    Vector2 size;
    if (isScreenRect()) {
        size = Screen::size();
    } else {
        Vector2 parentSize{0, 0};
        if (RectTransform* p = ParentRect()) parentSize = p->rect().size();
        // With a parent 800 wide, anchors 0 to 1 and a delta of -20 give 780; with equal anchors
        // the delta is the size itself.
        size = {parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    }
    // Local space has its origin at the pivot: pivot 0.5 and width 100 put the left edge at -50.
    cachedRect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    cachedEpoch_ = epoch_;
    return cachedRect_;
}

void RectTransform::ApplyLayout() {
    Transform* t = transform();
    if (!t) return;
    if (isScreenRect()) {
        // The screen's rect: its pivot sits at that point of the screen, unrotated and unscaled.
        Vector2 size = Screen::size();
        Vector3 at{pivot_.x * size.x, pivot_.y * size.y, 0.0f};
        // Under a parent, the world position and rotation are set, so the parent's own transform
        // does not shift the canvas off the screen.
        if (t->parent()) {
            if (!(t->position() == at)) t->SetPosition(at);
            t->SetRotation(Quaternion::identity());
        } else {
            if (!(t->localPosition() == at)) t->SetLocalPosition(at);
            if (!(t->localRotation() == Quaternion::identity())) t->SetLocalRotation(Quaternion::identity());
        }
        if (!(t->localScale() == Vector3::one())) t->SetLocalScale(Vector3::one());
        appliedLocal_ = {t->localPosition().x, t->localPosition().y};
        applied_ = true;
        return;
    }
    // Must come before the position is written below, which would otherwise wipe out a direct
    // move.
    AbsorbTransformMove();
    Rect parent{0, 0, 0, 0};
    if (RectTransform* p = ParentRect()) parent = p->rect();
    // The pivot also picks the point between the anchors: a parent from -400, 800 wide, with
    // anchors 0 to 1 and pivot 0.25 gives -400 + 200 = -200.
    Vector2 anchorPoint{parent.x + parent.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
                        parent.y + parent.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
    Vector2 local = anchorPoint + anchoredPosition_;
    Vector3 lp = t->localPosition();
    if (lp.x != local.x || lp.y != local.y) t->SetLocalPosition({local.x, local.y, lp.z});
    appliedLocal_ = local;
    applied_ = true;
}

namespace {
void LayoutBelow(const GameObject& g) {
    for (auto& child : g.children()) {
        // The child is placed before its own children. Objects without a RectTransform are still
        // walked through, so rects beneath them are reached.
        if (auto* rt = FindOn<RectTransform>(*child)) rt->ApplyLayout();
        LayoutBelow(*child);
    }
}
}  // namespace

void RectTransform::ApplyLayoutTree() {
    ApplyLayout();
    if (gameObject()) LayoutBelow(*gameObject());
}

void RectTransform::SetAnchorMin(Vector2 v) {
    AbsorbTransformMove();
    anchorMin_ = v;
    InvalidateRects();
    ApplyLayoutTree();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    AbsorbTransformMove();
    anchorMax_ = v;
    InvalidateRects();
    ApplyLayoutTree();
}

// Sets both anchors before a single layout pass, where two separate setters would lay out the
// subtree twice.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    AbsorbTransformMove();
    anchorMin_ = min;
    anchorMax_ = max;
    InvalidateRects();
    ApplyLayoutTree();
}

// The anchored position is kept, so the rect itself shifts: with point anchors and width 100,
// going from pivot 0 to 0.5 moves it 50 to the left.
void RectTransform::SetPivot(Vector2 v) {
    AbsorbTransformMove();
    pivot_ = v;
    InvalidateRects();
    ApplyLayoutTree();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    AbsorbTransformMove();
    sizeDelta_ = v;
    InvalidateRects();
    ApplyLayoutTree();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Without this, ApplyLayout would add an earlier direct move on top of v: a transform moved by
    // 5 and then set to 10 would end at 15.
    AbsorbTransformMove();
    anchoredPosition_ = v;
    InvalidateRects();
    ApplyLayoutTree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize{0, 0};
    if (RectTransform* p = ParentRect()) parentSize = p->rect().size();
    Vector2 d = sizeDelta_;
    if (axis == Axis::Horizontal)
        d.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        d.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(d);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = rect();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // Order is bottom left, top left, top right, bottom right, as seen before any rotation.
    corners[0] = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
    corners[1] = m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0});
    corners[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
    corners[3] = m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0});
}

void RectTransform::GetScreenCorners(Vector2 corners[4]) const {
    Vector3 w[4];
    GetWorldCorners(w);
    for (int i = 0; i < 4; ++i) corners[i] = Screen::UnitsToPixels({w[i].x, w[i].y});
}

Vector2 RectTransform::ScreenPointToLocal(Vector2 units) const {
    // UI lies in the z = 0 plane of its canvas; undo the element's transform in that plane.
    Matrix4x4 inv = transform()->localToWorldMatrix().inverse();
    Vector3 l = inv.MultiplyPoint3x4({units.x, units.y, 0.0f});
    return {l.x, l.y};
}

// Tests in local space, so a rotated element is matched by its real outline rather than its
// bounding box. Points on the edges count as inside.
bool RectTransform::ContainsScreenPoint(Vector2 units) const {
    Vector2 l = ScreenPointToLocal(units);
    Rect r = rect();
    return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

}  // namespace sling
