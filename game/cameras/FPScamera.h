// A first-person viewer for walking through a course with mouse and keyboard: a character-controller
// body that turns with the mouse, walks (or runs, with Shift) on the movement axes, jumps with Space,
// falls under gravity, and dips the camera briefly on landing. Its child camera is the view. The
// pointer is locked while it runs; Escape frees it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"

namespace Quillmark::AssetMap {

class FPScamera : public sling::ScriptBehaviour {
    SLING_TYPE(FPScamera, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Camera> mCamera;                            ///< the main camera, taken at start
    sling::Ref<sling::CharacterController> mCharacterController;  ///< the body, taken at start
    float mCamSpeed = 1.0f;                                       ///< degrees of turn per unit of mouse axis
    float mWalkSpeed = 3.0f;                                      ///< units per second
    float mRunSpeed = 6.0f;                                       ///< units per second
    float mJumpPower = 4.5f;                         ///< upward speed of a jump, units per second
    sling::Ref<sling::GameObject> mTextOrientation;  ///< optional compass label
    sling::Vector3 mGravity;                         ///< the body's falling velocity (y only)
    float mJumpGravity = 0.1f;                       ///< not used
    bool mJumpCheck = false;                         ///< a jump is under way and its landing should be shown
    float startTime = 0.0f;  ///< start of the landing dip, seconds since the level was loaded
    sling::Vector3 mCamTra;  ///< the camera's local position before the dip

    static constexpr float kDipSpeed = 40.0f;  ///< radians of the dip's cosine per second
    static constexpr float kDipDepth = 0.1f;   ///< half the dip's depth, units

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;

    /// Standing on something: the controller says so, or a short ray straight down from just above
    /// the body's position meets something.
    bool IsGrounded() const;
    /// The camera sinks and comes back once along a cosine, about 0.157 s.
    sling::Coroutine LandingDip();
    /// Arms the landing 0.3 s after a jump.
    sling::Coroutine ArmLanding();

    static void Reflect(sling::TypeBuilder<FPScamera>& t);
};

}  // namespace Quillmark::AssetMap
