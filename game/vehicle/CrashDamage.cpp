#include "game/vehicle/CrashDamage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using sling::Mesh;
using sling::Quaternion;
using sling::Vector3;

DentTest TestDent(Vector3 relativeVelocity, Vector3 up, Vector3 normal) {
    DentTest t;
    float k = 1.0f - std::fabs(Vector3::Dot(up, normal));
    t.impact = relativeVelocity * k;
    t.c = std::fabs(Vector3::Dot(normal, t.impact.normalized()));
    t.dents = t.impact.magnitude() * t.c >= kDentSpeed;
    return t;
}

/// One contact point's turn at the vertices it reaches.
struct DentStroke {
    Vector3 point, push;
    float c, radius, wrinkle;
    bool turned;
    Quaternion rot;
};

namespace {

// ---- The arithmetic of one vertex's step ----------------------------------------------------------

/// sin(t) for the wrinkle's large arguments (a thousand times a coordinate), to within 2.5e-7 for
/// coordinates up to 13 units either way: the whole turns are taken off in three exact steps, then a
/// polynomial on the quarter turn. Plain arithmetic, so the wrinkles are the same on every machine;
/// `Wave4` below does the same operations on four arguments at once.
constexpr float kTurn1 = 6.28125f, kTurn2 = 1.93500518798828125e-3f, kTurn3 = 3.01991598e-7f;
constexpr float kInvTurn = 0.159154943f, kHalf = 3.14159265f, kQuarter = 1.57079633f;
constexpr float kRound = 12582912.0f;  // adding and taking away 1.5 x 2^23 rounds to nearest
constexpr float kS1 = -1.66666667e-1f, kS2 = 8.33333333e-3f, kS3 = -1.98412698e-4f, kS4 = 2.75573192e-6f,
                kS5 = -2.50521084e-8f;

inline float Wave(float t) {
    const float k = (t * kInvTurn + kRound) - kRound;
    const float r = ((t - k * kTurn1) - k * kTurn2) - k * kTurn3;  // -pi..pi
    // Folded onto the quarter turn, sin(pi - a) = sin a, without a branch: the sign is kept.
    const float a = std::fabs(r);
    const float folded = a > kQuarter ? kHalf - a : a;
    const float q = std::signbit(r) ? -folded : folded;
    const float q2 = q * q;
    return q * (1.0f + q2 * (kS1 + q2 * (kS2 + q2 * (kS3 + q2 * (kS4 + q2 * kS5)))));
}

/// One vertex's step for one contact point it is in reach of (|P − v| < radius).
inline Vector3 DentStep(Vector3 v, Vector3 o, const DentStroke& s) {
    const float f = (s.radius - std::sqrt((s.point - v).sqrMagnitude())) / s.radius;
    const Vector3 wave(Wave(1000.0f * v.y), Wave(1000.0f * v.z), Wave(1000.0f * v.x));
    const float w2 = wave.sqrMagnitude();  // normalised (none for a direction too short to have one)
    const Vector3 noise = w2 > 1e-10f ? wave * (s.wrinkle / std::sqrt(w2)) : Vector3();
    const Vector3 step = s.push * f * s.c + noise;
    v += s.turned ? s.rot * step : step;
    const Vector3 off = v - o;
    const float off2 = off.sqrMagnitude();
    if (off2 > kDentLimit * kDentLimit) v = o + off * (kDentLimit / std::sqrt(off2));
    return v;
}

#if defined(__SSE2__)
inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline __m128 Wave4(__m128 t) {
    const __m128 round = _mm_set1_ps(kRound);
    const __m128 k = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(t, _mm_set1_ps(kInvTurn)), round), round);
    __m128 r = _mm_sub_ps(t, _mm_mul_ps(k, _mm_set1_ps(kTurn1)));
    r = _mm_sub_ps(r, _mm_mul_ps(k, _mm_set1_ps(kTurn2)));
    r = _mm_sub_ps(r, _mm_mul_ps(k, _mm_set1_ps(kTurn3)));
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 sign = _mm_and_ps(r, signBit), a = _mm_andnot_ps(signBit, r);
    const __m128 folded =
        Select(_mm_cmpgt_ps(a, _mm_set1_ps(kQuarter)), _mm_sub_ps(_mm_set1_ps(kHalf), a), a);
    const __m128 q = _mm_xor_ps(folded, sign);
    const __m128 q2 = _mm_mul_ps(q, q);
    __m128 p = _mm_add_ps(_mm_set1_ps(kS4), _mm_mul_ps(q2, _mm_set1_ps(kS5)));
    p = _mm_add_ps(_mm_set1_ps(kS3), _mm_mul_ps(q2, p));
    p = _mm_add_ps(_mm_set1_ps(kS2), _mm_mul_ps(q2, p));
    p = _mm_add_ps(_mm_set1_ps(kS1), _mm_mul_ps(q2, p));
    p = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(q2, p));
    return _mm_mul_ps(q, p);
}

/// A stroke's numbers in all four lanes, taken once per contact point.
struct Stroke4 {
    __m128 px, py, pz, radius, pushX, pushY, pushZ, c, wrinkle;
    explicit Stroke4(const DentStroke& s)
        : px(_mm_set1_ps(s.point.x)),
          py(_mm_set1_ps(s.point.y)),
          pz(_mm_set1_ps(s.point.z)),
          radius(_mm_set1_ps(s.radius)),
          pushX(_mm_set1_ps(s.push.x)),
          pushY(_mm_set1_ps(s.push.y)),
          pushZ(_mm_set1_ps(s.push.z)),
          c(_mm_set1_ps(s.c)),
          wrinkle(_mm_set1_ps(s.wrinkle)) {}
};

/// Lanes stepped together, their numbers in arrays: short loops over independent lanes keep the
/// long chains of the wrinkle's sines and the square roots of many lanes in flight at once.
constexpr size_t kBatch = 64;
struct Batch {
    alignas(16) float x[kBatch], y[kBatch], z[kBatch];                // positions, then the stepped positions
    alignas(16) float ox[kBatch], oy[kBatch], oz[kBatch];             // set-up positions
    alignas(16) float f[kBatch], wx[kBatch], wy[kBatch], wz[kBatch];  // falloff, wrinkle direction
};

/// `DentStep` on four lanes at once, operation for operation (so the same bits come out), in two
/// halves: the falloff and the wrinkle's direction, then the push, the wrinkle and the limit.
inline void Falloff4(Batch& b, size_t j, const Stroke4& s) {
    const __m128 x = _mm_load_ps(b.x + j), y = _mm_load_ps(b.y + j), z = _mm_load_ps(b.z + j);
    const __m128 dx = _mm_sub_ps(s.px, x), dy = _mm_sub_ps(s.py, y), dz = _mm_sub_ps(s.pz, z);
    const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    _mm_store_ps(b.f + j, _mm_div_ps(_mm_sub_ps(s.radius, _mm_sqrt_ps(d2)), s.radius));
    const __m128 thousand = _mm_set1_ps(1000.0f);
    _mm_store_ps(b.wx + j, Wave4(_mm_mul_ps(thousand, y)));
    _mm_store_ps(b.wy + j, Wave4(_mm_mul_ps(thousand, z)));
    _mm_store_ps(b.wz + j, Wave4(_mm_mul_ps(thousand, x)));
}

inline void Push4(Batch& b, size_t j, const Stroke4& s) {
    const __m128 wx = _mm_load_ps(b.wx + j), wy = _mm_load_ps(b.wy + j), wz = _mm_load_ps(b.wz + j);
    const __m128 f = _mm_load_ps(b.f + j);
    const __m128 w2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(wx, wx), _mm_mul_ps(wy, wy)), _mm_mul_ps(wz, wz));
    const __m128 hasDirection = _mm_cmpgt_ps(w2, _mm_set1_ps(1e-10f));
    const __m128 scale = _mm_div_ps(s.wrinkle, _mm_sqrt_ps(w2));
    auto axis = [&](__m128 push, __m128 wave, const float* at) {
        const __m128 noise = _mm_and_ps(hasDirection, _mm_mul_ps(wave, scale));
        return _mm_add_ps(_mm_load_ps(at), _mm_add_ps(_mm_mul_ps(_mm_mul_ps(push, f), s.c), noise));
    };
    const __m128 x = axis(s.pushX, wx, b.x + j), y = axis(s.pushY, wy, b.y + j),
                 z = axis(s.pushZ, wz, b.z + j);
    const __m128 ox = _mm_load_ps(b.ox + j), oy = _mm_load_ps(b.oy + j), oz = _mm_load_ps(b.oz + j);
    const __m128 offX = _mm_sub_ps(x, ox), offY = _mm_sub_ps(y, oy), offZ = _mm_sub_ps(z, oz);
    const __m128 off2 =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(offX, offX), _mm_mul_ps(offY, offY)), _mm_mul_ps(offZ, offZ));
    const __m128 beyond = _mm_cmpgt_ps(off2, _mm_set1_ps(kDentLimit * kDentLimit));
    const __m128 pull = _mm_div_ps(_mm_set1_ps(kDentLimit), _mm_sqrt_ps(off2));
    _mm_store_ps(b.x + j, Select(beyond, _mm_add_ps(ox, _mm_mul_ps(offX, pull)), x));
    _mm_store_ps(b.y + j, Select(beyond, _mm_add_ps(oy, _mm_mul_ps(offY, pull)), y));
    _mm_store_ps(b.z + j, Select(beyond, _mm_add_ps(oz, _mm_mul_ps(offZ, pull)), z));
}
#endif

/// The new positions of the listed entries, one array per axis.
struct Stepped {
    float *x, *y, *z;
};

/// Steps every listed entry (all in reach of the stroke's point; `position(e)` and `setUp(e)` give
/// entry e's position and set-up position) and writes each entry's new position to `out`, whose
/// arrays have room for three more entries.
template <class Position, class SetUp>
void StepListed(const uint32_t* list, size_t count, const DentStroke& s, Position position, SetUp setUp,
                Stepped out) {
#if defined(__SSE2__)
    if (!s.turned) {
        const Stroke4 lanes(s);
        Batch b;
        for (size_t start = 0; start < count; start += kBatch) {
            const size_t used = std::min(kBatch, count - start);
            for (size_t j = 0; j < used; ++j) {
                const uint32_t e = list[start + j];
                const Vector3 v = position(e), o = setUp(e);
                b.x[j] = v.x;
                b.y[j] = v.y;
                b.z[j] = v.z;
                b.ox[j] = o.x;
                b.oy[j] = o.y;
                b.oz[j] = o.z;
            }
            // The last four lanes are filled up with the last entry, stepped alike.
            for (size_t j = used; j % 4; ++j) {
                b.x[j] = b.x[used - 1], b.y[j] = b.y[used - 1], b.z[j] = b.z[used - 1];
                b.ox[j] = b.ox[used - 1], b.oy[j] = b.oy[used - 1], b.oz[j] = b.oz[used - 1];
            }
            for (size_t j = 0; j < used; j += 4) Falloff4(b, j, lanes);
            for (size_t j = 0; j < used; j += 4) {
                Push4(b, j, lanes);
                _mm_storeu_ps(out.x + start + j, _mm_load_ps(b.x + j));
                _mm_storeu_ps(out.y + start + j, _mm_load_ps(b.y + j));
                _mm_storeu_ps(out.z + start + j, _mm_load_ps(b.z + j));
            }
        }
        return;
    }
#endif
    for (size_t k = 0; k < count; ++k) {
        const Vector3 v = DentStep(position(list[k]), setUp(list[k]), s);
        out.x[k] = v.x;
        out.y[k] = v.y;
        out.z[k] = v.z;
    }
}

// ---- Normals ------------------------------------------------------------------------------------

#if defined(__SSE2__)
/// x, y, z of a vertex in the first three lanes, the fourth zero (never read past the vertex).
inline __m128 Load3(const Vector3& v) {
    const __m128 xy =
        _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(&v.x)));  // unaligned
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}

/// (b − a) × (c − a), lane for lane as Vector3::Cross takes it.
inline __m128 FaceNormal4(const Vector3& a, const Vector3& b, const Vector3& c) {
    const __m128 o = Load3(a), e = _mm_sub_ps(Load3(b), o), f = _mm_sub_ps(Load3(c), o);
    const __m128 eYZX = _mm_shuffle_ps(e, e, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 eZXY = _mm_shuffle_ps(e, e, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 fYZX = _mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 fZXY = _mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(eYZX, fZXY), _mm_mul_ps(eZXY, fYZX));
}
#endif

inline Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    return Vector3::Cross(b - a, c - a);
}

#if defined(__SSE2__)
/// Appends to `out` (at `count`) those of k .. k + 3 whose bit is set in `bits`; returns the new count.
inline size_t ListFour(unsigned bits, uint32_t k, uint32_t* out, size_t count) {
    out[count] = k;
    count += bits & 1u;
    out[count] = k + 1;
    count += (bits >> 1) & 1u;
    out[count] = k + 2;
    count += (bits >> 2) & 1u;
    out[count] = k + 3;
    return count + ((bits >> 3) & 1u);
}
#endif

/// Cells along the mesh's longest axis: a quarter of a unit on a car body, half the usual radius.
constexpr float kCellsAlongLongest = 16.0f;

/// The cell of coordinate `x` on an axis starting at `low` with `dim` cells; the same arithmetic
/// for the vertices and for the corners of a contact point's reach, so a vertex inside the reach
/// lies in a cell inside it. Anything below the grid (or not a number) is cell 0, above it the last.
inline int CellOf(float x, float low, float cellsPerUnit, int dim) {
    const float t = std::floor((x - low) * cellsPerUnit);
    if (!(t > 0.0f)) return 0;
    if (t >= static_cast<float>(dim - 1)) return dim - 1;
    return static_cast<int>(t);
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------------

DentNeighbours::DentNeighbours(const Mesh& mesh) : vertexCount_(mesh.vertices.size()) {
    const size_t n = vertexCount_;
    const std::vector<Vector3>& verts = mesh.vertices;
    // The valid triangles, numbered here in order of their lowest corner, so the triangles around a
    // patch of the mesh have numbers close together (as its vertices have, on a mesh built in rings
    // or strips).
    std::vector<uint32_t> tris;  // every valid triangle's corners, sub-meshes in order
    for (const auto& list : mesh.subMeshes)
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            uint32_t a = list[i], b = list[i + 1], c = list[i + 2];
            if (a >= n || b >= n || c >= n) continue;  // skipped by the whole-mesh recompute too
            tris.insert(tris.end(), {a, b, c});
        }
    const size_t faceCount = tris.size() / 3;
    std::vector<uint32_t> number(faceCount), lowest(n + 1, 0);
    for (size_t t = 0; t < faceCount; ++t)
        ++lowest[std::min({tris[3 * t], tris[3 * t + 1], tris[3 * t + 2]}) + 1];
    for (size_t v = 0; v < n; ++v) lowest[v + 1] += lowest[v];
    corners_.resize(tris.size());
    for (size_t t = 0; t < faceCount; ++t) {
        number[t] = lowest[std::min({tris[3 * t], tris[3 * t + 1], tris[3 * t + 2]})]++;
        std::copy_n(&tris[3 * t], 3, &corners_[3 * number[t]]);
    }
    // The triangles around each vertex, in the order the whole-mesh recompute adds them, and the
    // span of triangle and vertex numbers they cover.
    first_.assign(n + 1, 0);
    for (uint32_t v : tris) ++first_[v + 1];
    for (size_t v = 0; v < n; ++v) first_[v + 1] += first_[v];
    faces_.resize(tris.size());
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    for (size_t i = 0; i < tris.size(); ++i) faces_[fill[tris[i]]++] = number[i / 3];
    spans_.resize(n);
    for (size_t v = 0; v < n; ++v) {
        Span& span = spans_[v];
        span.vertexLow = span.vertexHigh = static_cast<uint32_t>(v);
        for (uint32_t k = first_[v]; k < first_[v + 1]; ++k) {
            span.faceLow = std::min(span.faceLow, faces_[k]);
            span.faceHigh = std::max(span.faceHigh, faces_[k]);
            for (int j = 0; j < 3; ++j) {
                span.vertexLow = std::min(span.vertexLow, corners_[3 * faces_[k] + j]);
                span.vertexHigh = std::max(span.vertexHigh, corners_[3 * faces_[k] + j]);
            }
        }
    }
    faceNormals_.resize(faceCount);
    for (size_t t = 0; t < faceCount; ++t) {
        const uint32_t* tri = &corners_[3 * t];
        const Vector3 normal = FaceNormal(verts[tri[0]], verts[tri[1]], verts[tri[2]]);
        faceNormals_[t] = {normal.x, normal.y, normal.z};
    }

    // The grid over the set-up positions, cubic cells, the vertices in slots by cell.
    Vector3 lo = n ? verts[0] : Vector3(), hi = lo;
    for (const Vector3& v : verts) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    const Vector3 size = hi - lo;
    const float longest = std::max({size.x, size.y, size.z});
    gridLow_ = lo;
    gridHigh_ = hi;
    cellsPerUnit_ = longest > 0.0f && std::isfinite(longest) ? kCellsAlongLongest / longest : 1.0f;
    for (int a = 0; a < 3; ++a)
        dims_[a] = CellOf(hi[a], lo[a], cellsPerUnit_, static_cast<int>(kCellsAlongLongest) + 1) + 1;
    // For the rounding of a reach far from the origin: a few float steps of the largest coordinate.
    const float largest = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                                    std::fabs(hi.y), std::fabs(hi.z)});
    reachMargin_ = 1e-5f * (1.0f + (std::isfinite(largest) ? largest : 0.0f));
    const size_t cells = static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2];
    std::vector<uint32_t> cellOf(n);
    cellStart_.assign(cells + 1, 0);
    for (size_t v = 0; v < n; ++v) {
        cellOf[v] = Cell(verts[v]);
        ++cellStart_[cellOf[v] + 1];
    }
    for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    vertexOf_.resize(n);
    fill.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t v = 0; v < n; ++v) vertexOf_[fill[cellOf[v]]++] = static_cast<uint32_t>(v);
    const float far = std::numeric_limits<float>::infinity();  // past the end: slots no point reaches
    slotX_.assign(n + 4, far);
    slotY_.assign(n + 4, far);
    slotZ_.assign(n + 4, far);
    slotSetUp_.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const Vector3 v = verts[vertexOf_[k]];
        slotX_[k] = v.x;
        slotY_[k] = v.y;
        slotZ_[k] = v.z;
        slotSetUp_[k] = v;
    }

    // The box of each run of vertices.
    const size_t runs = (n + kRun - 1) / kRun;
    runLow_.resize(runs);
    runHigh_.resize(runs);
    for (size_t r = 0; r < runs; ++r) BoxOfRun(verts, r);

    // The lists are filled without branches (each entry is written, then counted or not): room for
    // one past a full list, and for four read at once.
    inReach_.resize(n + 4);
    steppedX_.resize(n + 4);
    steppedY_.resize(n + 4);
    steppedZ_.resize(n + 4);
    moved_.resize(n + 1);
    renormal_.resize(n + 4);
    changedFaces_.resize(faceCount + 4);
    rescan_.resize(runs + 1);
    movedStamp_.assign(n, 0);
    normalStamp_.assign(n + 4, 0);  // four past the end, to read in fours
    faceStamp_.assign(faceCount + 4, 0);
    runStamp_.assign(runs, 0);
}

uint32_t DentNeighbours::Cell(Vector3 p) const {
    const int x = CellOf(p.x, gridLow_.x, cellsPerUnit_, dims_[0]);
    const int y = CellOf(p.y, gridLow_.y, cellsPerUnit_, dims_[1]);
    const int z = CellOf(p.z, gridLow_.z, cellsPerUnit_, dims_[2]);
    return static_cast<uint32_t>(x + dims_[0] * (y + dims_[1] * z));
}

void DentNeighbours::BoxOfRun(const std::vector<Vector3>& verts, size_t run) {
    const size_t begin = run * kRun, end = std::min(verts.size(), begin + kRun);
    Vector3 lo = verts[begin], hi = lo;
    for (size_t i = begin + 1; i < end; ++i) {
        lo = Vector3::Min(lo, verts[i]);
        hi = Vector3::Max(hi, verts[i]);
    }
    runLow_[run] = lo;
    runHigh_[run] = hi;
}

uint32_t DentNeighbours::NextPass() {
    if (++pass_ == 0) {
        for (auto* stamps : {&movedStamp_, &normalStamp_, &faceStamp_, &runStamp_})
            std::fill(stamps->begin(), stamps->end(), 0u);
        pass_ = 1;
    }
    return pass_;
}

// ---- A dent ---------------------------------------------------------------------------------------

size_t DentNeighbours::FindInReach(Vector3 p, float radius) {
    const float r2 = radius * radius;
    const float reach = radius + reach_ + reachMargin_;
    uint32_t* out = inReach_.data();
    size_t count = 0;
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(p[a]) || p[a] + reach < gridLow_[a] || p[a] - reach > gridHigh_[a]) return 0;
        from[a] = CellOf(p[a] - reach, gridLow_[a], cellsPerUnit_, dims_[a]);
        to[a] = CellOf(p[a] + reach, gridLow_[a], cellsPerUnit_, dims_[a]);
    }
#if defined(__SSE2__)
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z),
                 within = _mm_set1_ps(r2);
#endif
    for (int z = from[2]; z <= to[2]; ++z)
        for (int y = from[1]; y <= to[1]; ++y) {
            // One row of cells along x is one run of slots.
            const size_t row = static_cast<size_t>(dims_[0]) * (y + static_cast<size_t>(dims_[1]) * z);
            const uint32_t begin = cellStart_[row + from[0]], end = cellStart_[row + to[0] + 1];
#if defined(__SSE2__)
            for (uint32_t k = begin; k < end; k += 4) {
                const __m128 dx = _mm_sub_ps(px, _mm_loadu_ps(&slotX_[k]));
                const __m128 dy = _mm_sub_ps(py, _mm_loadu_ps(&slotY_[k]));
                const __m128 dz = _mm_sub_ps(pz, _mm_loadu_ps(&slotZ_[k]));
                const __m128 d2 =
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
                unsigned bits = static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(d2, within)));
                if (end - k < 4) bits &= (1u << (end - k)) - 1u;  // the next row's slots are not this one's
                if (bits) count = ListFour(bits, k, out, count);
            }
#else
            for (uint32_t k = begin; k < end; ++k) {
                out[count] = k;
                count += (p - Vector3(slotX_[k], slotY_[k], slotZ_[k])).sqrMagnitude() < r2;
            }
#endif
        }
    return count;
}

size_t DentNeighbours::Push(std::vector<Vector3>& verts, const std::vector<Vector3>& original, size_t n,
                            std::span<const Vector3> points, const DentStroke& stroke, uint32_t pass) {
    const uint32_t* vertexOf = vertexOf_.data();
    float *x = slotX_.data(), *y = slotY_.data(), *z = slotZ_.data();
    uint32_t* list = inReach_.data();
    const Stepped stepped{steppedX_.data(), steppedY_.data(), steppedZ_.data()};
    size_t moved = 0;
    float reach2 = reach_ * reach_;
    auto slotPosition = [&](uint32_t k) { return Vector3(x[k], y[k], z[k]); };
    auto slotOriginal = [&](uint32_t k) { return original[vertexOf[k]]; };
    for (const Vector3& p : points) {
        DentStroke s = stroke;
        s.point = p;
        size_t count = FindInReach(p, s.radius);
        if (n < vertexCount_) {  // set-up positions for only the first n vertices
            size_t kept = 0;
            for (size_t k = 0; k < count; ++k) {
                list[kept] = list[k];
                kept += vertexOf[list[k]] < n;
            }
            count = kept;
        }
        StepListed(list, count, s, slotPosition, slotOriginal, stepped);
        for (size_t e = 0; e < count; ++e) {
            const uint32_t k = list[e], v = vertexOf[k];
            const Vector3 now(stepped.x[e], stepped.y[e], stepped.z[e]);
            moved_[moved] = v;
            moved += movedStamp_[v] != pass;
            movedStamp_[v] = pass;
            x[k] = now.x;
            y[k] = now.y;
            z[k] = now.z;
            verts[v] = now;
            reach2 = std::max(reach2, (now - slotSetUp_[k]).sqrMagnitude());
        }
        reach_ = std::sqrt(reach2);  // the next point looks this much further
    }
    return moved;
}

size_t DentNeighbours::Marked(const std::vector<uint32_t>& stamps, uint32_t low, uint32_t high, uint32_t pass,
                              uint32_t* out) {
    size_t count = 0;
    const uint32_t* stamp = stamps.data();
    uint32_t k = low;
#if defined(__SSE2__)
    const __m128i mark = _mm_set1_epi32(static_cast<int>(pass));
    for (; k + 4 <= high + 1; k += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stamp + k));
        const unsigned bits =
            static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, mark))));
        if (bits) count = ListFour(bits, k, out, count);
    }
#endif
    for (; k <= high; ++k) {
        out[count] = k;
        count += stamp[k] == pass;
    }
    return count;
}

void DentNeighbours::Renormal(Mesh& mesh, size_t moved, uint32_t pass) {
    const std::vector<Vector3>& verts = mesh.vertices;
    const uint32_t *first = first_.data(), *around = faces_.data(), *corners = corners_.data();
    // The triangles with a moved corner are marked, then listed in order; the vertices whose normal
    // changes (the corners of those triangles) likewise. Marking only stores, and the lists come out
    // sorted, so the loops over them walk the arrays forwards.
    uint32_t faceLow = std::numeric_limits<uint32_t>::max(), faceHigh = 0;
    uint32_t vertexLow = std::numeric_limits<uint32_t>::max(), vertexHigh = 0;
    uint32_t* faceStamp = faceStamp_.data();
    for (size_t m = 0; m < moved; ++m) {
        const uint32_t v = moved_[m];
        const Span& span = spans_[v];
        faceLow = std::min(faceLow, span.faceLow);
        faceHigh = std::max(faceHigh, span.faceHigh);
        vertexLow = std::min(vertexLow, span.vertexLow);
        vertexHigh = std::max(vertexHigh, span.vertexHigh);
        for (const uint32_t *f = around + first[v], *end = around + first[v + 1]; f != end; ++f)
            faceStamp[*f] = pass;
    }
    // The renderer takes the moved vertices and the new normals.
    const auto [movedLow, movedHigh] = std::minmax_element(moved_.begin(), moved_.begin() + moved);
    size_t low = *movedLow, high = *movedHigh;
    if (faceLow > faceHigh) {  // moved vertices on no triangle: no normal changes
        mesh.MarkVerticesChanged(low, high - low + 1);
        return;
    }
    uint32_t* changed = changedFaces_.data();
    const size_t faces = Marked(faceStamp_, faceLow, faceHigh, pass, changed);
    uint32_t* normalStamp = normalStamp_.data();
    for (size_t k = 0; k < faces; ++k) {
        const uint32_t t = changed[k], a = corners[3 * t], b = corners[3 * t + 1], c = corners[3 * t + 2];
#if defined(__SSE2__)
        _mm_store_ps(&faceNormals_[t].x, FaceNormal4(verts[a], verts[b], verts[c]));
#else
        const Vector3 normal = FaceNormal(verts[a], verts[b], verts[c]);
        faceNormals_[t] = {normal.x, normal.y, normal.z};
#endif
        normalStamp[a] = normalStamp[b] = normalStamp[c] = pass;
    }
    if (mesh.normals.size() != verts.size()) {
        mesh.RecalculateNormals();  // a mesh without its normals gets them all
        return;
    }
    uint32_t* renormal = renormal_.data();
    const size_t renormals = Marked(normalStamp_, vertexLow, vertexHigh, pass, renormal);
    // Each of them takes the sum of the triangles around it, in triangle order as the whole-mesh
    // recompute adds them, normalised.
    const Normal4* normals = faceNormals_.data();
    for (size_t k = 0; k < renormals; ++k) {
        const uint32_t v = renormal[k], *f = around + first[v], *end = around + first[v + 1];
#if defined(__SSE2__)
        __m128 sum = _mm_setzero_ps();
        for (; f != end; ++f) sum = _mm_add_ps(sum, _mm_load_ps(&normals[*f].x));
        const __m128 sq = _mm_mul_ps(sum, sum);
        const __m128 length = _mm_sqrt_ss(_mm_add_ss(_mm_add_ss(sq, _mm_shuffle_ps(sq, sq, 1)),
                                                     _mm_shuffle_ps(sq, sq, 2)));  // (x² + y²) + z²
        Vector3& normal = mesh.normals[v];
        if (_mm_cvtss_f32(length) > 1e-5f) {
            const __m128 unit = _mm_div_ps(sum, _mm_shuffle_ps(length, length, 0));
            _mm_storel_pi(reinterpret_cast<__m64*>(&normal.x), unit);
            _mm_store_ss(&normal.z, _mm_movehl_ps(unit, unit));
        } else {
            normal = Vector3();
        }
#else
        Vector3 sum;
        for (; f != end; ++f) sum += Vector3(normals[*f].x, normals[*f].y, normals[*f].z);
        mesh.normals[v] = sum.normalized();
#endif
    }
    if (renormals) {
        low = std::min<size_t>(low, renormal[0]);
        high = std::max<size_t>(high, renormal[renormals - 1]);
    }
    mesh.MarkVerticesChanged(low, high - low + 1);
}

void DentNeighbours::FollowBounds(Mesh& mesh, size_t moved, uint32_t pass) {
    std::vector<Vector3>& verts = mesh.vertices;
    // The runs with a moved vertex take their box again; the mesh's box is the box of the runs.
    size_t rescans = 0;
    for (size_t m = 0; m < moved; ++m) {
        const uint32_t r = moved_[m] / kRun;
        rescan_[rescans] = r;
        rescans += runStamp_[r] != pass;
        runStamp_[r] = pass;
    }
    for (size_t k = 0; k < rescans; ++k) BoxOfRun(verts, rescan_[k]);
    Vector3 lo = runLow_[0], hi = runHigh_[0];
    for (size_t r = 1; r < runLow_.size(); ++r) {
        lo = Vector3::Min(lo, runLow_[r]);
        hi = Vector3::Max(hi, runHigh_[r]);
    }
    // The mesh takes its bounds from its vertices only: it is handed the box's two corners for the
    // moment it takes them, which gives the box its vertices give.
    box_.assign({lo, hi});
    std::swap(verts, box_);
    mesh.RecalculateBounds();
    std::swap(verts, box_);
}

int DentMesh(Mesh& mesh, const std::vector<Vector3>& original, DentNeighbours& around,
             std::span<const Vector3> points, Vector3 push, float c, float radius, float randomizeVertices,
             Quaternion rot) {
    std::vector<Vector3>& verts = mesh.vertices;
    const size_t n = std::min(verts.size(), original.size());
    if (!(radius > 0.0f) || n == 0) return 0;  // nothing lies closer than no radius
    const DentStroke stroke{
        Vector3(), push, c, radius, randomizeVertices / 500.0f, !(rot == Quaternion::identity()), rot};

    if (!around.Fits(mesh)) {
        // Vertices replaced since the set-up: every vertex is looked at, every normal recomputed.
        std::vector<uint32_t> list(n);
        std::vector<float> x(n + 4), y(n + 4), z(n + 4);
        std::vector<bool> was(n, false);
        int moved = 0;
        auto position = [&](uint32_t i) { return verts[i]; };
        auto setUp = [&](uint32_t i) { return original[i]; };
        for (const Vector3& p : points) {
            DentStroke s = stroke;
            s.point = p;
            size_t count = 0;
            for (uint32_t i = 0; i < n; ++i) {
                list[count] = i;
                count += (p - verts[i]).sqrMagnitude() < radius * radius;
            }
            StepListed(list.data(), count, s, position, setUp, Stepped{x.data(), y.data(), z.data()});
            for (size_t k = 0; k < count; ++k) {
                moved += !was[list[k]];
                was[list[k]] = true;
                verts[list[k]] = Vector3(x[k], y[k], z[k]);
            }
        }
        if (moved) {
            mesh.RecalculateNormals();
            mesh.RecalculateBounds();
        }
        return moved;
    }

    // The contact points take their turns, each at the vertices it reaches where they now are; then
    // the normals and the bounds follow the moved vertices.
    const uint32_t pass = around.NextPass();
    const size_t moved = around.Push(verts, original, n, points, stroke, pass);
    if (!moved) return 0;
    around.Renormal(mesh, moved, pass);
    around.FollowBounds(mesh, moved, pass);
    return static_cast<int>(moved);
}
