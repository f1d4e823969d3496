// Shared pieces of the animation tests: a component with the kinds of fields clips drive on UI
// widgets (a fill amount, a colour, an offset) and operations that animation events and cutscene
// bindings call, and a helper that reads a clip from its file text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

namespace sling::test {

class AnimProbe : public ScriptBehaviour {
    SLING_TYPE(AnimProbe, ScriptBehaviour)
public:
    float fillAmount = 0.0f;
    Color color = Color::white();
    Vector3 offset;
    bool highlighted = false;
    int count = 0;
    std::string label = "x";  ///< not a number: a curve on it must be refused

    std::vector<int> sounds;  ///< PlaySound arguments in call order
    int pings = 0;
    std::vector<std::string> calls;  ///< "Ping", "PlaySound(3)", ... in call order
    Ref<AnimProbe> missing;          ///< always null: Boom dereferences it

    void PlaySound(int index) {
        sounds.push_back(index);
        calls.push_back("PlaySound(" + std::to_string(index) + ")");
    }
    void Ping() {
        ++pings;
        calls.push_back("Ping");
    }
    void Boom() { missing->Ping(); }

    static void Reflect(TypeBuilder<AnimProbe>& t) {
        t.Field<&AnimProbe::fillAmount>()
            .Field<&AnimProbe::color>()
            .Field<&AnimProbe::offset>()
            .Field<&AnimProbe::highlighted>()
            .Field<&AnimProbe::count>()
            .Field<&AnimProbe::label>()
            .Method("PlaySound", &AnimProbe::PlaySound)
            .Method("Ping", &AnimProbe::Ping)
            .Method("Boom", &AnimProbe::Boom);
    }
};

inline std::shared_ptr<AnimationClip> ClipFromText(const std::string& text,
                                                   const std::string& name = "clip") {
    std::string error;
    auto clip = AnimationClip::FromText(text, error);
    EXPECT_TRUE(clip) << error << "\n" << text;
    if (clip) clip->name = name;
    return clip;
}

}  // namespace sling::test
