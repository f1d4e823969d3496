// RectTransform: the rectangle of a UI element, laid out against its parent's rectangle.
//
// Every UI object carries one next to its Transform. The layout writes the Transform's local x and
// y (z, rotation and scale stay the object's own), so UI world space is screen units with the
// origin at the bottom-left of the screen (see engine/input/Screen.h), and a UI element's
// transform position is in the same units as the pointer positions the UI hands out.
//
//   anchorMin, anchorMax  fractions (0..1) of the parent's rect where the element's corners are
//                         pinned; equal anchors pin a point, different ones stretch.
//   sizeDelta             the size beyond what the anchors span (the size itself for pinned anchors)
//   pivot                 the point of the element's own rect (0..1) that anchoredPosition places;
//                         rotation and scale turn about it.
//   anchoredPosition      the pivot's offset from the anchor point, in units.
//
// A RectTransform on a root Canvas's object spans the whole screen.
//
// Moving the Transform from code (transform->SetPosition) is allowed: the next layout keeps the
// move by folding it into anchoredPosition, so a dragged knob stays where it was put.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"

namespace sling {

class RectTransform final : public Component {
    SLING_TYPE(RectTransform, Component)
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    /// Includes any move made through the Transform since the last layout.
    Vector2 anchoredPosition() const;

    // Each setter lays out this element and its descendants at once.
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    /// Makes the rect `size` units along `axis`, whatever the anchors span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The element's rect in its own local space (the pivot at the origin), in units.
    Rect rect() const;
    /// Corners in world space (screen units): bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    /// The same corners in screen pixels.
    void GetScreenCorners(Vector2 corners[4]) const;
    /// Whether a point in screen units lies inside the (possibly rotated) rect.
    bool ContainsScreenPoint(Vector2 units) const;
    /// A screen-unit point in the element's local space (relative to the pivot).
    Vector2 ScreenPointToLocal(Vector2 units) const;

    /// Whether this rect is the screen itself (the rect of a root canvas).
    bool isScreenRect() const;

    /// Writes the Transform's local x, y from the anchors (the UI does this every frame).
    void ApplyLayout();
    /// ApplyLayout for this element and every descendant, parents first.
    void ApplyLayoutTree();
    /// Forgets every cached rect (a layout pass starts; anything may have changed since).
    static void InvalidateRects() { ++epoch_; }

    void Awake() override { ApplyLayout(); }

    static void Reflect(TypeBuilder<RectTransform>& t) {
        t.Field<&RectTransform::anchorMin_>()
            .Field<&RectTransform::anchorMax_>()
            .Field<&RectTransform::pivot_>()
            .Field<&RectTransform::anchoredPosition_>()
            .Field<&RectTransform::sizeDelta_>();
    }

private:
    RectTransform* ParentRect() const;
    /// Folds a move made through the Transform into anchoredPosition.
    void AbsorbTransformMove();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 appliedLocal_{0.0f, 0.0f};  ///< local x, y the last layout wrote
    bool applied_ = false;
    // Rects are asked for many times per frame (every child asks its parent); each is worked out
    // once per epoch. Setters and each layout pass start a new epoch.
    mutable Rect cachedRect_;
    mutable uint64_t cachedEpoch_ = 0;
    static inline uint64_t epoch_ = 1;
    static inline Vector2 epochScreen_{0, 0};
};

}  // namespace sling
