// Graphic: a UI element that draws inside its RectTransform (images, text) and, when it is a
// raycast target, takes the pointer there.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace sling {

class RectTransform;
struct UIDrawContext;

class Graphic : public Behaviour {
    SLING_TYPE(Graphic, Behaviour)
public:
    Color color = Color::white();
    /// Whether the pointer can hit this element (and through it, its ancestors' handlers).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    /// The colour a button or toggle lays over this graphic (pressed, disabled), and the extra
    /// alpha a toggle gives its check mark. Engine-driven; not part of `color`.
    Color stateTint = Color::white();
    float stateAlpha = 1.0f;

    /// Whether a screen-unit point hits this graphic (inside its rect by default).
    virtual bool Raycast(Vector2 units) const;
    /// Records the graphic's triangles (engine/ui/UIDraw.h).
    virtual void Draw(UIDrawContext& /*ctx*/) {}

    static void Reflect(TypeBuilder<Graphic>& t) {
        t.Field<&Graphic::color>().Field<&Graphic::raycastTarget>();
    }
};

}  // namespace sling
