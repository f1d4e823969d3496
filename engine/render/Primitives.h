// Procedural meshes with normals and uvs: the building blocks of course pieces, props and cars.
// GL-free, so tools and physics (mesh colliders) can build the same shapes the renderer draws.
//
// All sizes are in metres; every shape is centred on the origin in x and z. Faces wind clockwise
// seen from outside (the engine's front faces). `uvScale` 0 maps each face (or the whole curved
// surface) onto 0..1; a positive uvScale gives uv = metres × uvScale, so a tiled texture keeps the
// same size on pieces of any size.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Mesh.h"
#include "engine/core/Vector.h"

namespace sling::Primitives {

/// An axis-aligned box of `size`, centred on the origin.
std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one(), float uvScale = 0.0f);
/// A box whose edges and corners are rounded with radius `bevel` (clamped to half the smallest
/// side), each rounding made of `segments` steps. A positive `cell` also splits the flat parts of
/// the faces into squares of at most that many metres, so the body has vertices to dent.
std::shared_ptr<Mesh> BeveledBox(Vector3 size = Vector3::one(), float bevel = 0.1f, int segments = 3,
                                 float uvScale = 0.0f, float cell = 0.0f);
/// A cylinder standing on the y axis, centred on the origin, with flat caps.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24,
                               float uvScale = 0.0f);
/// A ramp: a solid whose top rises in a straight slope from height 0 at z = −depth/2 to `size.y`
/// at z = +depth/2. The bottom sits at y = 0.
std::shared_ptr<Mesh> Wedge(Vector3 size = Vector3::one(), float uvScale = 0.0f);
/// A quarter-pipe: a solid whose top curves up as a quarter circle of `radius` from flat at
/// z = −radius/2 to vertical at z = +radius/2; `width` across x; the bottom sits at y = 0.
std::shared_ptr<Mesh> QuarterPipe(float radius = 4.0f, float width = 4.0f, int segments = 16,
                                  float uvScale = 0.0f);
/// A UV sphere.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// A capsule on the y axis: `height` from tip to tip (at least 2·radius).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
/// A flat rectangle in the xz plane facing up, split into `subdivisions` squares per side.
std::shared_ptr<Mesh> Plane(float sizeX = 10.0f, float sizeZ = 10.0f, int subdivisions = 1,
                            float uvScale = 0.0f);

/// Builds a primitive from a reference such as "box", "beveledbox?size=2,1,4&bevel=0.2",
/// "cylinder?radius=0.4&height=0.3&segments=20", "plane?size=40,40&uvScale=0.25". Parameters:
/// size (x,y,z or x,z for plane), radius, height, width, bevel, segments, rings, subdivisions,
/// uvScale, cell. Null with `error` on an unknown shape or parameter.
std::shared_ptr<Mesh> FromReference(const std::string& reference, std::string& error);

}  // namespace sling::Primitives
