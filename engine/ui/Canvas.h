// Canvas: the root of a piece of screen-space UI, drawn over the 3D scene and scaled from the
// reference resolution 1280 x 720 to the real screen (the rule is in engine/input/Screen.h).
// CanvasGroup: fades and locks a whole subtree. RectMask2D: clips a subtree to a rect.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace sling {

class Canvas final : public Behaviour {
    SLING_TYPE(Canvas, Behaviour)
public:
    /// Canvases draw in ascending sortingOrder (then in hierarchy order); the highest is on top
    /// and is the first to take the pointer. Nested canvases draw with their root.
    int sortingOrder = 0;

    /// Pixels per screen unit (the same for every canvas).
    float scaleFactor() const;
    /// No ancestor carries a Canvas: this one spans the screen.
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;

    /// Enabled root canvases on active objects, in drawing order (bottom first).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

    static void Reflect(TypeBuilder<Canvas>& t) { t.Field<&Canvas::sortingOrder>(); }
};

class CanvasGroup final : public Behaviour {
    SLING_TYPE(CanvasGroup, Behaviour)
public:
    /// Multiplies the alpha of everything below (0..1).
    float alpha = 1.0f;
    /// False: the elements below still cover what lies beneath them, but ignore the pointer
    /// (buttons do not click, toggles do not switch, drags do not start).
    bool interactable = true;
    /// False: the pointer passes through the elements below to whatever lies beneath.
    bool blocksRaycasts = true;
    /// True: the groups above this one have no say below it.
    bool ignoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t) {
        t.Field<&CanvasGroup::alpha>()
            .Field<&CanvasGroup::interactable>()
            .Field<&CanvasGroup::blocksRaycasts>()
            .Field<&CanvasGroup::ignoreParentGroups>();
    }
};

/// What the canvas groups above an object allow, combined.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
/// The combined state of the enabled groups on `g` and its ancestors.
GroupState GroupStateOf(const GameObject* g);

/// Clips the element's descendants (drawing and pointer hits) to its rect, as an axis-aligned
/// box around its corners.
class RectMask2D final : public Behaviour {
    SLING_TYPE(RectMask2D, Behaviour)
};

}  // namespace sling
