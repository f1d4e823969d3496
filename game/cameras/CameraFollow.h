// A fixed camera rig placed relative to its parent (6 up, 20 back, pitched down 22 degrees). Once the
// stunt car's launch raises `Offset`, it picks a new sideways offset every 5 s of game time; the
// offset is kept in `cameraOffset` for whoever wants it (the rig itself stays put).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Vector.h"

class CameraFollow : public sling::ScriptBehaviour {
    SLING_TYPE(CameraFollow, sling::ScriptBehaviour)
public:
    sling::Vector3 cameraOffset;
    float offsetXrange = 0.0f;  ///< the sideways offset is drawn from -range to range
    sling::Ref<sling::GameObject> nextShot;
    /// Raised by the stunt car's launch; each rise draws a new offset and starts the next 5 s wait.
    static inline sling::StaticValue<bool> Offset{false};

    void Start() override { SetCamPosition(); }
    void LateUpdate() override;

    /// Local position (0, 6, -20), pitched down 22 degrees.
    void SetCamPosition();
    /// Waits 5 s of scaled time and raises `Offset` again.
    sling::Coroutine ChangeOffset();

    static void Reflect(sling::TypeBuilder<CameraFollow>& t);
};
