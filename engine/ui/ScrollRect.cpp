/*
 * Turns drags, flicks and page turns into moves of the content's anchoredPosition. Each move
 * measures the content's current offset from the viewport, works out the wanted offset and applies
 * the difference, so nothing drifts from a stored position. While a drag lasts, OnDrag places the
 * content and UpdateMotion only samples its speed; after the release UpdateMotion alone moves it,
 * by settling, springing back or gliding. Along x the offset runs from 0 down to negative values,
 * along y from 0 up to positive ones, hence the sign flips wherever pages are computed.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace sling {
namespace {

constexpr float kFlickSpeed = 400.0f;  ///< units per second: a release this fast turns a page

// Shrinks an overshoot so that it approaches viewSize but never passes it. In a view of 100 units,
// a pull of 100 past the edge gives (1 - 1/1.55) * 100, about 35 units.
float Rubber(float overshoot, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overshoot);
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ContentInView() const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vector3 w[4];
    c->GetWorldCorners(w);
    // Going through world space takes in every scale and offset between content and viewport.
    // Opposite corners are enough for an unrotated box, and Min and Max below put them back in
    // order if a negative scale swaps them.
    Vector2 a = v->ScreenPointToLocal({w[0].x, w[0].y}), b = v->ScreenPointToLocal({w[2].x, w[2].y});
    return Rect::MinMaxRect(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Max(a.x, b.x),
                            Mathf::Max(a.y, b.y));
}

Vector2 ScrollRect::ContentOffset() const {
    RectTransform* v = View();
    if (!v || !content) return {0, 0};
    Rect c = ContentInView(), r = v->rect();
    return {c.xMin() - r.xMin(), c.yMax() - r.yMax()};
}

Vector2 ScrollRect::Page() const {
    RectTransform* v = View();
    Vector2 view = v ? v->rect().size() : Vector2{0, 0};
    return {pageSize.x > 0 ? pageSize.x : view.x, pageSize.y > 0 ? pageSize.y : view.y};
}

void ScrollRect::Limits(Vector2& lo, Vector2& hi) const {
    RectTransform* v = View();
    Rect c = ContentInView(), r = v ? v->rect() : Rect{};
    // Content 900 wide in a 300 wide view may range from -600 to 0. Content smaller than the view
    // gets 0 for both ends, which holds it at the start.
    lo = {Mathf::Min(0.0f, r.width - c.width), 0.0f};
    hi = {0.0f, Mathf::Max(0.0f, c.height - r.height)};
}

int ScrollRect::pageCount() const {
    Rect c = ContentInView();
    Vector2 p = Page();
    float extent = horizontal ? c.width : c.height, step = horizontal ? p.x : p.y;
    if (step <= 0.0f) return 1;
    // The 0.01 absorbs measuring noise: 900.5 / 300 would otherwise round up to a fourth, empty
    // page.
    return static_cast<int>(Mathf::Max(1.0f, std::ceil(extent / step - 0.01f)));
}

int ScrollRect::currentPage() const {
    Vector2 off = ContentOffset(), p = Page();
    float along = horizontal ? -off.x : off.y, step = horizontal ? p.x : p.y;
    if (step <= 0.0f) return 0;
    return Mathf::Clamp(Mathf::RoundToInt(along / step), 0, pageCount() - 1);
}

Vector2 ScrollRect::OffsetOfPage(int page) const {
    // Starting from the current offset leaves the other axis where it is. The clamp keeps a short
    // last page from leaving a gap: with 750 units of content in a 300 wide view, page 2 stops at
    // -450, not -600.
    Vector2 off = ContentOffset(), p = Page(), lo, hi;
    Limits(lo, hi);
    if (horizontal)
        off.x = Mathf::Clamp(-page * p.x, lo.x, hi.x);
    else
        off.y = Mathf::Clamp(page * p.y, lo.y, hi.y);
    return off;
}

void ScrollRect::SetPage(int page, bool animate) {
    targetPage_ = Mathf::Clamp(page, 0, pageCount() - 1);
    if (!content) return;
    if (animate) {
        // Nothing moves yet; with paging on, UpdateMotion carries the content to targetPage_ over
        // the next frames, starting from rest.
        settling_ = true;
        settleVelocity_ = {0, 0};
    } else {
        MoveContentBy(OffsetOfPage(targetPage_) - ContentOffset());
        settling_ = false;
    }
}

void ScrollRect::MoveContentBy(Vector2 delta) {
    RectTransform* c = content.Get();
    // SetAnchoredPosition lays out the content and all its descendants, so a zero move is dropped
    // to keep a resting view cheap.
    if (!c || (delta.x == 0.0f && delta.y == 0.0f)) return;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Stops a glide before any drag starts; a page turn under way continues until OnBeginDrag
    // clears settling_.
    velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    // OnDrag and OnEndDrag check dragging_, so a drag refused here is ignored to its end.
    if (eventData.button != 0 || !content) return;
    dragging_ = true;
    settling_ = false;
    dragStartPointer_ = eventData.pressPosition;
    dragStartOffset_ = ContentOffset();
    lastOffset_ = dragStartOffset_;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || !content) return;
    Vector2 d = eventData.position - dragStartPointer_;
    // Adding the whole pointer travel to the starting offset, not a step per event, means the
    // rubber band bends the raw distance once and the content retraces its path when pulled back.
    Vector2 want = dragStartOffset_ + Vector2{horizontal ? d.x : 0.0f, vertical ? d.y : 0.0f};
    Vector2 lo, hi;
    Limits(lo, hi);
    if (movementType == ScrollMovement::Clamped) {
        want = {Mathf::Clamp(want.x, lo.x, hi.x), Mathf::Clamp(want.y, lo.y, hi.y)};
    } else if (movementType == ScrollMovement::Elastic) {
        Vector2 view = View()->rect().size();
        if (want.x < lo.x) want.x = lo.x + Rubber(want.x - lo.x, view.x);
        if (want.x > hi.x) want.x = hi.x + Rubber(want.x - hi.x, view.x);
        if (want.y < lo.y) want.y = lo.y + Rubber(want.y - lo.y, view.y);
        if (want.y > hi.y) want.y = hi.y + Rubber(want.y - hi.y, view.y);
    }
    MoveContentBy(want - ContentOffset());
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (!dragging_) return;
    // Without paging, velocity_ is kept, and UpdateMotion glides on with it.
    dragging_ = false;
    (void)eventData;
    if (paging) {
        Vector2 off = ContentOffset(), p = Page();
        float along = horizontal ? -off.x : off.y, step = horizontal ? p.x : p.y;
        float speed = horizontal ? -velocity_.x : velocity_.y;  // positive: towards later pages
        int from = Mathf::Clamp(Mathf::RoundToInt((horizontal ? -dragStartOffset_.x : dragStartOffset_.y) /
                                                  (step > 0 ? step : 1)),
                                0, pageCount() - 1);
        int page = step > 0 ? Mathf::RoundToInt(along / step) : 0;
        // A flick counts only if the drag has not already reached another page. Released 100 units
        // into a 300 unit page, the position rounds back to the starting page, but a speed of 500
        // still turns one. SetPage clamps the result at both ends.
        if (page == from && speed > kFlickSpeed) page = from + 1;
        if (page == from && speed < -kFlickSpeed) page = from - 1;
        SetPage(page, true);
        velocity_ = {0, 0};
    }
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::UpdateMotion(float dt) {
    if (!content || dt <= 0.0f) return;
    Vector2 off = ContentOffset();
    if (dragging_) {
        Vector2 v = (off - lastOffset_) / dt;
        // Each frame blends in part of the newest speed, a fifth at dt 0.02, so one jerky frame
        // cannot fake a flick and holding still before the release lets the speed die away.
        velocity_ = Vector2::Lerp(velocity_, v, Mathf::Min(1.0f, dt * 10.0f));
        lastOffset_ = off;
        return;
    }
    if (paging && settling_) {
        Vector2 target = OffsetOfPage(targetPage_);
        Vector2 next{Mathf::SmoothDamp(off.x, target.x, settleVelocity_.x, pagingTime, dt),
                     Mathf::SmoothDamp(off.y, target.y, settleVelocity_.y, pagingTime, dt)};
        // SmoothDamp closes in ever more slowly, so the last half unit is jumped to end the
        // settling.
        if (Vector2::Distance(next, target) < 0.5f) {
            next = target;
            settling_ = false;
        }
        MoveContentBy(next - off);
        return;
    }
    Vector2 lo, hi;
    Limits(lo, hi);
    Vector2 next = off;
    // Each axis is worked out on its own through references into next and velocity_, so x can
    // spring back while y still glides.
    for (int axis = 0; axis < 2; ++axis) {
        float& o = axis == 0 ? next.x : next.y;
        float& vel = axis == 0 ? velocity_.x : velocity_.y;
        float l = axis == 0 ? lo.x : lo.y, h = axis == 0 ? hi.x : hi.y;
        bool outside = o < l - 0.01f || o > h + 0.01f;
        if (movementType == ScrollMovement::Elastic && outside) {
            // The spring takes over the glide's speed in vel, so content crossing the edge slows
            // and returns without a jolt.
            o = Mathf::SmoothDamp(o, Mathf::Clamp(o, l, h), vel, elasticity, dt);
            if (std::fabs(o - Mathf::Clamp(o, l, h)) < 0.1f) {
                o = Mathf::Clamp(o, l, h);
                vel = 0.0f;
            }
        } else if (inertia && std::fabs(vel) > 1.0f) {
            // Raising the rate to dt makes the decay independent of the frame rate: at 0.135, a
            // speed of 1000 is down to 135 after one second, however many frames that took.
            vel *= std::pow(decelerationRate, dt);
            o += vel * dt;
            if (movementType == ScrollMovement::Clamped && (o < l || o > h)) {
                o = Mathf::Clamp(o, l, h);
                vel = 0.0f;
            }
        } else {
            vel = 0.0f;
        }
    }
    MoveContentBy(next - off);
}

}  // namespace sling
