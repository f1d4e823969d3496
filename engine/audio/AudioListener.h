// The ears of the scene: sounds placed in the world are heard from this object's position and
// facing. One is used at a time: the first enabled one.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace sling {

class AudioListener : public Behaviour {
    SLING_TYPE(AudioListener, Behaviour)
public:
    /// The listener in use: the earliest enabled one still enabled; null when there is none
    /// (world sounds are then heard from the origin, facing +z).
    static AudioListener* Current();

    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioListener>&) {}
};

}  // namespace sling
