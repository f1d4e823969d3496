// The arithmetic of a crash: whether a contact dents the car, and the dent itself pushed into one
// mesh's vertices, with the normals of the vertices around the moved ones and the mesh's bounds
// brought up to date. Lengths are mesh units, speeds units per second.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

/// A contact dents when its impact, weakened along the car's up axis, drives into the surface this
/// fast or faster.
inline constexpr float kDentSpeed = 5.0f;
/// No vertex ever ends further than this from its set-up position, however many dents it takes.
inline constexpr float kDentLimit = 0.5f;

struct DentTest {
    sling::Vector3 impact;  ///< V': the relative velocity, weakened by how far it runs along the up axis
    float c = 0.0f;         ///< |N · normalised(V')|: the share of V' that goes into the surface
    bool dents = false;     ///< |V'| × c reaches kDentSpeed
};

/// The dent test of a contact with relative velocity V, the car's up direction U and the first
/// contact normal N: V' = V × (1 − |U · N|), so landing flat on the wheels or the roof never dents.
DentTest TestDent(sling::Vector3 relativeVelocity, sling::Vector3 up, sling::Vector3 normal);

/// What a dent needs to know of one mesh, taken once when the car is set up (while the mesh holds
/// its set-up positions):
/// - the triangles around each vertex and the normal sums of their faces, so that a dent recomputes
///   the normals of the vertices it moved and of their neighbours only;
/// - the vertices in order along the mesh's longest axis, with their set-up positions and how far
///   dents have pushed them since, so that a dent looks only at vertices its contact points can reach.
/// It also holds the scratch lists a dent works in.
class DentNeighbours {
public:
    DentNeighbours() = default;
    explicit DentNeighbours(const sling::Mesh& mesh);

    /// Whether it was taken from a mesh of this many vertices (a dent in a mesh whose vertices were
    /// replaced since looks at every vertex and recomputes every normal).
    bool Fits(const sling::Mesh& mesh) const { return vertexCount_ == mesh.vertices.size(); }

private:
    friend int DentMesh(sling::Mesh&, const std::vector<sling::Vector3>&, DentNeighbours&,
                        std::span<const sling::Vector3>, sling::Vector3, float, float, float,
                        sling::Quaternion);

    size_t vertexCount_ = 0;
    std::vector<uint32_t> corners_;      ///< every valid triangle's three vertices, sub-meshes in order
    std::vector<uint32_t> first_;        ///< per vertex, where its triangles start in `faces_` (one more)
    std::vector<uint32_t> faces_;        ///< triangle numbers around each vertex, in triangle order
    int axis_ = 0;                       ///< the mesh's longest axis (0 x, 1 y, 2 z)
    std::vector<float> along_;           ///< set-up positions on that axis, ascending
    std::vector<uint32_t> order_;        ///< the vertex at each place of `along_`
    std::vector<sling::Vector3> setUp_;  ///< the set-up position at each place of `along_`
    std::vector<float> shift_;           ///< how far that vertex is now from its set-up position
    std::vector<uint32_t> place_;        ///< each vertex's place in `along_`
    float reach_ = 0.0f;                 ///< the furthest any vertex has been from its set-up position
    std::vector<sling::Vector3> faceNormals_;  ///< each face's normal, area-weighted, as the mesh is now
    std::vector<sling::Vector3> sums_;         ///< each vertex's sum of the normals of its faces
    std::vector<uint32_t> moved_, touched_, stamp_, faceStamp_;
    std::vector<std::pair<float, float>> runs_;
    uint32_t pass_ = 0;
};

/// Pushes one dent into `mesh`. For every vertex v (mesh-local, earlier dents included) with set-up
/// position o, and for every contact point P in order (mesh-local) closer than `radius`:
/// v += push × f × c + noise, with the falloff f = (radius − |P − v|) ÷ radius and a wrinkle of
/// length randomizeVertices ÷ 500 along normalised(sin 1000v.y, sin 1000v.z, sin 1000v.x), the sum
/// turned by `rot`; then v is held within kDentLimit of o. `push` is added in the mesh's own axes as
/// it is given. Moved vertices are written back with the normals around them and the bounds
/// recomputed. Returns the number of vertices moved.
int DentMesh(sling::Mesh& mesh, const std::vector<sling::Vector3>& original, DentNeighbours& around,
             std::span<const sling::Vector3> points, sling::Vector3 push, float c, float radius,
             float randomizeVertices, sling::Quaternion rot = sling::Quaternion::identity());
