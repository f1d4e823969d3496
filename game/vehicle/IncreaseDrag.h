// Skins the sling model with the chosen sling's texture, and once switched on raises the car's linear
// drag by `value` every second (a crash and the finish switch it on; it is never lowered).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Texture2D.h"

class IncreaseDrag : public sling::ScriptBehaviour {
    SLING_TYPE(IncreaseDrag, sling::ScriptBehaviour)
public:
    bool DragON = false;
    sling::Ref<sling::Rigidbody> Car;
    float value = 0.0f;  ///< drag added per second
    std::vector<std::shared_ptr<sling::Texture2D>> SlingShottex;
    sling::Ref<sling::GameObject> slingshot;  ///< the scene's sling model
    bool dropcar = false;

    void Awake() override;
    void Update() override;

    static void Reflect(sling::TypeBuilder<IncreaseDrag>& t);
};
