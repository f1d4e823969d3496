// Puts the sling chosen in the garage on the gameplay scene's sling: the texture stored under
// "selectedsling" becomes the sling material's main texture.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

class slintgtextures : public sling::ScriptBehaviour {
    SLING_TYPE(slintgtextures, sling::ScriptBehaviour)
public:
    std::vector<std::shared_ptr<sling::Texture2D>> slingtext;  ///< one per sling
    std::shared_ptr<sling::Material> slingmat;                 ///< the sling's material

    void Start() override;

    static void Reflect(sling::TypeBuilder<slintgtextures>& t) {
        t.Field<&slintgtextures::slingtext>().Field<&slintgtextures::slingmat>();
    }
};
