// GLSL ES 3.00 sources of the forward renderer's programs. Engine-internal.
//
// Colour handling: material and vertex colours are authored as seen on screen (sRGB). Lit shading
// turns them linear, lights in linear space and turns the result back; unlit, sky, stream and 2D
// programs pass colours straight through, so a UI colour or an unlit colour lands on screen exactly.
#pragma once

#include <string>

namespace sling::shaders {

// Attribute locations shared by every mesh program.
enum Attrib : unsigned {
    kPosition = 0,
    kNormal = 1,
    kUV = 2,
    kColor = 3,
    kModel0 = 4,  ///< instance: the model matrix's first three rows, 4..6 (the last row is 0 0 0 1)
    kTint = 7,    ///< instance: material colour, four bytes
};

/// Instanced meshes; `lit` selects sun, ambient and shadows.
std::string MeshVertex();
std::string MeshFragment(bool lit);
/// Depth only, for the shadow map.
std::string ShadowVertex();
std::string ShadowFragment();
/// The procedural sky on a full-screen triangle at the far plane.
std::string SkyVertex();
std::string SkyFragment();
/// World-space triangles with their own colours (lines, particles, sprites).
std::string StreamVertex();
std::string StreamFragment();
/// Screen-space 2D (Canvas2D).
std::string CanvasVertex();
std::string CanvasFragment();

}  // namespace sling::shaders
