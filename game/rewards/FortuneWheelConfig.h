// The fortune wheel's authored values: the multiplier of each segment, the peg tick, how far and how
// long a spin turns and along which easing, and the two lamp pictures. One per scene, found there the
// first time it is asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Statics.h"
#include "engine/render/Sprite.h"

namespace Spinwright {

class FortuneWheelConfig : public sling::ScriptBehaviour {
    SLING_TYPE(FortuneWheelConfig, sling::ScriptBehaviour)
public:
    /// The multiplier of each segment, by segment index (all 0 until the scene sets them).
    std::vector<int> prizes = std::vector<int>(8, 0);
    std::shared_ptr<sling::AudioClip> tingSound;  ///< a peg passing the pointer
    int speedMultiplier = 0;                      ///< half-turns added to every spin (180 degrees each)
    int duration = 0;                             ///< seconds a spin turns
    bool timedTurn = false;                       ///< not used
    /// The lamp pictures: entry 0 off, entry 1 on.
    std::vector<std::shared_ptr<sling::Sprite>> illuminatiDots;
    /// The easing of a spin: the elapsed fraction (0..1) to the turned fraction.
    sling::AnimationCurve animationCurve;

    static inline sling::StaticRef<FortuneWheelConfig> _instance;
    /// The scene's config: found among the active objects on first use and kept; null when none.
    static FortuneWheelConfig* Instance();

    /// A whole number with its thousands grouped, "{0:n0}": 1500 reads "1,500".
    static std::string GetValueFormated(int value);

    static void Reflect(sling::TypeBuilder<FortuneWheelConfig>& t);
};

}  // namespace Spinwright
