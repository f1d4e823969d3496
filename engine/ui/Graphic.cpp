/*
 * Looks up the RectTransform on the graphic's own object and hit-tests against its area; without
 * either, nothing is hit.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFind.h"

namespace sling {

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? FindOn<RectTransform>(*gameObject()) : nullptr;
}

bool Graphic::Raycast(Vector2 units) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(units);
}

}  // namespace sling
