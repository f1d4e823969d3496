// The `mesh:` asset kind. "mesh:props/coin" is assets/meshes/props/coin.mesh.json (or, failing that,
// coin.obj); "mesh:primitive/<shape>" (e.g. "mesh:primitive/box?size=2,1,4") is built by the
// generator the render module installs.
//
// A .mesh.json file holds flat number lists:
//   {"positions": [x, y, z, ...], "normals": [x, y, z, ...], "uvs": [u, v, ...],
//    "submeshes": [[i0, i1, i2, ...], ...]}
// normals and uvs are optional (normals are then computed from the triangles); each submesh is a
// list of triangles, three vertex indices each, wound clockwise seen from the front.
// OBJ files (v, vt, vn, f, usemtl) are right-handed: x is mirrored on import, which also turns their
// counter-clockwise faces into the engine's clockwise ones; each usemtl starts a submesh.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sling {

class Mesh;

namespace MeshAssets {

using Generator = std::function<std::shared_ptr<Mesh>(const std::string& reference, std::string& error)>;

/// Registers the `mesh:` kind with the asset registry.
void RegisterLoader();
/// Builds "mesh:primitive/<reference>" meshes (installed by the render module).
void SetPrimitiveGenerator(Generator generator);

/// Parses the text of a .mesh.json or .obj file; null with one line naming `file` on failure.
std::shared_ptr<Mesh> FromJson(const std::string& text, const std::string& file, std::string& error);
std::shared_ptr<Mesh> FromObj(const std::string& text, const std::string& file, std::string& error);

}  // namespace MeshAssets
}  // namespace sling
