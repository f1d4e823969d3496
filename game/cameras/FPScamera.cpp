/*
 * Splits the walker between two loops that share `mGravity`: Update detects ground, jump presses
 * and landings, while FixedUpdate turns and moves the body and integrates its vertical speed. A
 * jump only writes an upward speed, which the next physics step turns into motion. Two coroutines
 * handle the landing: ArmLanding sets `mJumpCheck` after a delay, and the next grounded Update
 * uses it up and starts LandingDip.
 */
#include "game/cameras/FPScamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Physics.h"

using namespace sling;

namespace Quillmark::AssetMap {

void FPScamera::Awake() {
    Time::SetTargetFrameRate(60);
}

void FPScamera::Start() {
    Cursor::SetLockState(CursorLockMode::Locked);
    mCamera = Camera::main();
    mCharacterController = GetComponent<CharacterController>();
}

bool FPScamera::IsGrounded() const {
    if (const CharacterController* body = mCharacterController.Get(); body && body->isGrounded()) return true;
    RaycastHit hit;
    // The ray starts 0.1 above the position and is 0.2 long, so it reaches 0.1 below it; starting
    // level with the feet could miss a floor they touch.
    return Physics::Raycast(transform()->position() + Vector3::up() * 0.1f, Vector3::down(), hit, 0.2f);
}

void FPScamera::Update() {
    if (!IsGrounded()) return;
    // Checked before the jump button, so a landing is shown even if Jump is pressed in the same
    // frame. The camera's rest position is saved first because the dip is measured from it.
    if (mJumpCheck) {
        if (Camera* c = mCamera.Get()) mCamTra = c->transform()->localPosition();
        StartCoroutine(LandingDip());
        mJumpCheck = false;
    }
    if (Input::GetButtonDown("Jump")) {
        mGravity.y = mJumpPower;
        StartCoroutine(ArmLanding());
    }
}

Coroutine FPScamera::ArmLanding() {
    // The body still counts as grounded for the first moments of a jump; arming at once would play
    // the landing dip at take-off.
    co_await WaitForSeconds(0.3f);
    mJumpCheck = true;
}

Coroutine FPScamera::LandingDip() {
    startTime = Time::timeSinceLevelLoad();
    // One full turn of the cosine: 2 * PI / 40 is about 0.157 s. The offset is 0 at the start,
    // -0.2 (twice `kDipDepth`) halfway at about 0.079 s, and 0 again at the end.
    const float cycle = 2.0f * Mathf::PI / kDipSpeed;
    while (Time::timeSinceLevelLoad() - startTime <= cycle) {
        const float t = Time::timeSinceLevelLoad() - startTime;
        if (Camera* c = mCamera.Get())
            c->transform()->SetLocalPosition(
                {0.0f, mCamTra.y - kDipDepth + kDipDepth * std::cos(t * kDipSpeed), 0.0f});
        co_await NextFrame{};
    }
    // The last frame of the loop rarely falls exactly on the end of the cycle, and the loop writes
    // x and z as 0, so the saved position is put back whole.
    if (Camera* c = mCamera.Get()) c->transform()->SetLocalPosition(mCamTra);
}

void FPScamera::FixedUpdate() {
    const float h = Time::deltaTime();
    Transform* body = transform();

    // Look: pitch on the camera, yaw on the body; the pitch has no end stop.
    if (Camera* c = mCamera.Get()) {
        Transform* view = c->transform();
        view->SetLocalRotation(view->localRotation() *
                               Quaternion::Euler(-Input::GetAxis("Mouse Y") * mCamSpeed, 0.0f, 0.0f));
    }
    // Turned before `forward` and `right` are read below, so the step already goes along the new
    // heading.
    body->SetLocalRotation(body->localRotation() *
                           Quaternion::Euler(0.0f, Input::GetAxis("Mouse X") * mCamSpeed, 0.0f));

    // Move: the vertical part of the heading is not scaled by the speed.
    CharacterController* controller = mCharacterController.Get();
    const bool running = Input::GetKey(KeyCode::LeftShift) || Input::GetButton("Fire1");
    const float speed = running ? mRunSpeed : mWalkSpeed;
    const float v = Input::GetAxis("Vertical"), hz = Input::GetAxis("Horizontal");
    const Vector3 f = body->forward(), r = body->right();
    const Vector3 heading = f * v + r * hz;
    // With v = 1, hz = 0, a level forward of (0, 0, 1), walking speed 3 and h = 0.02, the step is
    // 0.06 along z.
    const Vector3 motion(heading.x * speed * h, (v * f.y + hz * r.y) * h, heading.z * speed * h);
    if (controller) controller->Move(motion);

    if (GameObject* label = mTextOrientation.Get())
        label->transform()->SetLocalEulerAngles({0.0f, 0.0f, body->localEulerAngles().y});

    // Gravity.
    mGravity.y += Physics::gravity.y * h;
    if (controller) {
        controller->Move(mGravity * h);
        // Cleared after the move, so falling speed does not pile up while standing; a jump keeps
        // its speed because the body has left the ground by then.
        if (controller->isGrounded()) mGravity.y = 0.0f;
    }
}

void FPScamera::OnGUI() {
    if (Input::GetKey(KeyCode::Escape)) {
        Cursor::SetLockState(CursorLockMode::None);
        Cursor::SetVisible(true);
    }
}

void FPScamera::Reflect(TypeBuilder<FPScamera>& t) {
    t.Field<&FPScamera::mCamera>()
        .Field<&FPScamera::mCharacterController>()
        .Field<&FPScamera::mCamSpeed>()
        .Field<&FPScamera::mWalkSpeed>()
        .Field<&FPScamera::mRunSpeed>()
        .Field<&FPScamera::mJumpPower>()
        .Field<&FPScamera::mTextOrientation>()
        .Field<&FPScamera::mGravity>()
        .Field<&FPScamera::mJumpGravity>()
        .Field<&FPScamera::mJumpCheck>()
        .Field<&FPScamera::startTime>()
        .Field<&FPScamera::mCamTra>();
    t.Method("LandingDip", &FPScamera::LandingDip).Method("ArmLanding", &FPScamera::ArmLanding);
}

}  // namespace Quillmark::AssetMap
