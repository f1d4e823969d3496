// The cost of a dent against one plain pass over the same mesh: the hatchback's body (2 562
// vertices) dented by a head-on crash with four contact points, with the normals around the moved
// vertices and the bounds recomputed, beside a pass that reads and writes every vertex once. Both
// start from a fresh copy of the body each iteration. Goal: a dent costs at most 8 such passes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshAssets.h"
#include "game/vehicle/CrashDamage.h"

namespace {

using sling::Mesh;
using sling::Vector3;

std::shared_ptr<Mesh> CarBody(benchmark::State& state) {
    const std::string file = "assets/meshes/cars/hatchback/body.mesh.json";
    std::optional<std::string> text = sling::Content::Read(file);
    std::string error;
    std::shared_ptr<Mesh> mesh = text ? sling::MeshAssets::FromJson(*text, file, error) : nullptr;
    if (!mesh) state.SkipWithError(("cannot read " + file + (error.empty() ? "" : ": " + error)).c_str());
    return mesh;
}

/// Times one pass of `work` per iteration, on a fresh copy of the body each time (the copy, and
/// `prepare` with it, stay out of the figure), so every iteration meets the mesh as a car is set up.
template <class Prepare, class Work>
void OnFreshBody(benchmark::State& state, const Mesh& body, Prepare prepare, Work work) {
    Mesh mesh;
    for (auto _ : state) {
        mesh = body;  // into the same storage every time
        prepare();
        auto start = std::chrono::steady_clock::now();
        work(mesh);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::DoNotOptimize(mesh.normals.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["vertices"] = static_cast<double>(body.vertices.size());
}

void BM_VertexPass(benchmark::State& state) {
    std::shared_ptr<Mesh> body = CarBody(state);
    if (!body) return;
    OnFreshBody(
        state, *body, [] {},
        [](Mesh& mesh) {
            for (Vector3& v : mesh.vertices) v = v * 1.0001f;
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_VertexPass)->UseManualTime();

// A head-on crash into a wall: the physics step reports the four corners of the body collider's
// front face (as the crash on the test course does), and 12 units/s push 0.24 into the car.
const Vector3 kNose[] = {
    {0.84f, 0.36f, 1.842f}, {0.84f, 1.42f, 1.842f}, {-0.84f, 1.42f, 1.842f}, {-0.84f, 0.36f, 1.842f}};
const Vector3 kPush(0, 0, -0.24f);

void BM_DeformMesh(benchmark::State& state) {
    std::shared_ptr<Mesh> body = CarBody(state);
    if (!body) return;
    const std::vector<Vector3> original = body->vertices;
    const DentNeighbours setUp(*body);  // taken once, when the car is set up
    DentNeighbours around;
    int moved = 0;
    OnFreshBody(
        state, *body, [&] { around = setUp; },
        [&](Mesh& mesh) { moved = DentMesh(mesh, original, around, kNose, kPush, 1.0f, 0.5f, 1.0f); });
    state.counters["moved"] = moved;
}
BENCHMARK(BM_DeformMesh)->UseManualTime();

}  // namespace
