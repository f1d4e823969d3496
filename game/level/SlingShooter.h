// The sling's two bands: from the posts to the band ends on the car's sling holder while the car
// waits on the sling. Once a car has been launched its bands stay off for the rest of its life.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/render/LineRenderer.h"

class SlingShooter : public sling::ScriptBehaviour {
    SLING_TYPE(SlingShooter, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> go1, go2;  ///< the posts, each with a line renderer
    sling::Ref<sling::LineRenderer> l1, l2;
    sling::Ref<sling::GameObject> trees, stands;
    sling::Ref<sling::GameObject> car;
    static inline sling::StaticRef<SlingShooter> instacnce;

    void Start() override;
    void Update() override;

    static void Reflect(sling::TypeBuilder<SlingShooter>& t);
};
