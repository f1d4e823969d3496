/*
 * Tracks the switched-on cameras and converts between world, viewport, pixel and ray coordinates.
 * OnEnable and OnDisable maintain the list in RenderWorld from which current() and main() choose.
 * Camera space has +z pointing forward, so z is the depth in front of the camera. The projection
 * and the screen rays use the same near-plane and field-of-view limits and the same aspect, so a
 * ray passes through what is drawn at its pixel.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace sling {

namespace {
// Zero means not set: that dimension then comes from the runtime's options, or from 1280×720
// without a runtime.
int gScreenWidth = 0, gScreenHeight = 0;
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field<&Camera::fieldOfView>()
        .Field<&Camera::nearClipPlane>()
        .Field<&Camera::farClipPlane>()
        .Field<&Camera::clearFlags>()
        .Field<&Camera::backgroundColor>()
        .Field<&Camera::depth>()
        .Field<&Camera::orthographic>()
        .Field<&Camera::orthographicSize>();
}

Camera::~Camera() {
    // Takes the pointer off the list before the object goes; if it is already off, nothing
    // happens.
    OnDisable();
}

void Camera::OnEnable() {
    auto& list = RenderWorld::Get().cameras;
    // Removing first prevents a double entry and moves a re-enabled camera to the end, where it
    // wins ties of depth.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void Camera::OnDisable() {
    auto& list = RenderWorld::Get().cameras;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<Camera*>& Camera::allCameras() {
    return RenderWorld::Get().cameras;
}

Camera* Camera::current() {
    Camera* best = nullptr;
    // The list is in switch-on order, so ">=" lets the later of two equal depths win.
    for (Camera* c : RenderWorld::Get().cameras)
        if (!best || c->depth >= best->depth) best = c;
    return best;
}

Camera* Camera::main() {
    // The tagged camera switched on earliest wins, whatever its depth. Without one the choice
    // falls to current(), which is null when no camera is on.
    for (Camera* c : RenderWorld::Get().cameras)
        if (c->CompareTag("MainCamera")) return c;
    return current();
}

void Camera::SetScreenSize(int width, int height) {
    gScreenWidth = width;
    gScreenHeight = height;
}

int Camera::pixelWidth() const {
    if (gScreenWidth > 0) return gScreenWidth;
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->options().screenWidth : 1280;
}

int Camera::pixelHeight() const {
    if (gScreenHeight > 0) return gScreenHeight;
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->options().screenHeight : 720;
}

float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    // Keeps the near plane above zero and the far plane beyond it, since the projection divides by
    // their difference.
    float n = Mathf::Max(nearClipPlane, 1e-4f), f = Mathf::Max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // orthographicSize is half the visible height: 5 at an aspect of 2 shows an area 20 wide
        // and 10 high.
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Quaternion inv = Quaternion::Inverse(t->rotation());
    // Undoes the camera's placement in reverse order, position first and then rotation. Scale is
    // left out, so a scaled object does not distort the view.
    return Matrix4x4::Rotate(inv) * Matrix4x4::Translate(-t->position());
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    const Transform* t = transform();
    // Maps pixels to -1..1: at width 800, x = 0 gives -1, 400 gives 0 and 800 gives 1. The lower
    // limit of 1 avoids dividing by zero.
    float nx = 2.0f * screenPoint.x / Mathf::Max(1.0f, static_cast<float>(pixelWidth())) - 1.0f;
    float ny = 2.0f * screenPoint.y / Mathf::Max(1.0f, static_cast<float>(pixelHeight())) - 1.0f;
    float n = Mathf::Max(nearClipPlane, 1e-4f);
    if (orthographic) {
        // Orthographic rays are parallel, so the pixel shifts the origin and leaves the direction
        // alone.
        Vector3 local(nx * orthographicSize * aspect(), ny * orthographicSize, n);
        return Ray(t->position() + t->rotation() * local, t->forward());
    }
    // Half the view's height at distance 1. Because `dir` keeps z = 1, multiplying it by n lands
    // exactly on the near plane.
    float tanHalf = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    Vector3 dir(nx * tanHalf * aspect(), ny * tanHalf, 1.0f);
    // The ray starts on the near plane, where the camera's view of the point begins.
    return Ray(t->position() + t->rotation() * (dir * n), t->rotation() * dir);
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
    Vector3 local = worldToCameraMatrix().MultiplyPoint3x4(worldPoint);
    Vector4 clip = projectionMatrix() * Vector4(local.x, local.y, local.z, 1.0f);
    // A point level with a perspective camera has w near zero; the substitute keeps the division
    // finite. The returned z is the depth, negative behind the camera.
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    Vector3 v = WorldToViewportPoint(worldPoint);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    Ray r = ScreenPointToRay(screenPoint);
    const Transform* t = transform();
    // Walk along the ray until the point lies at depth z in front of the camera.
    float along = Vector3::Dot(r.direction, t->forward());
    float start = Vector3::Dot(r.origin - t->position(), t->forward());
    if (std::fabs(along) < 1e-6f) return r.origin;
    // The origin already lies at depth `start`, so only the rest is walked: with z = 10 and a near
    // plane of 0.3, that is 9.7. Dividing by `along` converts depth into distance on a slanted
    // ray.
    return r.GetPoint((screenPoint.z - start) / along);
}

}  // namespace sling
