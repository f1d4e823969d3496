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

struct DentStroke;

/// What a dent needs to know of one mesh, taken once when the car is set up (while the mesh holds
/// its set-up positions), so that a dent costs what the vertices in reach of its contact points cost:
/// - a coarse grid over the set-up positions, each cell's vertices in consecutive slots with their
///   current positions, so a contact point looks only at the cells within its radius (widened by the
///   furthest any vertex has been pushed);
/// - the triangles around each vertex and each triangle's current normal, so that a dent recomputes
///   the normals of the triangles with a moved corner only and gives their corners the sum of the
///   triangles around them, in the order the whole-mesh recompute sums them (so they come out the
///   same);
/// - the box of each run of 32 vertices, so the mesh's bounds follow from the runs a dent moved.
/// It also holds the scratch lists a dent works in.
class DentNeighbours {
public:
    DentNeighbours() = default;
    explicit DentNeighbours(const sling::Mesh& mesh);

    /// Whether it was taken from a mesh of this many vertices (a dent in a mesh whose vertices were
    /// replaced since looks at every vertex and recomputes every normal and the whole bounds).
    bool Fits(const sling::Mesh& mesh) const { return vertexCount_ == mesh.vertices.size(); }

private:
    friend int DentMesh(sling::Mesh&, const std::vector<sling::Vector3>&, DentNeighbours&,
                        std::span<const sling::Vector3>, sling::Vector3, float, float, float,
                        sling::Quaternion);

    static constexpr uint32_t kRun = 32;  ///< vertices per run that keeps a box
    /// A triangle's normal in four floats, so it is loaded, summed and stored whole.
    struct alignas(16) Normal4 {
        float x = 0.0f, y = 0.0f, z = 0.0f, unused = 0.0f;
    };

    uint32_t Cell(sling::Vector3 setUp) const;
    /// Lists in `inReach_` the slots of the vertices closer than `radius` to `p` where they are now;
    /// returns how many.
    size_t FindInReach(sling::Vector3 p, float radius);
    /// The contact points' turns; returns how many vertices moved (listed in `moved_`).
    size_t Push(std::vector<sling::Vector3>& verts, const std::vector<sling::Vector3>& original, size_t n,
                std::span<const sling::Vector3> points, const DentStroke& stroke, uint32_t pass);
    void Renormal(sling::Mesh& mesh, size_t moved, uint32_t pass);
    /// Lists in `out` the numbers from low to high whose stamp is `pass`; returns how many.
    static size_t Marked(const std::vector<uint32_t>& stamps, uint32_t low, uint32_t high, uint32_t pass,
                         uint32_t* out);
    void FollowBounds(sling::Mesh& mesh, size_t moved, uint32_t pass);
    void BoxOfRun(const std::vector<sling::Vector3>& verts, size_t run);
    uint32_t NextPass();

    size_t vertexCount_ = 0;
    // The grid: cell (x, y, z) is number x + dims.x * (y + dims.y * z). Its vertices take the slots
    // cellStart_[c] .. cellStart_[c + 1], so a row of cells along x is one run of slots; each slot
    // holds its vertex's number, its current position (one array per axis, four past the end to read
    // in fours) and its set-up position.
    sling::Vector3 gridLow_, gridHigh_;
    float cellsPerUnit_ = 1.0f;
    float reachMargin_ = 0.0f;  ///< for the rounding of a contact point's reach
    int dims_[3] = {1, 1, 1};
    std::vector<uint32_t> cellStart_, vertexOf_;
    std::vector<float> slotX_, slotY_, slotZ_;
    std::vector<sling::Vector3> slotSetUp_;
    float reach_ = 0.0f;  ///< the furthest any vertex has been from its set-up position

    /// Per vertex, the lowest and highest number of the triangles around it and of their corners.
    struct Span {
        uint32_t faceLow = UINT32_MAX, faceHigh = 0, vertexLow = 0, vertexHigh = 0;
    };
    std::vector<uint32_t> corners_;  ///< every valid triangle's three vertices, by the triangles' numbers
    std::vector<uint32_t> first_;    ///< per vertex, where its triangles start in `faces_` (one more)
    std::vector<uint32_t> faces_;    ///< the triangles around each vertex, in the mesh's triangle order
    std::vector<Span> spans_;
    std::vector<Normal4> faceNormals_;              ///< each triangle's normal, area-weighted, as it is now
    std::vector<sling::Vector3> runLow_, runHigh_;  ///< the box of each run of vertices, as they are now

    // Scratch: the vertices in reach of one point and where they go, the moved ones, the triangles
    // and vertices whose normals change, the runs whose box is taken again; stamps mark what is
    // listed in this pass.
    std::vector<uint32_t> inReach_, moved_, changedFaces_, renormal_, rescan_;
    std::vector<float> steppedX_, steppedY_, steppedZ_;
    std::vector<uint32_t> movedStamp_, faceStamp_, normalStamp_, runStamp_;
    std::vector<sling::Vector3> box_;  ///< the two corners of the mesh's box
    uint32_t pass_ = 0;
};

/// Pushes one dent into `mesh`. For every contact point P in order (mesh-local), for every vertex v
/// (mesh-local, earlier dents and earlier points included) closer than `radius`, with set-up position
/// o: v += push × f × c + noise, with the falloff f = (radius − |P − v|) ÷ radius and a wrinkle of
/// length randomizeVertices ÷ 500 along normalised(sin 1000v.y, sin 1000v.z, sin 1000v.x), the sum
/// turned by `rot`; then v is held within kDentLimit of o. `push` is added in the mesh's own axes as
/// it is given. Moved vertices are written back, the vertices on triangles with a moved corner get
/// the normals a whole-mesh recompute gives them, and the bounds are those of the vertices. Returns
/// the number of vertices moved.
int DentMesh(sling::Mesh& mesh, const std::vector<sling::Vector3>& original, DentNeighbours& around,
             std::span<const sling::Vector3> points, sling::Vector3 push, float c, float radius,
             float randomizeVertices, sling::Quaternion rot = sling::Quaternion::identity());
