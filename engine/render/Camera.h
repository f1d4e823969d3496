// Camera: the eye the world is drawn from. One camera shows at a time: the enabled camera on an
// active object with the highest depth; among equal depths, the one switched on last.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ray.h"
#include "engine/render/Rect.h"

namespace sling {

enum class CameraClearFlags : uint8_t {
    Skybox,      ///< RenderSettings::skybox, or the background colour when there is none
    SolidColor,  ///< backgroundColor
    Depth,       ///< keeps the colour, clears depth
    Nothing,
};

class Camera final : public Behaviour {
    SLING_TYPE(Camera, Behaviour)
public:
    float fieldOfView = 60.0f;     ///< vertical, degrees
    float nearClipPlane = 0.3f;    ///< metres
    float farClipPlane = 1000.0f;  ///< metres
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f);
    float depth = 0.0f;  ///< the highest depth shows
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half the view height in metres, when orthographic

    /// The camera tagged "MainCamera" (enabled, on an active object), else the showing camera;
    /// null when there is no camera at all.
    static Camera* main();
    /// The camera that shows now.
    static Camera* current();
    /// Every enabled camera on an active object.
    static const std::vector<Camera*>& allCameras();

    /// Size of the screen the camera draws to, in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    /// The surface size every camera draws to (set by the renderer and the window; until then the
    /// runtime's screen size).
    static void SetScreenSize(int width, int height);

    Matrix4x4 projectionMatrix() const;
    /// World to camera space: the camera at the origin looking along +z, y up.
    Matrix4x4 worldToCameraMatrix() const;

    /// A ray from the camera through a screen point (pixels, bottom-left origin; z ignored).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    /// Screen pixels (bottom-left origin) of a world point; z is its distance in front of the camera
    /// (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    /// The world point at screen pixels (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    /// Viewport coordinates 0..1 from the bottom-left; z as in WorldToScreenPoint.
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace sling

SLING_ENUM_NAMES(sling::CameraClearFlags, {"Skybox", sling::CameraClearFlags::Skybox},
                 {"SolidColor", sling::CameraClearFlags::SolidColor},
                 {"Depth", sling::CameraClearFlags::Depth}, {"Nothing", sling::CameraClearFlags::Nothing})
