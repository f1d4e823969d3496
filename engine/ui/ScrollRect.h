// ScrollRect: a scroll view. Dragging moves its content inside the viewport along the axes it
// allows; on release the content glides on (inertia) or, with paging on, settles on the nearest
// page (a quick flick turns one page in its direction). Motion runs in unscaled time, so menus
// scroll while the game is paused.
//
// The content is a RectTransform below the viewport (the scroll view's own rect when no viewport
// is set); a RectMask2D on the viewport clips it.
#pragma once

#include "engine/core/FieldCodecs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace sling {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

}  // namespace sling

SLING_ENUM_NAMES(sling::ScrollMovement, {"Unrestricted", sling::ScrollMovement::Unrestricted},
                 {"Elastic", sling::ScrollMovement::Elastic}, {"Clamped", sling::ScrollMovement::Clamped})

namespace sling {

class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
    SLING_TYPE(ScrollRect, Behaviour)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< fraction of the glide speed left after one second
    float elasticity = 0.1f;          ///< seconds an elastic overshoot takes to settle
    bool paging = false;
    Vector2 pageSize{0, 0};   ///< units per page; 0 takes the viewport's size
    float pagingTime = 0.2f;  ///< seconds to settle on a page

    /// Pages along the scrolling axis (horizontal when allowed, else vertical).
    int pageCount() const;
    /// The page nearest to where the content is now.
    int currentPage() const;
    /// The page being settled on (currentPage() once settled).
    int targetPage() const { return paging ? targetPage_ : currentPage(); }
    /// Scrolls to a page (clamped to the pages there are); `animate` false jumps.
    void SetPage(int page, bool animate = true);
    void NextPage() { SetPage(targetPage() + 1); }
    void PreviousPage() { SetPage(targetPage() - 1); }

    Vector2 velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }

    /// The content's edge offsets from the viewport's: x = left edge difference (0 at the start,
    /// negative scrolled on), y = top edge difference (0 at the start, positive scrolled on).
    Vector2 ContentOffset() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnDisable() override;

    /// Glide, spring back or settle on the page (the UI calls it once per frame).
    void UpdateMotion(float dt);

    static void Reflect(TypeBuilder<ScrollRect>& t) {
        t.Field<&ScrollRect::content>()
            .Field<&ScrollRect::viewport>()
            .Field<&ScrollRect::horizontal>()
            .Field<&ScrollRect::vertical>()
            .Field<&ScrollRect::movementType>()
            .Field<&ScrollRect::inertia>()
            .Field<&ScrollRect::decelerationRate>()
            .Field<&ScrollRect::elasticity>()
            .Field<&ScrollRect::paging>()
            .Field<&ScrollRect::pageSize>()
            .Field<&ScrollRect::pagingTime>()
            .Method("NextPage", &ScrollRect::NextPage)
            .Method("PreviousPage", &ScrollRect::PreviousPage)
            .Method("SetPage", &ScrollRect::SetPageNow);
    }

private:
    void SetPageNow(int page) { SetPage(page, true); }
    RectTransform* View() const;
    Rect ContentInView() const;
    Vector2 Page() const;
    /// The offset range the content may take (min, max per axis).
    void Limits(Vector2& lo, Vector2& hi) const;
    Vector2 OffsetOfPage(int page) const;
    void MoveContentBy(Vector2 delta);

    bool dragging_ = false;
    Vector2 dragStartPointer_;
    Vector2 dragStartOffset_;
    Vector2 lastOffset_;
    Vector2 velocity_;
    int targetPage_ = 0;
    bool settling_ = false;
    Vector2 settleVelocity_;
};

}  // namespace sling
