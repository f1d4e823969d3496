/*
 * Passes the wheel's physics contacts on to the shared FortuneWheel: a segment reports its index,
 * a peg asks for the tick. Both do nothing while there is no wheel. The remaining pieces hold an
 * image or set a sorting order.
 */
#include "game/rewards/WheelParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "game/rewards/FortuneWheel.h"

namespace Spinwright {

void WheelPart::Start() {
    // The order under the parent decides the reported index, so inserting or moving a sibling
    // changes which number a segment stands for.
    myIndex = transform()->GetSiblingIndex();
}

void WheelPart::OnTriggerEnter2D(sling::Collider2D&) {
    if (FortuneWheel* wheel = FortuneWheel::Instance()) wheel->SetSelectedReward(myIndex);
}

void WheelPart::Reflect(sling::TypeBuilder<WheelPart>& t) {
    t.Field<&WheelPart::spRend>().Field<&WheelPart::pointCollider>().Field<&WheelPart::myIndex>();
}

void DotForSound::Awake() {
    if (!pointSprite) pointSprite = GetComponent<sling::Image>();
}

void DotForSound::OnCollisionEnter2D(sling::Collision2D&) {
    if (FortuneWheel* wheel = FortuneWheel::Instance()) wheel->PlayHitClip();
}

void DotForSound::Reflect(sling::TypeBuilder<DotForSound>& t) {
    t.Field<&DotForSound::pointSprite>();
}

void DotLight::Reflect(sling::TypeBuilder<DotLight>& t) {
    t.Field<&DotLight::spRend>();
}

void SetSortOrder::Start() {
    // The renderer wins when both are present; an object with neither is left as it is.
    if (auto* renderer = GetComponent<sling::Renderer>())
        renderer->sortingOrder = layerID;
    else if (auto* canvas = GetComponent<sling::Canvas>())
        canvas->sortingOrder = layerID;
}

void SetSortOrder::Reflect(sling::TypeBuilder<SetSortOrder>& t) {
    t.Field<&SetSortOrder::layerID>();
}

}  // namespace Spinwright
