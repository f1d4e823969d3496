// propgen: the props' own content. Writes the cloud field's height map (a PNG: green marks where a
// cloud may stand, blue how wide it is), the props' materials and meshes, one prefab per prop under
// scenes/prefabs/props/, and a small scene showing them at work (scenes/props.scene.json, not in the
// build list: open it with `slingstunt screenshot scenes/props.scene.json`).
//
//   propgen [CONTENT_ROOT]   (default: the source tree)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"
#include "tools/gen/Json.h"
#include "tools/gen/Scene.h"

namespace {

using gen::Comp;
using gen::Obj;
using gen::ordered_json;
using sling::Color;
using sling::Vector3;

std::string gRoot;

// ---- The cloud height map ---------------------------------------------------------------------------

constexpr int kMapSize = 128;

/// A repeatable pseudo-random value in [0, 1) for a lattice point.
float Lattice(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

/// Smooth value noise in [0, 1): the lattice values blended with a smoothstep, cell size `cell`.
float ValueNoise(float x, float y, float cell, uint32_t seed) {
    const float fx = x / cell, fy = y / cell;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = Lattice(x0, y0, seed), b = Lattice(x0 + 1, y0, seed);
    const float c = Lattice(x0, y0 + 1, seed), d = Lattice(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

/// Three octaves of value noise, in [0, 1).
float Clouds(float x, float y, uint32_t seed) {
    return 0.55f * ValueNoise(x, y, 24.0f, seed) + 0.3f * ValueNoise(x, y, 11.0f, seed + 1) +
           0.15f * ValueNoise(x, y, 5.0f, seed + 2);
}

bool WriteHeightMap() {
    // Green: full where the cloud noise is high (about a third of the sky), nothing elsewhere, so the
    // clouds gather in banks with clear sky between. Blue: the size, larger towards a bank's middle.
    sling::Texture2D map(kMapSize, kMapSize, Color::black());
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            const float n = Clouds(static_cast<float>(x), static_cast<float>(y), 7u);
            const float green = n > 0.56f ? 1.0f : n * 0.5f;
            const float blue = std::fmin(0.6f, 0.12f + std::fmax(0.0f, n - 0.5f) * 1.6f);
            map.SetPixel(x, y, Color(0.0f, green, blue, 1.0f));
        }
    std::string error;
    const std::string path = gRoot + "/assets/textures/props/cloud_heightmap.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!map.WritePng(path, error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// ---- Materials and meshes ---------------------------------------------------------------------------

bool WriteMaterials() {
    bool ok = true;
    auto material = [&](const char* name, ordered_json m) {
        ok &= gen::WriteJson(gRoot, std::string("assets/materials/props/") + name + ".material.json", m);
    };
    // Clouds are seen from below, away from the sun: unlit, so they stay white.
    material("cloud", gen::Material({0.93f, 0.94f, 0.97f}, 0.0f, 0.0f, Color::black(), "Unlit"));
    ordered_json lawn = gen::Material({0.33f, 0.55f, 0.27f}, 0.05f);
    lawn["mainTexture"] = "texture:builtin/noise";
    lawn["mainTextureScale"] = {6, 6};
    material("lawn", lawn);
    ordered_json crate = gen::Material({0.78f, 0.55f, 0.3f}, 0.15f);
    crate["mainTexture"] = "texture:builtin/stripes";
    crate["mainTextureScale"] = {2, 2};
    material("crate", crate);
    ordered_json wall = gen::Material({0.7f, 0.33f, 0.24f}, 0.1f);
    wall["mainTexture"] = "texture:builtin/grid";
    wall["mainTextureScale"] = {3, 2};
    material("bricks", wall);
    material("projectile", gen::Material({0.2f, 0.22f, 0.25f}, 0.7f, 0.8f));
    material("taxi", gen::Material({0.95f, 0.74f, 0.1f}, 0.6f, 0.2f));
    material("propcar", gen::Material({0.15f, 0.45f, 0.85f}, 0.6f, 0.2f));
    material("glass", gen::Material({0.12f, 0.16f, 0.2f}, 0.9f, 0.3f));
    material("tyre", gen::Material({0.08f, 0.08f, 0.09f}, 0.2f));
    material("sign", gen::Material({0.9f, 0.25f, 0.45f}, 0.4f, 0.0f, {0.15f, 0.03f, 0.07f}));
    material("pole", gen::Material({0.55f, 0.56f, 0.6f}, 0.5f, 0.6f));
    return ok;
}

/// A coin standing on its edge with its face towards x, so that a spin about its own vertical shows.
bool WriteCoinMesh() {
    auto mesh = sling::Primitives::Cylinder(0.6f, 0.14f, 24);
    const sling::Quaternion onEdge = sling::Quaternion::Euler(0, 0, 90);
    for (auto& v : mesh->vertices) v = onEdge * v;
    for (auto& n : mesh->normals) n = onEdge * n;
    return gen::WriteData(gRoot, "assets/meshes/props/coin.mesh.json", gen::MeshJson(*mesh));
}

// ---- Prefabs ----------------------------------------------------------------------------------------

std::string Mat(const char* name) {
    return std::string("material:materials/props/") + name;
}

/// A drawn part without a collider.
Obj Part(const std::string& name, Vector3 at, const std::string& mesh, const char* material,
         Vector3 rotation = {0, 0, 0}) {
    Obj o(name);
    o.At(at);
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) o.Rot(rotation);
    gen::Shape(o, mesh, Mat(material));
    return o;
}

std::string Cylinder(float radius, float height) {
    return "mesh:primitive/cylinder?radius=" + gen::Num(radius) + "&height=" + gen::Num(height) +
           "&segments=20";
}

bool Prefab(const std::string& name, const Obj& o) {
    return gen::WriteJson(gRoot, "scenes/prefabs/props/" + name + ".prefab.json", o.j);
}

/// Four wheels at the car's corners, named for its wheel fields.
void Wheels(Obj& car, float halfTrack, float halfBase, float radius) {
    const char* names[] = {"WheelFL", "WheelFR", "WheelRR", "WheelRL"};
    const Vector3 at[] = {{-halfTrack, radius, halfBase},
                          {halfTrack, radius, halfBase},
                          {halfTrack, radius, -halfBase},
                          {-halfTrack, radius, -halfBase}};
    for (int i = 0; i < 4; ++i) car.Child(Part(names[i], at[i], Cylinder(radius, 0.3f), "tyre", {0, 0, 90}));
}

bool WritePrefabs() {
    bool ok = true;

    // One cloud: a flattened sphere the field scales to 200 x blue wide and 10 high.
    Obj cloud("Cloud");
    gen::Shape(cloud, "mesh:primitive/sphere?radius=0.5&segments=16&rings=8", Mat("cloud"));
    cloud.j["components"][1]["castShadows"] = false;
    ok &= Prefab("cloud", cloud);

    // The field over a course: the course runs from the sling at x = 0 towards -x, and the field
    // drifts towards -z past it for about half a minute.
    Obj clouds("Clouds");
    clouds.Add(Comp("CloudsGenerator", {{"Density", 40},
                                        {"Prefabs", {"prefab:props/cloud"}},
                                        {"StartPos", gen::Vec({-600, 0, -400})},
                                        {"EndPos", gen::Vec({200, 0, 2600})},
                                        {"HeightMap", "texture:textures/props/cloud_heightmap"}}));
    ok &= Prefab("clouds", clouds);

    // A crate that bursts into its triangles when the car touches it (unit scale, one material).
    Obj crate("BurstCrate");
    gen::Shape(crate, "mesh:primitive/box?size=1.6,1.6,1.6", Mat("crate"));
    crate.Add(Comp("BoxCollider", {{"isTrigger", true}, {"size", gen::Vec({1.6f, 1.6f, 1.6f})}}));
    crate.Add(Comp("TriangleExplosion"));
    ok &= Prefab("crate_burst", crate);

    // A brick wall that a projectile breaks: damage adds up on its destruction component.
    Obj wall("BreakableWall");
    wall.Tag("breakable");
    gen::Shape(wall, "mesh:primitive/box?size=4,3,0.6&uvScale=0.5", Mat("bricks"));
    wall.Add(Comp("BoxCollider", {{"size", gen::Vec({4, 3, 0.6f})}}));
    wall.Add(Comp("Destructible", {{"damageThreshold", 15}, {"piecesPerAxis", 3}, {"explosionImpulse", 3}}));
    wall.Add(Comp("ApplyDamage", {{"rigid", "#Destructible"}}));
    ok &= Prefab("breakable_wall", wall);

    Obj ball("Projectile");
    gen::Shape(ball, "mesh:primitive/sphere?radius=0.3&segments=16&rings=10", Mat("projectile"));
    ball.Add(Comp("SphereCollider", {{"radius", 0.3f}}));
    ball.Add(Comp("Rigidbody", {{"mass", 2}}));
    ball.Add(Comp("Projectile"));
    ok &= Prefab("projectile", ball);

    // A taxi shuttling along its street between two "ball" markers: kinematic, with a trigger box.
    Obj taxi("TrafficCar");
    taxi.Add(Comp("Rigidbody", {{"isKinematic", true}}));
    taxi.Add(Comp(
        "BoxCollider",
        {{"isTrigger", true}, {"center", gen::Vec({0, 0.8f, 0})}, {"size", gen::Vec({1.9f, 1.6f, 4.2f})}}));
    taxi.Add(Comp("carmovement", {{"pos", 3}}));
    taxi.Child(Part("Body", {0, 0.75f, 0}, "mesh:primitive/beveledbox?size=1.9,0.8,4.2&bevel=0.15&segments=2",
                    "taxi"));
    taxi.Child(Part("Cabin", {0, 1.45f, -0.2f},
                    "mesh:primitive/beveledbox?size=1.6,0.6,2.2&bevel=0.12&segments=2", "glass"));
    Wheels(taxi, 0.9f, 1.35f, 0.38f);
    ok &= Prefab("traffic_car", taxi);

    // Where a taxi turns about: a trigger volume across the street, so other cars drive through it.
    Obj marker("BallMarker");
    marker.Tag("ball");
    marker.Add(
        Comp("BoxCollider",
             {{"isTrigger", true}, {"center", gen::Vec({0, 1, 0})}, {"size", gen::Vec({6, 2, 0.5f})}}));
    ok &= Prefab("ball_marker", marker);

    // A prop car pushed by ApplyForce, rolling its wheels as it goes.
    Obj propcar("PropCar");
    propcar.Add(Comp("Rigidbody", {{"mass", 600}}));
    propcar.Add(
        Comp("BoxCollider", {{"center", gen::Vec({0, 0.8f, 0})}, {"size", gen::Vec({1.9f, 1.2f, 4.2f})}}));
    propcar.Add(Comp("carmovesc", {{"speed", 240000},
                                   {"wheelFL", "WheelFL"},
                                   {"wheelFR", "WheelFR"},
                                   {"wheelRR", "WheelRR"},
                                   {"wheelRL", "WheelRL"}}));
    propcar.Child(Part("Body", {0, 0.75f, 0},
                       "mesh:primitive/beveledbox?size=1.9,0.8,4.2&bevel=0.15&segments=2", "propcar"));
    propcar.Child(Part("Cabin", {0, 1.45f, -0.3f},
                       "mesh:primitive/beveledbox?size=1.6,0.6,2.0&bevel=0.12&segments=2", "glass"));
    Wheels(propcar, 0.9f, 1.35f, 0.38f);
    ok &= Prefab("prop_car", propcar);

    // A turning sign on a pole: Rotate turns it about the vertical at 100 degrees per second.
    Obj spinner("SpinningSign");
    spinner.Add(Comp("Rotate"));
    spinner.Child(Part("Pole", {0, 2.5f, 0}, Cylinder(0.12f, 5), "pole"));
    spinner.Child(Part("Board", {0, 5.2f, 0},
                       "mesh:primitive/beveledbox?size=4,1.6,0.25&bevel=0.08&segments=2", "sign"));
    ok &= Prefab("spinning_sign", spinner);

    // A coin of a coin line: pays once, spins about its vertical, its effect is child 0.
    Obj coin("Coin");
    gen::Shape(coin, "mesh:props/coin", "material:materials/course/coin");
    coin.Add(Comp("BoxCollider", {{"isTrigger", true}, {"size", gen::Vec({1.4f, 1.4f, 1.4f})}}));
    coin.Add(Comp("CoinCollection"));
    coin.Add(Comp("RotateObjectC", {{"rotateX", 0}, {"rotateY", 90}, {"rotateZ", 0}}));
    Obj sparkle("Sparkle");
    sparkle.Inactive();
    sparkle.Add(Comp("ParticleSystem", {{"settings", "particles:effects/sparks"}}));
    coin.Child(sparkle);
    ok &= Prefab("coin", coin);

    // A route: four control points of a curve for the authoring views.
    Obj route("Route");
    route.Add(Comp("Route", {{"controlPoints", {"P0", "P1", "P2", "P3"}}}));
    const Vector3 points[] = {{0, 0, 0}, {0, 0, 12}, {-12, 0, 12}, {-12, 0, 24}};
    for (int i = 0; i < 4; ++i) route.Child(Obj("P" + std::to_string(i)).At(points[i]));
    ok &= Prefab("route", route);
    return ok;
}

// ---- The props scene --------------------------------------------------------------------------------

/// A copy of a prop's prefab, named and placed; `components` overrides fields by component type.
ordered_json Instance(const std::string& prefab, const std::string& name, Vector3 at, Vector3 rotation = {},
                      ordered_json components = ordered_json()) {
    ordered_json overrides = {{"name", name}};
    overrides["transform"]["position"] = gen::Vec(at);
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0)
        overrides["transform"]["rotation"] = gen::Vec(rotation);
    if (!components.is_null()) overrides["components"] = components;
    return {{"prefab", "props/" + prefab}, {"overrides", overrides}};
}

bool WriteScene() {
    ordered_json objects = ordered_json::array();
    objects.push_back(
        Obj("Lighting")
            .Add(Comp("SceneLighting", {{"skybox", "material:materials/sky/city"}, {"fog", false}}))
            .j);
    objects.push_back(
        Obj("Sun").Rot({45, -35, 0}).Add(Comp("Light", {{"intensity", 1.1}, {"shadowDistance", 80}})).j);
    objects.push_back(Obj("Main Camera")
                          .Tag("MainCamera")
                          .At({0, 4.5f, -24})
                          .Rot({4, 0, 0})
                          .Add(Comp("Camera", {{"fieldOfView", 60}, {"farClipPlane", 3000}}))
                          .j);
    Obj ground("Ground");
    gen::Shape(ground, "mesh:primitive/box?size=120,1,120&uvScale=0.25", Mat("lawn"));
    ground.At({0, -0.5f, 20}).Add(Comp("BoxCollider", {{"size", gen::Vec({120, 1, 120})}}));
    objects.push_back(ground.j);
    Obj street("Street");
    gen::Shape(street, "mesh:primitive/box?size=6,0.04,40&uvScale=0.5", "material:materials/course/lane");
    street.At({10, 0.02f, 8});
    objects.push_back(street.j);

    // A crate with a falling box tagged as the car above it: it bursts as the box arrives.
    objects.push_back(Instance("crate_burst", "Crate", {-11, 0.8f, 0}));
    Obj dropper("Dropper");
    dropper.Tag("Player").At({-11, 2.6f, 0});
    gen::Shape(dropper, "mesh:primitive/box?size=0.8,0.8,0.8", "material:materials/course/barrier");
    dropper.Add(Comp("BoxCollider", {{"size", gen::Vec({0.8f, 0.8f, 0.8f})}})).Add(Comp("Rigidbody"));
    objects.push_back(dropper.j);

    // A wall and a projectile falling onto it fast enough to break it.
    objects.push_back(Instance("breakable_wall", "Wall", {-2, 1.5f, 6}));
    objects.push_back(Instance("projectile", "Shot", {-2, 26, 6}));

    // A taxi between two markers, a prop car parked beside the street, a turning sign, a coin line.
    objects.push_back(Instance("traffic_car", "Taxi", {10, 0, 4}));
    objects.push_back(Instance("ball_marker", "MarkerNear", {10, 0, -4}));
    objects.push_back(Instance("ball_marker", "MarkerFar", {10, 0, 20}));
    objects.push_back(Instance("prop_car", "ParkedCar", {15, 0, 10}, {0, -20, 0}));
    objects.push_back(Instance("spinning_sign", "Sign", {4, 0, 16}));
    for (int i = 0; i < 5; ++i)
        objects.push_back(Instance("coin", "Coin" + std::to_string(i),
                                   {-1.0f + 2.2f * static_cast<float>(i), 1.3f, -10},
                                   {0, 25.0f * static_cast<float>(i), 0}));
    objects.push_back(Instance("route", "Route", {-16, 0.05f, -4}));

    // The cloud field, ahead of the camera and drifting towards it.
    objects.push_back(
        Instance("clouds", "Clouds", {0, 0, 0}, {},
                 {{"CloudsGenerator",
                   {{"StartPos", gen::Vec({-500, 0, 150})}, {"EndPos", gen::Vec({500, 0, 1600})}}}}));
    return gen::WriteJson(gRoot, "scenes/props.scene.json", {{"objects", objects}});
}

}  // namespace

int main(int argc, char** argv) {
    gRoot = SLING_CONTENT_ROOT;
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::printf("usage: propgen [CONTENT_ROOT]   (default %s)\n", gRoot.c_str());
        return argc > 2 ? 2 : 0;
    }
    if (argc == 2) gRoot = argv[1];
    const bool ok = WriteHeightMap() && WriteMaterials() && WriteCoinMesh() && WritePrefabs() && WriteScene();
    if (ok)
        std::printf(
            "cloud height map, prop materials, meshes, prefabs and the props scene written under %s\n",
            gRoot.c_str());
    return ok ? 0 : 1;
}
