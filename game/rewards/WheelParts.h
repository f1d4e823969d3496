// The small pieces of the fortune wheel: a segment that names itself the selected one when the
// pointer enters it, a peg that ticks when it meets the pointer, a lamp of the ring, and a renderer's
// sorting order set once.
//
// The wheel is drawn by the interface (a canvas), so the sprite each piece shows is an Image.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace Spinwright {

class DotForSound;

/// One segment of the disc, with the pegs on its edge.
class WheelPart : public sling::ScriptBehaviour {
    SLING_TYPE(WheelPart, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Image> spRend;
    std::vector<sling::Ref<DotForSound>> pointCollider;
    int myIndex = 0;  ///< the segment's child index, taken when it starts

    void Start() override;
    /// The pointer entered the segment: it is the wheel's selected one now.
    void OnTriggerEnter2D(sling::Collider2D& other) override;

    static void Reflect(sling::TypeBuilder<WheelPart>& t);
};

/// A peg on the rim: a tick each time it meets the pointer.
class DotForSound : public sling::ScriptBehaviour {
    SLING_TYPE(DotForSound, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Image> pointSprite;  ///< its own image when not set

    void Awake() override;
    void OnCollisionEnter2D(sling::Collision2D& collision) override;

    static void Reflect(sling::TypeBuilder<DotForSound>& t);
};

/// A lamp of the ring round the disc.
class DotLight : public sling::ScriptBehaviour {
    SLING_TYPE(DotLight, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Image> spRend;

    static void Reflect(sling::TypeBuilder<DotLight>& t);
};

/// Sets the sorting order of the renderer on its object (or, on an interface object, of its canvas)
/// when it first becomes active.
class SetSortOrder : public sling::ScriptBehaviour {
    SLING_TYPE(SetSortOrder, sling::ScriptBehaviour)
public:
    int layerID = 8;

    void Start() override;

    static void Reflect(sling::TypeBuilder<SetSortOrder>& t);
};

}  // namespace Spinwright
