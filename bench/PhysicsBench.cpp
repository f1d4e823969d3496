// Physics benchmarks.
//
// BM_PhysicsStep_Engine / BM_PhysicsStep_RawBullet: one world (200 boxes dropped on a course mesh
// of 2 000 triangles, and a four-wheel car driving on it) stepped 500 times, once through the
// engine's physics layer (components, pose sync, forces, wheels, trigger and contact detection) and
// once through plain Bullet code doing the same simulation (the same bodies, the same wheel rays and
// the same tyre arithmetic, no components). The layer's goal: at most 1.3× the plain code.
//
// BM_WheelColliderStep: one car on 5 sub-steps, one physics step per iteration (goal ≤ 60 µs).
// Both engine benchmarks show the world's PhysicsProfile beside their figures: the average time per
// step of each phase in µs (sync, vehicles, broad and narrow phase, solve, write-back, events).
// BM_InstantiatePrefab_Colliders and BM_SceneLoad_Colliders: the core's copy and load figures with
// real colliders and bodies, built into the physics world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/CoreModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Mesh.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsProfile.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelModel.h"

namespace sling {
namespace {

// Both sides of the comparison take the same 20 ms step, and 500 of them make one timed iteration
// of 10 simulated seconds. Changing either constant changes both the engine's run and the plain
// Bullet run, so their ratio stays comparable.
constexpr float kStep = 0.02f;
constexpr int kSteps = 500;
// One more vertex than quads is needed along each side, so the sheet has 26 × 41 = 1 066 vertices.
constexpr int kCells = 25, kRows = 40;  // 25 × 40 quads: 2 000 triangles
constexpr float kCellSize = 4.0f;

// The height stays within ±0.6 and is 0 along x = 0, where the car starts. The lowest boxes start
// centred at 3.0, so nothing begins inside the ground.
float CourseHeight(float x, float z) {
    return 0.6f * std::sin(x * 0.15f) * std::cos(z * 0.11f);
}

/// The course: a rolling 100 × 160 sheet, wound clockwise seen from above (faces up).
std::shared_ptr<Mesh> CourseMesh() {
    auto m = std::make_shared<Mesh>();
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kCells; ++c) {
            // The halves are float divisions, which centres the sheet on the origin: x runs from
            // -50 to 50 and z from -80 to 80. An integer 25 / 2 would shift it by half a cell.
            const float x = (c - kCells / 2.0f) * kCellSize, z = (r - kRows / 2.0f) * kCellSize;
            m->vertices.push_back({x, CourseHeight(x, z), z});
        }
    std::vector<uint32_t> tris;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCells; ++c) {
            // Vertices lie row by row, 26 to a row, so d and e are b's row plus one. For r = 1, c
            // = 0: a = 26, b = 27, d = 52, e = 53, giving the triangles (26, 52, 27) and (27, 52,
            // 53), which share the edge b-d. The order matters because the raw side's wheel rays
            // ignore back faces.
            const uint32_t a = r * (kCells + 1) + c, b = a + 1, d = a + (kCells + 1), e = d + 1;
            tris.insert(tris.end(), {a, d, b, b, d, e});
        }
    m->subMeshes.push_back(std::move(tris));
    m->RecalculateBounds();
    return m;
}

// Boxes start in four layers of 10 × 5, using integer division to pick layer and row. Box 137 is
// column 7, layer 2, row 3, so it starts at (6, 6, -21). Everything lands between z = -30 and -18,
// well away from the car at z = 20.
Vector3 BoxStart(int i) {
    return {(i % 10) * 3.0f - 15.0f, 3.0f + (i / 50) * 1.5f, ((i / 10) % 5) * 3.0f - 30.0f};
}

const Vector3 kCarStart{0, 1.6f, 20};
// Offsets from the car's root, shared by both sides. The first two are the front pair, since
// forward is +z.
const Vector3 kWheelCorners[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};

// ---- through the engine ----

struct EngineWorld {
    std::unique_ptr<Runtime> rt;
    // Borrowed from PhysicsWorld::Current(), so it must not be used after UninstallPhysics.
    PhysicsWorld* world = nullptr;
    // Borrowed components, in the order of kWheelCorners.
    std::vector<WheelCollider*> wheels;
};

// Builds the whole engine-side scene. The order counts: physics is installed before its current
// world is fetched, and the scene exists before any object is created. The caller has to call
// UninstallPhysics while the returned runtime is still alive.
EngineWorld BuildEngineWorld(bool withBoxes, bool withCourse) {
    RegisterPhysicsTypes();
    EngineWorld w;
    w.rt = std::make_unique<Runtime>();
    InstallPhysics(*w.rt);
    w.world = PhysicsWorld::Current();
    w.rt->CreateScene("bench");
    GameObject* course = GameObject::Create("Course");
    if (withCourse) {
        course->AddComponent<MeshCollider>()->sharedMesh = CourseMesh();
    } else {
        // The box is 1 thick and centred at -0.5, so its top is the plane y = 0.
        course->transform()->SetPosition({0, -0.5f, 0});
        course->AddComponent<BoxCollider>()->size = {1000, 1, 1000};
    }
    if (withBoxes)
        for (int i = 0; i < 200; ++i) {
            GameObject* g = GameObject::Create("Box");
            g->transform()->SetPosition(BoxStart(i));
            g->AddComponent<Rigidbody>();
            g->AddComponent<BoxCollider>();
        }
    GameObject* car = GameObject::Create("Car");
    // On the flat ground the wheels start 0.6 up and reach 0.3 + 0.35 = 0.65 down, so they touch
    // at once. On the course the car starts at 1.6 and falls first.
    car->transform()->SetPosition(withCourse ? kCarStart : Vector3(0, 0.6f, 0));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1500.0f;
    // The raw side does the same with an angular factor of 0. The two must agree, or the cars
    // would do different work.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* shell = car->AddComponent<BoxCollider>();
    shell->center = {0, 0.5f, 0};
    // Full size here, against the half extents (0.9, 0.25, 2.0) of RawWorld's shellShape. With the
    // centre at 0.5 the shell spans 0.25 to 0.75 above the root, clear of the wheel origins at
    // height 0.
    shell->size = {1.8f, 0.5f, 4.0f};
    for (const Vector3& corner : kWheelCorners) {
        GameObject* wo = GameObject::Create("Wheel");
        wo->transform()->SetParent(car->transform(), false);
        wo->transform()->SetLocalPosition(corner);
        auto* wc = wo->AddComponent<WheelCollider>();
        wc->radius = 0.35f;
        wc->suspensionDistance = 0.3f;
        wc->suspensionSpring = {35000.0f, 4500.0f, 0.0f};
        wc->mass = 100.0f;
        wc->motorTorque = 500.0f;
        // Five sub-steps on either side of the speed threshold, so the count does not vary with
        // speed. It matches the 5 that RawWorld::Step passes to StepVehicle: 4 ms each in a 20 ms
        // step.
        wc->ConfigureVehicleSubsteps(10.0f, 5, 5);
        w.wheels.push_back(wc);
    }
    // Puts the bodies and shapes into the physics world now, so that this cost does not fall into
    // the first timed step.
    Physics::SyncTransforms();
    return w;
}

/// The profile's average step, phase by phase, as counters in µs.
void ReportProfile(benchmark::State& state, const PhysicsProfile& profile) {
    const PhysicsPhaseTimes t = profile.accumulated.PerStep(profile.steps);
    const std::pair<const char*, double> phases[] = {
        {"sync_us", t.sync},          {"vehicles_us", t.vehicles}, {"broad_us", t.broadPhase},
        {"narrow_us", t.narrowPhase}, {"solve_us", t.solve},       {"writeback_us", t.writeBack},
        {"events_us", t.events},
    };
    // The phase times are in seconds: 0.00002 becomes 20 µs.
    for (const auto& [name, seconds] : phases) state.counters[name] = seconds * 1e6;
}

// Each iteration steps a fresh world, so every run starts from the same falling boxes. Building
// and tearing down happen with the timer paused.
void BM_PhysicsStep_Engine(benchmark::State& state) {
    PhysicsProfile profile;
    for (auto _ : state) {
        state.PauseTiming();
        EngineWorld w = BuildEngineWorld(true, true);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) w.world->OnFixedStep(kStep);
        state.PauseTiming();
        // Gathered before the world goes away. Times and steps are both summed, so the final
        // average covers the steps of all iterations.
        profile.accumulated += w.world->profile().accumulated;
        profile.steps += w.world->profile().steps;
        // Physics is removed while its runtime still exists; only then is the runtime freed.
        UninstallPhysics(*w.rt);
        w.rt.reset();
        state.ResumeTiming();
    }
    // An inverted rate gives the time of one step: an iteration of 100 ms over 500 steps shows as
    // 0.2 ms.
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(kSteps),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportProfile(state, profile);
}
BENCHMARK(BM_PhysicsStep_Engine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- plain Bullet ----

struct RawWorld {
    // Members are constructed in declaration order, and the dispatcher and the world take the
    // addresses of those above them, so these five must keep their order.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet's vertex array points into this mesh and into `indices` instead of copying them. Both
    // must stay alive and must not be resized once `array` is built.
    std::shared_ptr<Mesh> mesh;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> courseShape;
    std::unique_ptr<btCollisionObject> course;
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape shellShape{btVector3(0.9f, 0.25f, 2.0f)};
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    std::unique_ptr<btRigidBody> car;
    wheel::Wheel wheels[4];
    std::vector<btTransform> poses;  // what a renderer would read back each step

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getDispatchInfo().m_useContinuous = false;
        mesh = CourseMesh();
        for (uint32_t i : mesh->subMeshes[0]) indices.push_back(static_cast<int>(i));
        // 6 000 indices make 2 000 triangles, each 3 ints apart. Vertices are read from the first
        // x onwards with a stride of sizeof(Vector3), which relies on x, y and z being consecutive
        // floats.
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
            static_cast<int>(mesh->vertices.size()), &mesh->vertices[0].x, static_cast<int>(sizeof(Vector3)));
        courseShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        course = std::make_unique<btCollisionObject>();
        course->setCollisionShape(courseShape.get());
        // Bullet multiplies the friction of the two touching bodies by default: 0.7745967 ×
        // 0.7745967 ≈ 0.6. Match gives the boxes and the car the same value, so each pair ends up
        // at 0.6.
        course->setFriction(0.7745967f);
        world.addCollisionObject(course.get());
        btVector3 inertia;
        // One shape and one inertia serve all 200 boxes, since they share size and mass.
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < 200; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform.setOrigin(ToBt(BoxStart(i)));
            boxes.push_back(std::make_unique<btRigidBody>(info));
            Match(*boxes.back());
            world.addRigidBody(boxes.back().get());
        }
        // The car body sits at the shell's centre, its rotation frozen.
        shellShape.calculateLocalInertia(1500.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1500.0f, nullptr, &shellShape, inertia);
        info.m_startWorldTransform.setOrigin(ToBt(kCarStart + Vector3(0, 0.5f, 0)));
        car = std::make_unique<btRigidBody>(info);
        car->setAngularFactor(0.0f);
        Match(*car);
        world.addRigidBody(car.get());
        for (wheel::Wheel& w : wheels) {
            w.radius = 0.35f;
            w.suspensionDistance = 0.3f;
            w.spring = 35000.0f;
            w.damper = 4500.0f;
            w.targetPosition = 0.0f;
            // Half the mass times the radius squared, as for a solid cylinder: 0.5 × 100 × 0.1225
            // = 6.125. The 100 and 0.35 repeat the mass and radius set in BuildEngineWorld.
            w.inertia = 0.5f * 100.0f * 0.35f * 0.35f;
            w.motorTorque = 500.0f;
            w.forwardFriction = {0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
            w.sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
        }
        // One slot per box and the last for the car. Sizing it here keeps allocation out of the
        // timed steps.
        poses.resize(boxes.size() + 1);
    }

    /// The engine's body settings, so that both sides simulate the same thing.
    static void Match(btRigidBody& b) {
        b.setFriction(0.7745967f);
        b.setRestitution(0.0f);
        b.setSleepingThresholds(0.05f, 0.05f);
    }

    // A closest-hit ray that passes over the car's own body, so a wheel can stand on the course or
    // a box but never on its own shell. The test runs on the broad-phase proxy, before any shape
    // is tried.
    struct NotSelf : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* self;
        NotSelf(const btVector3& a, const btVector3& b, const btCollisionObject* me)
            : ClosestRayResultCallback(a, b), self(me) {}
        bool needsCollision(btBroadphaseProxy* p) const override {
            return p->m_clientObject != self && ClosestRayResultCallback::needsCollision(p);
        }
    };

    void Step(float h) {
        // The wheels: one ray each, then the shared tyre arithmetic, then the forces.
        const btTransform& t = car->getWorldTransform();
        // Bullet places the body at its centre of mass, 0.5 above the root the wheel corners are
        // measured from. At the start that is 2.1 - 0.5 = 1.6, the height of kCarStart.
        const btVector3 root = t.getOrigin() - t.getBasis() * btVector3(0, 0.5f, 0);
        wheel::Body body;
        body.mass = 1500.0f;
        body.centerOfMass = ToVec(t.getOrigin());
        body.velocity = ToVec(car->getLinearVelocity());
        body.acceleration = Vector3(0, -9.81f, 0);
        // Tells the tyre arithmetic that the body cannot turn, in line with setAngularFactor on
        // the Bullet body.
        body.angularFactor = Vector3::zero();
        for (int i = 0; i < 4; ++i) {
            wheel::Wheel& w = wheels[i];
            w.origin = ToVec(root + t.getBasis() * ToBt(kWheelCorners[i]));
            w.up = ToVec(t.getBasis().getColumn(1));
            w.forward = ToVec(t.getBasis().getColumn(2));
            const btVector3 from = ToBt(w.origin),
                            to = ToBt(w.origin - w.up * (w.suspensionDistance + w.radius));
            NotSelf ray(from, to, car.get());
            ray.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                          btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            world.rayTest(from, to, ray);
            // Written every step, since point, normal and hitDistance keep their old values when
            // the ray misses and mean something only while this is true.
            w.grounded = ray.hasHit();
            if (w.grounded) {
                w.point = ToVec(ray.m_hitPointWorld);
                w.normal = ToVec(ray.m_hitNormalWorld.normalized());
                // The fraction is of the ray's full 0.65 length: 0.8 means the ground is 0.52 from
                // the wheel's origin.
                w.hitDistance = ray.m_closestHitFraction * (w.suspensionDistance + w.radius);
            }
        }
        wheel::StepVehicle(body, wheels, 4, h, 5);
        // The tyre step yields impulses, while Bullet integrates forces over h, so dividing by h
        // brings the same impulse back: 60 over 0.02 s is a force of 3 000. The point is given
        // relative to the centre of mass, as applyForce expects.
        for (const wheel::Wheel& w : wheels)
            if (w.grounded) car->applyForce(ToBt(w.impulse / h), ToBt(w.applyPoint) - t.getOrigin());
        // A sleeping body would not respond to the wheel forces, so the car is woken before the
        // step.
        car->activate();
        // With 0 sub-steps Bullet advances by exactly h, without its own fixed-step accumulator or
        // interpolation.
        world.stepSimulation(h, 0);
        for (size_t i = 0; i < boxes.size(); ++i) poses[i] = boxes[i]->getWorldTransform();
        poses.back() = car->getWorldTransform();
    }
};

void BM_PhysicsStep_RawBullet(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<RawWorld>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) w->Step(kStep);
        // Keeps the compiler from dropping the pose copies as unused.
        benchmark::DoNotOptimize(w->poses.data());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(kSteps),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep_RawBullet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- one car ----

void BM_WheelColliderStep(benchmark::State& state) {
    EngineWorld w = BuildEngineWorld(false, false);
    // 50 steps are one simulated second.
    for (int i = 0; i < 50; ++i) w.world->OnFixedStep(kStep);  // settled on its springs
    // Leaves the settling steps out of the averages reported below.
    w.world->ResetProfile();
    // The torque flips at step 0 and then every 100 steps: -500 for the first two simulated
    // seconds, +500 for the next two, and so on.
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so that the car stays on its ground and keeps slipping.
        if (step++ % 100 == 0)
            for (WheelCollider* wc : w.wheels) wc->motorTorque = -wc->motorTorque;
        w.world->OnFixedStep(kStep);
    }
    ReportProfile(state, w.world->profile());
    UninstallPhysics(*w.rt);
}
BENCHMARK(BM_WheelColliderStep)->Unit(benchmark::kMicrosecond);

// ---- copies and loads with colliders ----

/// The core benchmark's 60-object car template, each object with a box collider, the root a body.
GameObject* BuildColliderPrefab(Scene& prefabs) {
    auto mesh = std::make_shared<Mesh>();
    GameObject* root = prefabs.AddRoot(std::make_unique<GameObject>("Car"));
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 60; ++i) {
        // A tree with four children per node: parts 1 to 4 hang from the root, part 5 from part 1,
        // part 59 from part 14. The parent's index is always lower than i, so it is already in the
        // list.
        GameObject* parent = all[(i - 1) / 4];
        all.push_back(
            LifecycleAccess::AttachChild(*parent, std::make_unique<GameObject>("Part" + std::to_string(i))));
        all.back()->transform()->SetLocalPosition({0.1f * i, 0, 0});
    }
    // The only body in the tree, so the 60 box colliders all belong to it.
    root->AddComponent<Rigidbody>()->mass = 1500.0f;
    for (GameObject* g : all) {
        g->AddComponent<MeshFilter>()->sharedMesh = mesh;
        g->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    return root;
}

void BM_InstantiatePrefab_Colliders(benchmark::State& state) {
    RegisterPhysicsTypes();
    Runtime rt;
    InstallPhysics(rt);
    rt.CreateScene("bench");
    Scene prefabs("bench prefabs", -1, Scene::Kind::Prefab);
    GameObject* prefab = BuildColliderPrefab(prefabs);
    std::vector<GameObject*> clones;
    for (auto _ : state) {
        // Clones stand 20 apart. Offsets add up down the tree, at most 5.9 + 1.4 + 0.3 = 7.6 for
        // part 59, so neighbours do not overlap.
        clones.push_back(Instantiate(prefab, Vector3(clones.size() * 20.0f, 0, 0), Quaternion::identity()));
        Physics::SyncTransforms();  // the body and its 60 shapes go into the world
        // Keeps the world at 50 cars or fewer, so that the time per copy does not grow with the
        // iteration count. Clearing is not timed, and positions start again at 0.
        if (clones.size() == 50) {
            state.PauseTiming();
            for (GameObject* c : clones) DestroyImmediate(c);
            clones.clear();
            state.ResumeTiming();
        }
    }
    // The last, incomplete batch has to go before physics is uninstalled.
    for (GameObject* c : clones) DestroyImmediate(c);
    UninstallPhysics(rt);
}
BENCHMARK(BM_InstantiatePrefab_Colliders)->Unit(benchmark::kMicrosecond);

/// 200 groups of a root and 9 pieces, each with a mesh filter; with colliders, each object has a
/// box collider and each root a body (200 compound bodies of 10 shapes).
std::string ColliderScene(bool colliders) {
    std::string s = R"({"objects": [)";
    for (int g = 0; g < 200; ++g) {
        if (g) s += ",";
        // Returns the object without its closing brace, so that a root can still take its
        // "children" list. Pieces are closed where they are added, and the root by the "]}" after
        // its children.
        auto object = [&](const std::string& name, float x, bool root) {
            std::string c = R"({"type": "MeshFilter", "mesh": "mesh:bench/physicsbox"})";
            if (colliders) {
                c += R"(, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]})";
                if (root) c += R"(, {"type": "Rigidbody", "mass": 5, "isKinematic": true})";
            }
            return fmt::format(
                R"({{"name": "{}", "transform": {{"position": [{}, 0, 1.5]}}, "components": [{}])", name, x,
                c);
        };
        // Positions repeat every 20 groups: group 47 stands at 7 × 3 = 21, as does group 7.
        std::string root = object(fmt::format("Group{}", g), (g % 20) * 3.0f, true);
        root += R"(, "children": [)";
        for (int p = 0; p < 9; ++p) {
            if (p) root += ",";
            root += object(fmt::format("Piece{}", p), 0.5f * p, false) + "}";
        }
        root += "]}";
        s += root;
    }
    s += "]}";
    return s;
}

// Times opening the scene text and syncing it into physics; no physics step is run. The text is
// built once, outside the loop.
void SceneLoad(benchmark::State& state, bool colliders) {
    RegisterCoreTypes();
    RegisterPhysicsTypes();
    Runtime rt;
    InstallPhysics(rt);
    auto box = std::make_shared<Mesh>();
    box->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    box->SetTriangles({0, 1, 2}, 0);
    // Has to be registered before the first open, under the very name ColliderScene writes into
    // each MeshFilter.
    Assets::Add("mesh:bench/physicsbox", box);
    const std::string text = ColliderScene(colliders);
    std::string error;
    for (auto _ : state) {
        if (!SceneManager::OpenSceneFromText(text, "bench", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        Physics::SyncTransforms();
    }
    // 200 groups of one root and 9 pieces.
    state.counters["objects"] = 2000;
    rt.UnloadAllScenes();
    UninstallPhysics(rt);
    Assets::Clear();
}

void BM_SceneLoad_Colliders(benchmark::State& state) {
    SceneLoad(state, true);
}
// The same 2 000 objects without colliders or bodies; the gap to BM_SceneLoad_Colliders is what
// physics adds to a load.
void BM_SceneLoad_NoColliders(benchmark::State& state) {
    SceneLoad(state, false);
}
BENCHMARK(BM_SceneLoad_Colliders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoad_NoColliders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sling
