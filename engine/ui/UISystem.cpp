/*
 * Walks the trees under the root canvases to lay them out, find what a pointer hits, and draw
 * them. The raycast and the drawing go through each tree in the same order, object first and then
 * its children, so the last hit found is the one painted on top. Group state is passed down by
 * value, so what one child changes does not reach its siblings. Layout runs before both events and
 * drawing, because hit tests and drawing rely on the resulting rects.
 */
#include "engine/ui/UISystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UIFind.h"

namespace sling {
namespace {

/// The canvas groups of one object laid over what the ancestors allow.
void ApplyGroups(const GameObject& g, GroupState& s) {
    // Alpha multiplies down the tree, while the two flags can be switched off by an ancestor but
    // not back on: 0.5 inside 0.5 gives 0.25. A group that ignores its parents starts again from
    // the default state, so its own 0.5 stays 0.5.
    for (auto& c : g.components()) {
        auto* cg = As<CanvasGroup>(c.get());
        if (!cg || !cg->enabled()) continue;
        if (cg->ignoreParentGroups) s = GroupState{};
        s.alpha *= cg->alpha;
        s.interactable = s.interactable && cg->interactable;
        s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
    }
}

/// An object that hides its subtree: inactive, or carrying a switched-off nested canvas.
bool Hidden(const GameObject& g) {
    if (!g.activeInHierarchy()) return true;
    Canvas* c = FindOn<Canvas>(g);
    return c && !c->enabled();
}

/// The axis-aligned box around a mask's corners, in screen units.
bool MaskRect(const GameObject& g, Rect& out) {
    // A turned mask clips to its bounding box, not its own outline: a 100 x 100 square at 45
    // degrees clips to a box about 141 wide. Without an enabled mask and a RectTransform the
    // result is false and out is left untouched.
    auto* m = FindOn<RectMask2D>(g);
    auto* rt = FindOn<RectTransform>(g);
    if (!m || !m->enabled() || !rt) return false;
    Vector3 w[4];
    rt->GetWorldCorners(w);
    float x0 = w[0].x, y0 = w[0].y, x1 = w[0].x, y1 = w[0].y;
    for (const Vector3& p : w) {
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y);
        x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    }
    out = Rect::MinMaxRect(x0, y0, x1, y1);
    return true;
}

bool InClip(bool clipped, const Rect& clip, Vector2 p) {
    return !clipped || (p.x >= clip.xMin() && p.x <= clip.xMax() && p.y >= clip.yMin() && p.y <= clip.yMax());
}

// Overwrites best with each later hit instead of stopping at the first. Alpha plays no part, so a
// fully faded object still takes hits unless its group stops blocking raycasts.
void RaycastTree(GameObject& g, GroupState s, bool clipped, Rect clip, Vector2 p,
                 std::optional<EventSystem::Hit>& best) {
    if (Hidden(g)) return;
    ApplyGroups(g, s);
    if (s.blocksRaycasts && InClip(clipped, clip, p))
        for (auto& c : g.components()) {
            auto* gr = As<Graphic>(c.get());
            if (gr && gr->raycastTarget && gr->enabled() && gr->Raycast(p))
                best = EventSystem::Hit{&g, gr, s.interactable};
        }
    // The mask is applied after the object's own graphics were tested, so it limits the children
    // and not the object itself. Nested masks narrow the clip to their common area.
    Rect mask;
    if (MaskRect(g, mask)) {
        clip = clipped ? Rect::Intersect(clip, mask) : mask;
        clipped = true;
    }
    for (auto& child : g.children()) RaycastTree(*child, s, clipped, clip, p, best);
}

/// The focus ring: a light frame a little outside the element's rect with a dark edge round it,
/// in the element's own space (it turns and grows with it), over the element and its children.
void DrawFocusRing(GameObject& g, float alpha, UIDrawContext& ctx) {
    auto* rt = FindOn<RectTransform>(g);
    if (!rt) return;
    constexpr float kGap = 4.0f, kRing = 4.0f, kEdge = 2.0f;
    // The children drawn before this have left their own matrix and alpha in the context, so both
    // are set again.
    ctx.SetElement(g.transform()->localToWorldMatrix());
    ctx.groupAlpha = alpha;
    auto frame = [&](Rect r, float width, Color color) {
        const Rect uv{0, 0, 1, 1};
        ctx.Quad({r.x, r.yMax() - width, r.width, width}, uv, color, nullptr);
        ctx.Quad({r.x, r.y, r.width, width}, uv, color, nullptr);
        // The side strips stop short of the top and bottom ones, so a translucent colour is not
        // blended twice at the corners.
        ctx.Quad({r.x, r.y + width, width, r.height - 2 * width}, uv, color, nullptr);
        ctx.Quad({r.xMax() - width, r.y + width, width, r.height - 2 * width}, uv, color, nullptr);
    };
    auto grow = [](Rect r, float by) {
        return Rect(r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by);
    };
    const Rect inner = rt->rect();
    // With these sizes the three frames cover 8 to 10, 4 to 8, and 2 to 4 units outside the rect,
    // so they touch without overlapping and 2 units next to the element stay clear.
    frame(grow(inner, kGap + kRing + kEdge), kEdge, EventSystem::focusEdgeColor);
    frame(grow(inner, kGap + kRing), kRing, EventSystem::focusColor);
    frame(grow(inner, kGap), kEdge, EventSystem::focusEdgeColor);
}

void DrawTree(GameObject& g, GroupState s, UIDrawContext& ctx) {
    if (Hidden(g)) return;
    ApplyGroups(g, s);
    if (s.alpha <= 0.0f) return;
    // Tints are applied before any graphic of this object is drawn, so a change of interactable
    // shows in the same frame.
    for (auto& c : g.components())
        if (auto* sel = As<Selectable>(c.get())) sel->ApplyTint(s.interactable);
    // The matrix is set once, at the first enabled graphic, so objects that draw nothing skip the
    // work.
    bool elementSet = false;
    for (auto& c : g.components()) {
        auto* gr = As<Graphic>(c.get());
        if (!gr || !gr->enabled()) continue;
        if (!elementSet) {
            ctx.SetElement(g.transform()->localToWorldMatrix());
            elementSet = true;
        }
        ctx.groupAlpha = s.alpha;
        gr->Draw(ctx);
    }
    Rect mask;
    bool masked = MaskRect(g, mask);
    // The mask is in screen units and the canvas in pixels, hence the scaling. The push comes
    // after the object's own graphics and is matched by the pop below.
    if (masked)
        ctx.canvas->PushClip(Rect(mask.x * ctx.screenScale, mask.y * ctx.screenScale,
                                  mask.width * ctx.screenScale, mask.height * ctx.screenScale));
    for (auto& child : g.children()) DrawTree(*child, s, ctx);
    if (&g == ctx.focusRing) DrawFocusRing(g, s.alpha, ctx);
    if (masked) ctx.canvas->PopClip();
}

void CollectScrollRects(GameObject& g, std::vector<Ref<ScrollRect>>& out) {
    if (Hidden(g)) return;
    for (auto& c : g.components())
        if (auto* sr = As<ScrollRect>(c.get()); sr && sr->enabled()) out.emplace_back(sr);
    for (auto& child : g.children()) CollectScrollRects(*child, out);
}

}  // namespace

std::optional<EventSystem::Hit> EventSystem::Raycast(Vector2 units) {
    std::optional<Hit> best;
    // Later canvases lie above earlier ones; the last hit is the topmost.
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
        RaycastTree(*c->gameObject(), GroupState{}, false, {}, units, best);
    return best;
}

namespace UISystem {

void LayoutAll() {
    RectTransform::InvalidateRects();
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
        if (auto* rt = FindOn<RectTransform>(*c->gameObject())) rt->ApplyLayoutTree();
}

void DispatchEvents(const std::vector<InputEvent>& events, float dt) {
    // Events are tested against rects, so the layout has to be current before the first one is
    // handled.
    LayoutAll();
    EventSystem::BeginFrame();
    for (const InputEvent& e : events) {
        if (e.type == InputEventType::KeyDown)
            EventSystem::ProcessKey(static_cast<KeyCode>(e.key));
        else
            EventSystem::ProcessEvent(e);
    }
    EventSystem::UpdateFocus();
    std::vector<Ref<ScrollRect>> scrolls;
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) CollectScrollRects(*c->gameObject(), scrolls);
    // Views are gathered as Refs before any of them moves, and one whose Ref no longer resolves is
    // skipped.
    for (auto& ref : scrolls)
        if (ScrollRect* sr = ref.Get()) sr->UpdateMotion(dt);
}

void Draw(Canvas2D& canvas) {
    UIAtlas& atlas = UIAtlas::Shared();
    // Trimming may empty the atlas, so it comes before anything in this frame draws from it.
    atlas.Trim();
    // Objects may have moved or changed since the events were dispatched, so the layout is done
    // again.
    LayoutAll();
    UIDrawContext ctx;
    ctx.canvas = &canvas;
    ctx.atlas = &atlas;
    ctx.screenScale = Screen::scale();
    ctx.focusRing = Navigation::RingObject();
    int oldLayer = canvas.layer();
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) {
        canvas.SetLayer(c->sortingOrder);
        DrawTree(*c->gameObject(), GroupState{}, ctx);
    }
    canvas.SetLayer(oldLayer);
}

}  // namespace UISystem
}  // namespace sling
