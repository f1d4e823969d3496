// scenegen: writes the gameplay scene "mainscene" and what it is made of: the test course (every
// level uses it until the real courses exist), the sling model, the effects, the skies, the settings
// assets, and the interface. The output depends only on this program: run it after changing the
// layout and commit what it writes (scenes/, assets/).
//
// World layout: the chase camera looks along -x, so the sling stands at the +x end and the course
// runs from it towards -x: launch lane, kicker ramp, a 22-unit gap with the air zone over it, and
// the landing deck with the finish area; an out-of-bounds volume lies under everything.
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Primitives.h"
#include "tools/gen/Json.h"

using gen::ordered_json;
using sling::Color;
using sling::Mesh;
using sling::Quaternion;
using sling::Vector3;
namespace Primitives = sling::Primitives;

namespace {

std::string gRoot;

// ---- Building blocks ------------------------------------------------------------------------------

ordered_json Comp(const char* type, ordered_json fields = ordered_json::object()) {
    ordered_json c = {{"type", type}};
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    return c;
}

struct Obj {
    ordered_json j;
    explicit Obj(const std::string& name) { j = {{"name", name}}; }
    Obj& At(Vector3 p) {
        j["transform"]["position"] = gen::Vec(p);
        return *this;
    }
    Obj& Rot(Vector3 e) {
        j["transform"]["rotation"] = gen::Vec(e);
        return *this;
    }
    Obj& Scale(Vector3 s) {
        j["transform"]["scale"] = gen::Vec(s);
        return *this;
    }
    Obj& Tag(const char* t) {
        j["tag"] = t;
        return *this;
    }
    Obj& Layer(const char* l) {
        j["layer"] = l;
        return *this;
    }
    Obj& Inactive() {
        j["active"] = false;
        return *this;
    }
    Obj& Add(ordered_json c) {
        j["components"].push_back(std::move(c));
        return *this;
    }
    Obj& Child(const Obj& o) {
        j["children"].push_back(o.j);
        return *this;
    }
};

/// A drawn shape: mesh and materials.
Obj& Shape(Obj& o, const std::string& mesh, const std::string& material) {
    o.Add(Comp("MeshFilter", {{"mesh", mesh}}));
    o.Add(Comp("MeshRenderer", {{"materials", {material}}}));
    return o;
}

std::string BoxMesh(Vector3 size, float uvScale = 0.0f) {
    std::string m =
        "mesh:primitive/box?size=" + gen::Num(size.x) + "," + gen::Num(size.y) + "," + gen::Num(size.z);
    if (uvScale > 0) m += "&uvScale=" + gen::Num(uvScale);
    return m;
}

/// A solid box: drawn and colliding.
Obj Block(const std::string& name, Vector3 centre, Vector3 size, const std::string& material,
          float uv = 0.25f) {
    Obj o(name);
    o.At(centre);
    Shape(o, BoxMesh(size, uv), material);
    o.Add(Comp("BoxCollider", {{"size", gen::Vec(size)}}));
    return o;
}

/// An invisible trigger volume.
Obj Volume(const std::string& name, const char* tag, Vector3 centre, Vector3 size) {
    Obj o(name);
    o.At(centre);
    if (tag) o.Tag(tag);
    o.Add(Comp("BoxCollider", {{"isTrigger", true}, {"size", gen::Vec(size)}}));
    return o;
}

bool Material(const std::string& name, ordered_json m) {
    return gen::WriteJson(gRoot, "assets/materials/" + name + ".material.json", m);
}

std::string Mat(const std::string& name) {
    return "material:materials/" + name;
}

// ---- Meshes and textures --------------------------------------------------------------------------

void Append(Mesh& into, const Mesh& part, Vector3 offset, Quaternion rotation = Quaternion::identity()) {
    uint32_t base = static_cast<uint32_t>(into.vertices.size());
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        into.vertices.push_back(rotation * part.vertices[i] + offset);
        into.uv.push_back(i < part.uv.size() ? part.uv[i] : sling::Vector2{});
    }
    std::vector<uint32_t> tris = into.subMeshCount() ? into.GetTriangles(0) : std::vector<uint32_t>{};
    for (uint32_t idx : part.GetTriangles(0)) tris.push_back(base + idx);
    into.SetTriangles(std::move(tris), 0);
}

/// The sling's fork in the sling's own space (x across, z towards the course): two posts leaning out
/// on their feet, with a knob on each tip where the bands are tied.
bool WriteFork() {
    Mesh fork;
    for (float side : {1.0f, -1.0f}) {
        // Each post stands on its own foot beside the lane, so the pulled car passes between them.
        Append(fork, *Primitives::BeveledBox({1.4f, 0.5f, 1.4f}, 0.12f, 2, 0.5f),
               {side * 3.2f, 0.25f, -2.3f});
        Quaternion lean = Quaternion::Euler(0, 0, -side * 8.0f);
        auto post = Primitives::Cylinder(0.2f, 3.0f, 16, 0.5f);
        Append(fork, *post, Vector3(side * 3.2f, 1.9f, -2.3f), lean);
        Append(fork, *Primitives::Sphere(0.3f, 14, 10), Vector3(side * 3.41f, 3.4f, -2.3f));
    }
    fork.RecalculateNormals();
    return gen::WriteData(gRoot, "assets/meshes/sling/fork.mesh.json", gen::MeshJson(fork));
}

/// Small procedural textures for the four slings: wood, steel, camouflage, gold.
bool WriteSlingTextures() {
    const int N = 64;
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<uint8_t> px(N * N * 4);
        uint32_t seed = 1234567u + kind * 977u;
        auto rnd = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / 16777216.0f;
        };
        std::vector<float> noise(N * N);
        for (auto& n : noise) n = rnd();
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                float n = noise[y * N + x], r = 0, g = 0, b = 0;
                float grain = 0.5f + 0.5f * std::sin((x * 0.45f) + std::sin(y * 0.2f) * 2.0f);
                if (kind == 0) {  // wood
                    r = 0.45f + 0.18f * grain + 0.05f * n, g = 0.27f + 0.1f * grain + 0.03f * n,
                    b = 0.12f + 0.05f * grain;
                } else if (kind == 1) {  // brushed steel
                    float s = 0.58f + 0.12f * noise[y * N] + 0.06f * n;
                    r = s, g = s + 0.02f, b = s + 0.05f;
                } else if (kind == 2) {  // camouflage
                    float blob =
                        std::sin(x * 0.21f + std::sin(y * 0.17f) * 3) + std::sin(y * 0.23f - x * 0.07f);
                    r = blob > 0.6f ? 0.22f : blob > -0.4f ? 0.33f : 0.45f;
                    g = blob > 0.6f ? 0.27f : blob > -0.4f ? 0.42f : 0.4f;
                    b = blob > 0.6f ? 0.14f : blob > -0.4f ? 0.2f : 0.26f;
                } else {  // gold
                    float s = 0.8f + 0.15f * grain;
                    r = s, g = 0.62f * s + 0.05f * n, b = 0.18f * s;
                }
                uint8_t* p = &px[(y * N + x) * 4];
                p[0] = static_cast<uint8_t>(255 * std::fmin(1.0f, r));
                p[1] = static_cast<uint8_t>(255 * std::fmin(1.0f, g));
                p[2] = static_cast<uint8_t>(255 * std::fmin(1.0f, b));
                p[3] = 255;
            }
        std::string path = gRoot + "/assets/textures/slings/sling" + std::to_string(kind) + ".png";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!stbi_write_png(path.c_str(), N, N, 4, px.data(), N * 4)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// ---- Materials, effects and skies ------------------------------------------------------------------

bool WriteMaterials() {
    bool ok = true;
    auto textured = [](Color c, const char* tex, float scale, float smooth) {
        ordered_json m = gen::Material(c, smooth);
        m["mainTexture"] = std::string("texture:") + tex;
        m["mainTextureScale"] = {scale, scale};
        return m;
    };
    ok &= Material("course/lane", textured({0.36f, 0.37f, 0.40f}, "builtin/grid", 1.0f, 0.2f));
    ok &= Material("course/deck", textured({0.78f, 0.52f, 0.26f}, "builtin/grid", 1.0f, 0.25f));
    ok &= Material("course/ramp", textured({0.90f, 0.30f, 0.18f}, "builtin/grid", 1.0f, 0.3f));
    ok &= Material("course/pillar", gen::Material({0.62f, 0.62f, 0.6f}, 0.1f));
    ok &= Material("course/barrier", gen::Material({0.95f, 0.85f, 0.15f}, 0.4f));
    ok &= Material("course/finish", textured({1, 1, 1}, "builtin/checker", 0.25f, 0.3f));
    ok &= Material("course/banner", gen::Material({0.1f, 0.55f, 0.95f}, 0.5f));
    ok &= Material("course/ground", textured({0.30f, 0.55f, 0.25f}, "builtin/grid", 0.05f, 0.05f));
    ok &= Material("course/seat", gen::Material({0.15f, 0.35f, 0.8f}, 0.4f));
    ok &= Material("course/leaf", gen::Material({0.16f, 0.45f, 0.18f}, 0.1f));
    ok &= Material("course/trunk", gen::Material({0.38f, 0.25f, 0.14f}, 0.1f));
    ordered_json fork = textured({1, 1, 1}, "textures/slings/sling0", 2.0f, 0.35f);
    ok &= Material("sling/fork", fork);
    ordered_json band = gen::Material({0.25f, 0.14f, 0.08f}, 0.2f, 0.0f, Color::black(), "Unlit");
    ok &= Material("sling/band", band);

    // One sky per mode: jungle, city, beach.
    struct Sky {
        const char* name;
        Color zenith, horizon, ground;
    };
    const Sky skies[] = {
        {"jungle", {0.20f, 0.46f, 0.70f}, {0.74f, 0.86f, 0.72f}, {0.25f, 0.33f, 0.20f}},
        {"city", {0.24f, 0.36f, 0.60f}, {0.78f, 0.78f, 0.82f}, {0.35f, 0.35f, 0.38f}},
        {"beach", {0.10f, 0.48f, 0.86f}, {0.70f, 0.92f, 0.98f}, {0.80f, 0.72f, 0.55f}},
    };
    for (const Sky& s : skies) {
        ordered_json m = {{"shader", "Skybox"},
                          {"skyZenith", gen::Col(s.zenith)},
                          {"skyHorizon", gen::Col(s.horizon)},
                          {"skyGround", gen::Col(s.ground)}};
        ok &= Material(std::string("sky/") + s.name, m);
    }
    return ok;
}

bool WriteEffects() {
    struct Effect {
        const char* name;
        ordered_json settings;
        bool emitting;
    };
    const Effect effects[] = {
        {"boost_flame",
         {{"startLifetime", {0.12, 0.22}},
          {"startSpeed", {7, 11}},
          {"startSize", {0.45, 0.75}},
          {"startColor", gen::Col({1.0f, 0.86f, 0.35f})},
          {"startColor2", gen::Col({1.0f, 0.45f, 0.1f})},
          {"endColor", gen::Col({1.0f, 0.2f, 0.05f, 0.0f})},
          {"endSize", 0.3},
          {"rateOverTime", 140},
          {"shape", "Cone"},
          {"shapeAngle", 7},
          {"shapeRadius", 0.12},
          {"additive", true}},
         false},
        {"sparks",
         {{"startLifetime", {0.2, 0.5}},
          {"startSpeed", {4, 9}},
          {"startSize", {0.05, 0.1}},
          {"startColor", gen::Col({1.0f, 0.95f, 0.6f})},
          {"startColor2", gen::Col({1.0f, 0.6f, 0.2f})},
          {"gravityModifier", 1.0},
          {"rateOverTime", 0},
          {"shapeAngle", 35},
          {"additive", true}},
         false},
        {"wheel_dust",
         {{"startLifetime", {0.6, 1.2}},
          {"startSpeed", {0.5, 1.5}},
          {"startSize", {0.4, 0.8}},
          {"startColor", gen::Col({0.72f, 0.64f, 0.5f, 0.6f})},
          {"startColor2", gen::Col({0.6f, 0.55f, 0.45f, 0.5f})},
          {"endSize", 2.5},
          {"rateOverTime", 25},
          {"shapeAngle", 40},
          {"gravityModifier", -0.05}},
         false},
        {"speed_lines",
         {{"startLifetime", {0.15, 0.3}},
          {"startSpeed", {25, 35}},
          {"startSize", {0.04, 0.07}},
          {"startColor", gen::Col({1, 1, 1, 0.5f})},
          {"rateOverTime", 0},
          {"shape", "Box"},
          {"boxSize", {6, 3, 1}},
          {"additive", true}},
         true},
    };
    bool ok = true;
    for (const Effect& e : effects) {
        ok &= gen::WriteJson(gRoot, std::string("assets/effects/") + e.name + ".particles.json", e.settings);
        Obj prefab(e.name);
        prefab.Add(Comp("ParticleSystem", {{"settings", std::string("particles:effects/") + e.name},
                                           {"emission", {{"enabled", e.emitting}}}}));
        ok &=
            gen::WriteJson(gRoot, std::string("scenes/prefabs/effects/") + e.name + ".prefab.json", prefab.j);
    }
    Obj skid("Skidmarks");
    skid.Add(Comp("C_Skidmarks"));
    ok &= gen::WriteJson(gRoot, "scenes/prefabs/effects/skidmarks.prefab.json", skid.j);
    return ok;
}

bool WriteSettings() {
    ordered_json settings = {
        {"type", "C_Settings"},
        // The throttle is the input manager's to write: full from the launch, so the pull's motor
        // torque drives the wheels on the lane and after the landing (see docs/game-decisions.md).
        {"isMobileController", true},
        {"targetFrameRate", 60},
        {"SkidmarksManager", "prefab:effects/skidmarks#C_Skidmarks"},
        {"collisionParticles", "prefab:effects/sparks"},
        {"speedingParticles", "prefab:effects/speed_lines"},
        {"wheelParticles", "prefab:effects/wheel_dust"},
        {"boostParticles", "prefab:effects/boost_flame"},
        {"engineClip", "clip:sounds/engine_loop"},
        {"engineStartClip", "clip:sounds/engine_start"},
        {"boostClip", "clip:sounds/boost"},
        {"wheelSkidClip", "clip:sounds/skid"},
        {"windClip", "clip:sounds/wind"},
        {"crashClip", {"clip:sounds/crash_1", "clip:sounds/crash_2", "clip:sounds/crash_3"}},
        {"purchaseClip", "clip:sounds/click"},
        {"countingPointsAudioClip", "clip:sounds/coin"},
        {"labelSlideAudioClip", "clip:sounds/click"},
        {"playerTag", "Player"},
        {"playerLayer", "PlayerVehicle"},
        {"obstacleLayer", "Obstacle"},
        {"wheelColliderLayer", "WheelCollider"},
    };
    ordered_json vehicles = {{"type", "C_PlayerVehicles"}, {"vehicles", ordered_json::array()}};
    const char* files[] = {"hatchback", "musclecar", "pickup", "sportscar"};
    const int prices[] = {0, 1000, 3000, 4000};
    for (int i = 0; i < 4; ++i)
        vehicles["vehicles"].push_back(
            {{"carController", std::string("prefab:cars/") + files[i] + "#C_CarController"},
             {"price", prices[i]}});
    return gen::WriteJson(gRoot, "scenes/resources/ScriptableObjects/C_Settings.asset.json", settings) &&
           gen::WriteJson(gRoot, "scenes/resources/ScriptableObjects/C_PlayerVehicles.asset.json", vehicles);
}

// ---- The test course ------------------------------------------------------------------------------

/// Where the course's pieces are, in world units along x (the course runs towards -x).
struct Course {
    float laneStart = 16.0f, laneEnd = -70.0f, laneWidth = 12.0f;
    float kickerEnd = -82.0f, kickerHeight = 3.5f;
    float deckStart = -104.0f, deckEnd = -200.0f, deckHeight = 2.0f, deckWidth = 18.0f;
    float finishStart = -108.0f, finishEnd = -190.0f;
};

bool WriteCourse() {
    const Course c;
    Obj course("TestCourse");

    course.Child(Block("LaunchLane", {(c.laneStart + c.laneEnd) / 2, -1.0f, 0},
                       {c.laneStart - c.laneEnd, 2.0f, c.laneWidth}, Mat("course/lane")));
    // The kicker rises towards -x: a wedge turned so its slope faces the lane.
    float kickerLength = c.laneEnd - c.kickerEnd;
    Obj kicker("Kicker");
    kicker.At({(c.laneEnd + c.kickerEnd) / 2, 0, 0}).Rot({0, -90, 0});
    std::string wedge = "mesh:primitive/wedge?size=" + gen::Num(c.laneWidth) + "," +
                        gen::Num(c.kickerHeight) + "," + gen::Num(kickerLength) + "&uvScale=0.25";
    Shape(kicker, wedge, Mat("course/ramp"));
    course.Child(kicker);
    // The ramp collides as one tilted slab whose top is the slope: a box has no inner edges for a car
    // sliding up it to catch on, and its low end dips under the lane so there is no lip.
    float slope = std::atan2(c.kickerHeight, kickerLength);
    float slab = 1.0f, along = std::hypot(kickerLength, c.kickerHeight) + 1.0f;
    Vector3 mid((c.laneEnd + c.kickerEnd) / 2, c.kickerHeight / 2, 0);
    Vector3 down =
        Vector3(-std::sin(slope), -std::cos(slope), 0) * (slab / 2);  // from the slope into the slab
    Obj kickerSlab("KickerSurface");
    kickerSlab.At(mid + Vector3(-down.x, down.y, 0) * 1.0f).Rot({0, 0, -slope * sling::Mathf::Rad2Deg});
    kickerSlab.Add(Comp("BoxCollider", {{"size", gen::Vec({along, slab, c.laneWidth})}}));
    course.Child(kickerSlab);

    // The gap: nothing between the kicker and the deck but the air zone.
    float gapCentre = (c.kickerEnd + c.deckStart) / 2, gapLength = c.kickerEnd - c.deckStart;
    course.Child(
        Volume("AirZone", "air", {gapCentre, c.kickerHeight + 8.0f, 0}, {gapLength + 2.0f, 16.0f, 22.0f}));

    float deckLength = c.deckStart - c.deckEnd;
    course.Child(Block("LandingDeck", {(c.deckStart + c.deckEnd) / 2, c.deckHeight - 1.0f, 0},
                       {deckLength, 2.0f, c.deckWidth}, Mat("course/deck")));
    // Touching the deck ends the air time.
    course.Child(Volume("LandingWall", "wall", {(c.deckStart + c.deckEnd) / 2, c.deckHeight + 0.75f, 0},
                        {deckLength, 1.5f, c.deckWidth}));

    // The finish area: a chequered floor, an arch and the finish volume.
    float finishLength = c.finishStart - c.finishEnd, finishCentre = (c.finishStart + c.finishEnd) / 2;
    Obj finish("FinishArea");
    finish.At({finishCentre, c.deckHeight, 0});
    Obj floor("Floor");
    floor.At({0, 0.02f, 0});
    Shape(floor,
          "mesh:primitive/plane?size=" + gen::Num(finishLength) + "," + gen::Num(c.deckWidth - 2) +
              "&uvScale=0.25",
          Mat("course/finish"));
    finish.Child(floor);
    Obj trigger("Trigger");
    trigger.At({0, 3.0f, 0});
    trigger.Add(
        Comp("BoxCollider", {{"isTrigger", true}, {"size", gen::Vec({finishLength, 6.0f, c.deckWidth})}}));
    trigger.Add(Comp("LevelCompleteTrigger"));
    finish.Child(trigger);
    for (float side : {1.0f, -1.0f}) {
        Obj post("Post" + std::string(side > 0 ? "R" : "L"));
        post.At({finishLength / 2 - 1.0f, 3.0f, side * (c.deckWidth / 2 - 0.5f)});
        Shape(post, BoxMesh({0.6f, 6.0f, 0.6f}), Mat("course/banner"));
        finish.Child(post);
    }
    Obj banner("Banner");
    banner.At({finishLength / 2 - 1.0f, 6.3f, 0});
    Shape(banner, BoxMesh({0.5f, 1.2f, c.deckWidth}), Mat("course/finish"));
    finish.Child(banner);
    course.Child(finish);

    course.Child(Block("EndBarrier", {c.deckEnd - 0.5f, c.deckHeight + 1.0f, 0}, {1.0f, 2.0f, c.deckWidth},
                       Mat("course/barrier")));
    for (float side : {1.0f, -1.0f}) {
        course.Child(Block(side > 0 ? "LaneRailR" : "LaneRailL",
                           {(c.laneStart + c.laneEnd) / 2, 0.4f, side * (c.laneWidth / 2 + 0.25f)},
                           {c.laneStart - c.laneEnd, 0.8f, 0.5f}, Mat("course/barrier")));
    }

    // Pillars under the lane and the deck, and the ground far below.
    Obj pillars("Pillars");
    for (float x = c.laneStart - 6; x > c.laneEnd; x -= 18)
        for (float side : {1.0f, -1.0f}) {
            Obj p("Pillar");
            p.At({x, -12.0f, side * 4.0f});
            Shape(p, BoxMesh({1.5f, 20.0f, 1.5f}), Mat("course/pillar"));
            pillars.Child(p);
        }
    for (float x = c.deckStart - 8; x > c.deckEnd; x -= 18)
        for (float side : {1.0f, -1.0f}) {
            Obj p("Pillar");
            p.At({x, -9.0f, side * 6.0f});
            Shape(p, BoxMesh({1.5f, 22.0f, 1.5f}), Mat("course/pillar"));
            pillars.Child(p);
        }
    course.Child(pillars);
    Obj ground("Ground");
    ground.At({-90, -22, 0});
    Shape(ground, "mesh:primitive/plane?size=600,400&uvScale=0.05", Mat("course/ground"));
    ground.Add(Comp("BoxCollider", {{"center", gen::Vec({0, -0.5f, 0})}, {"size", gen::Vec({600, 1, 400})}}));
    course.Child(ground);

    // Whatever leaves the course falls into this.
    course.Child(Volume("OutOfBounds", "Outof", {-90, -12, 0}, {600, 8, 400}));

    ordered_json tutorial = {
        {"prefab", "courses/testcourse"},
        {"overrides", {{"name", "TutorialCourse"}, {"children", {{"AirZone", {{"tag", "airt"}}}}}}}};
    return gen::WriteJson(gRoot, "scenes/prefabs/courses/testcourse.prefab.json", course.j) &&
           gen::WriteJson(gRoot, "scenes/prefabs/courses/testcourse_tutorial.prefab.json", tutorial);
}

// ---- The interface --------------------------------------------------------------------------------

struct Ui {
    static Obj Rect(const std::string& name, sling::Vector2 anchor, sling::Vector2 position,
                    sling::Vector2 size) {
        Obj o(name);
        o.Add(Comp("RectTransform", {{"anchorMin", {anchor.x, anchor.y}},
                                     {"anchorMax", {anchor.x, anchor.y}},
                                     {"anchoredPosition", {position.x, position.y}},
                                     {"sizeDelta", {size.x, size.y}}}));
        return o;
    }
    static Obj Stretch(const std::string& name) {
        Obj o(name);
        o.Add(Comp("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}));
        return o;
    }
    static Obj Image(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, sling::Vector2 size,
                     const char* sprite, Color color = Color::white(), bool raycast = true) {
        Obj o = Rect(name, anchor, pos, size);
        o.Add(Comp("Image", {{"sprite", std::string("sprite:ui/") + sprite},
                             {"color", gen::Col(color)},
                             {"raycastTarget", raycast}}));
        return o;
    }
    static Obj Label(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, sling::Vector2 size,
                     const std::string& text, int fontSize, Color color = Color::white(),
                     const char* align = "MiddleCenter") {
        Obj o = Rect(name, anchor, pos, size);
        o.Add(Comp("Text", {{"text", text},
                            {"fontSize", fontSize},
                            {"fontStyle", "Bold"},
                            {"alignment", align},
                            {"color", gen::Col(color)},
                            {"horizontalOverflow", "Overflow"},
                            {"effect", "Outline"},
                            {"effectColor", gen::Col({0, 0, 0, 0.6f})}}));
        return o;
    }
    static ordered_json Call(const std::string& target, const std::string& operation) {
        return {{"target", target}, {"operation", operation}};
    }
    static Obj Button(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, sling::Vector2 size,
                      const std::string& caption, ordered_json onClick, const char* sprite = "button",
                      Color color = {0.98f, 0.62f, 0.1f}) {
        Obj o = Image(name, anchor, pos, size, sprite, color);
        o.Add(Comp("Button", {{"onClick", onClick}}));
        if (!caption.empty()) o.Child(Label("Label", {0.5f, 0.5f}, {0, 0}, size, caption, 24));
        return o;
    }
};

const Color kGold{1.0f, 0.84f, 0.2f};

Obj Hud() {
    Obj hud = Ui::Stretch("Hud");
    // Balance and coins, top left; launch figures, top centre; pause, top right.
    hud.Child(Ui::Image("CoinIcon", {0, 1}, {50, -45}, {48, 48}, "coin", Color::white(), false));
    hud.Child(Ui::Label("Balance", {0, 1}, {150, -45}, {140, 50}, "0", 32, Color::white(), "MiddleLeft"));
    hud.Child(Ui::Image("LevelCoinIcon", {0, 1}, {50, -100}, {36, 36}, "coin", Color::white(), false));
    hud.Child(Ui::Label("LevelCoins", {0, 1}, {150, -100}, {140, 40}, "0", 26, kGold, "MiddleLeft"));
    hud.Child(Ui::Label("LaunchSpeedCaption", {0.5f, 1}, {-90, -40}, {160, 40}, "Launch", 22, Color::white(),
                        "MiddleRight"));
    hud.Child(Ui::Label("LaunchSpeed", {0.5f, 1}, {70, -40}, {120, 40}, "0", 30, kGold, "MiddleLeft"));
    hud.Child(Ui::Label("BonusCaption", {0.5f, 1}, {-90, -80}, {160, 36}, "Bonus", 20, Color::white(),
                        "MiddleRight"));
    hud.Child(Ui::Label("Bonus", {0.5f, 1}, {70, -80}, {120, 36}, "0", 24, kGold, "MiddleLeft"));
    Obj pause =
        Ui::Button("PauseButton", {1, 1}, {-60, -55}, {80, 80}, "",
                   {Ui::Call("GameManager#GameManager", "pauseme")}, "circle", {0.15f, 0.2f, 0.3f, 0.8f});
    pause.Child(Ui::Image("Icon", {0.5f, 0.5f}, {0, 0}, {44, 44}, "pause", Color::white(), false));
    hud.Child(pause);
    hud.Child(Ui::Button("SkipButton", {1, 1}, {-190, -55}, {140, 64}, "Skip",
                         {Ui::Call("GameManager#GameManager", "skiplevel")})
                  .Inactive());

    // Air time, top centre below the launch figures.
    hud.Child(Ui::Label("AirTime", {0.5f, 1}, {0, -150}, {400, 50}, "", 30, Color::white()).Inactive());
    hud.Child(
        Ui::Label("AirTimeCoins", {0.5f, 1}, {0, -200}, {400, 60}, "Air Time + 0", 40, kGold).Inactive());

    // Stunt badges with their counts and bonuses.
    Obj flip =
        Ui::Image("FlipBadge", {0.5f, 0.5f}, {-300, 140}, {180, 120}, "badge", {0.2f, 0.6f, 1.0f}, false);
    flip.Child(Ui::Label("Caption", {0.5f, 1}, {0, -30}, {180, 40}, "FLIP", 30));
    flip.Child(Ui::Label("Count", {0.5f, 0.5f}, {-40, -20}, {80, 40}, "0", 26));
    flip.Child(Ui::Label("Score", {0.5f, 0.5f}, {40, -20}, {80, 40}, "0", 26, kGold));
    hud.Child(flip.Inactive());
    Obj roll =
        Ui::Image("RollBadge", {0.5f, 0.5f}, {300, 140}, {180, 120}, "badge", {1.0f, 0.35f, 0.3f}, false);
    roll.Child(Ui::Label("Caption", {0.5f, 1}, {0, -30}, {180, 40}, "ROLL", 30));
    roll.Child(Ui::Label("Count", {0.5f, 0.5f}, {-40, -20}, {80, 40}, "0", 26));
    roll.Child(Ui::Label("Score", {0.5f, 0.5f}, {40, -20}, {80, 40}, "0", 26, kGold));
    hud.Child(roll.Inactive());

    // The tutorial's four swipe hints.
    const char* hints[][2] = {{"SwipeLeft", "arrowLeft"},
                              {"SwipeRight", "arrowRight"},
                              {"SwipeUp", "arrowUp"},
                              {"SwipeDown", "arrowDown"}};
    for (auto& h : hints)
        hud.Child(Ui::Image(h[0], {0.5f, 0.5f}, {0, 40}, {160, 160}, h[1], kGold, false).Inactive());

    // The upgrade panel on the right, with a pointing hand over the engine and boost buttons.
    Obj upgrades = Ui::Rect("UpgradePanel", {1, 0}, {-130, 250}, {220, 340});
    const char* kinds[][3] = {{"Engine", "car_upgrade_new", "ENGINE"},
                              {"Boost", "car_Boost_upgrade_new1", "BOOST"},
                              {"BonusUpgrade", "car_Bonus_upgrade_new", "BONUS"}};
    float y = 110;
    for (auto& k : kinds) {
        std::string path = std::string("Canvas/Hud/UpgradePanel/") + k[0];
        Obj b = Ui::Image(k[0], {0.5f, 0.5f}, {0, y}, {200, 90}, "button", {0.2f, 0.55f, 0.25f});
        b.Add(Comp("Button", {{"onClick", {Ui::Call(path + "#" + k[1], "UpgradeEngine")}}}));
        b.Add(Comp(k[1], {{"lvlprices", {100, 200, 300, 400, 500}},
                          {"levl_text", path + "/Level"},
                          {"pricetext", path + "/Price"},
                          {"btnimage", path},
                          {"coin", path + "/Coin"},
                          {"coinsprite", "sprite:ui/coin"},
                          {"watchvieosprite", "sprite:ui/video"},
                          {"levelmaxsprite", "sprite:ui/star"}}));
        b.Child(Ui::Label("Caption", {0.5f, 1}, {0, -24}, {200, 34}, k[2], 24));
        b.Child(Ui::Label("Level", {0, 0}, {40, 24}, {70, 30}, "Lv 0", 18));
        b.Child(Ui::Image("Coin", {1, 0}, {-70, 24}, {26, 26}, "coin", Color::white(), false));
        b.Child(Ui::Label("Price", {1, 0}, {-32, 24}, {60, 30}, "100", 18, kGold));
        upgrades.Child(b);
        y -= 110;
    }
    upgrades.Child(
        Ui::Image("EngineHand", {0.5f, 0.5f}, {-150, 110}, {70, 70}, "arrowRight", kGold, false).Inactive());
    upgrades.Child(
        Ui::Image("BoostHand", {0.5f, 0.5f}, {-150, 0}, {70, 70}, "arrowRight", kGold, false).Inactive());
    hud.Child(upgrades);

    // The stretch joystick: a track showing the pull range and the knob, at the bottom centre with
    // its rest 205 units up: the full 150-unit pull plus the knob's own radius stays on screen.
    hud.Child(Ui::Image("JoystickTrack", {0.5f, 0}, {0, 130}, {30, 200}, "pill", {1, 1, 1, 0.35f}, false));
    hud.Child(Ui::Label("StretchText", {0.5f, 0}, {0, 290}, {600, 40}, "", 26, Color::white()));
    hud.Child(
        Ui::Image("JoystickHand", {0.5f, 0}, {-110, 205}, {60, 60}, "arrowDown", kGold, false).Inactive());
    Obj knob = Ui::Image("Joystick", {0.5f, 0}, {0, 205}, {100, 100}, "knob", {1.0f, 0.78f, 0.25f});
    // A halo round the knob while it is dragged; it goes with the knob when the shot is released.
    knob.Child(
        Ui::Image("PlaneImage", {0.5f, 0.5f}, {0, 0}, {190, 190}, "ring", {1, 0.9f, 0.5f, 0.45f}, false)
            .Inactive());
    knob.Add(Comp("Joystick", {{"MovementRange", 150},
                               {"axesToUse", "Both"},
                               {"stretchedText", "Canvas/Hud/StretchText#Text"},
                               {"hand", "Canvas/Hud/JoystickHand"},
                               {"pausebtn", "Canvas/Hud/PauseButton"},
                               {"cam", "CameraRig#C_Camera"},
                               {"PlaneImage", "Canvas/Hud/Joystick/PlaneImage"},
                               {"Hide", {"Canvas/Hud/JoystickTrack", "Canvas/Hud/InfoText"}}}));
    knob.Add(Comp("EventTrigger",
                  {{"triggers",
                    {{{"eventID", "PointerUp"},
                      {"callback", {Ui::Call("Canvas/Hud/Joystick#Joystick", "JoyStickReleased")}}}}}}));
    hud.Child(knob);

    hud.Child(Ui::Label("InfoText", {0.5f, 1}, {0, -260}, {900, 40}, "", 24).Inactive());
    hud.Child(
        Ui::Label("UpdatedNotice", {0.5f, 0.5f}, {0, 200}, {600, 40}, "Upgraded!", 28, kGold).Inactive());
    return hud;
}

Obj Popup(const std::string& name, const std::string& title, Color tint) {
    Obj p = Ui::Stretch(name);
    p.Add(Comp("Image", {{"sprite", "sprite:ui/panel"}, {"color", gen::Col({0, 0, 0, 0.45f})}}));
    Obj box = Ui::Image("Box", {0.5f, 0.5f}, {0, 0}, {620, 420}, "panel", tint);
    box.Child(Ui::Label("Title", {0.5f, 1}, {0, -50}, {600, 60}, title, 40));
    p.Child(box);
    return p.Inactive();
}

Obj Canvas() {
    Obj canvas("Canvas");
    canvas.Layer("UI");
    canvas.Add(Comp("RectTransform")).Add(Comp("Canvas"));
    canvas.Child(Hud());

    const std::string gm = "GameManager#GameManager";
    Obj fail = Popup("FailPopup", "Missed!", {0.75f, 0.2f, 0.2f, 0.95f});
    auto& failBox = fail.j["children"][0];
    const char* failButtons[][2] = {{"Another car", "takeanother"},
                                    {"Buy shot (100)", "BuyShot"},
                                    {"Skip level", "skiplevel"},
                                    {"Restart", "Reload"}};
    float fy = 80;
    for (auto& b : failButtons) {
        failBox["children"].push_back(
            Ui::Button(std::string(b[1]), {0.5f, 0.5f}, {0, fy}, {300, 64}, b[0], {Ui::Call(gm, b[1])}).j);
        fy -= 76;
    }
    canvas.Child(fail);

    Obj pause = Popup("PausePopup", "Paused", {0.2f, 0.3f, 0.5f, 0.95f});
    pause.j["children"][0]["children"].push_back(
        Ui::Button("Resume", {0.5f, 0.5f}, {0, 20}, {300, 64}, "Resume", {Ui::Call(gm, "Resume")}).j);
    pause.j["children"][0]["children"].push_back(
        Ui::Button("Home", {0.5f, 0.5f}, {0, -60}, {300, 64}, "Home", {Ui::Call(gm, "GoToHome")}).j);
    canvas.Child(pause);

    Obj success = Popup("SuccessPanel", "Level complete!", {0.2f, 0.6f, 0.3f, 0.95f});
    auto& sb = success.j["children"][0]["children"];
    for (int i = 0; i < 3; ++i)
        sb.push_back(Ui::Image("Star" + std::to_string(i + 1), {0.5f, 0.5f}, {-110.0f + 110 * i, 60},
                               {100, 100}, "star", Color::white(), false)
                         .Inactive()
                         .j);
    sb.push_back(Ui::Label("Balance", {0.5f, 0.5f}, {0, -40}, {400, 40}, "0", 30, kGold).j);
    sb.push_back(Ui::Label("LevelCoins", {0.5f, 0.5f}, {0, -80}, {400, 36}, "0", 26).j);
    sb.push_back(Ui::Image("ScoreImage", {0.5f, 0.5f}, {-120, -40}, {40, 40}, "coin", Color::white(), false)
                     .Inactive()
                     .j);
    sb.push_back(Ui::Label("ScoreText", {0.5f, 0.5f}, {120, -40}, {160, 40}, "0", 26).j);
    sb.push_back(Ui::Button("Continue", {0.5f, 0}, {-140, 60}, {240, 64}, "Continue",
                            {{{"target", gm}, {"operation", "watchvideolevelsucess"}, {"argument", false}}})
                     .j);
    sb.push_back(Ui::Button("SpinWheel", {0.5f, 0}, {140, 60}, {240, 64}, "Spin x2",
                            {{{"target", gm}, {"operation", "watchvideolevelsucess"}, {"argument", true}}})
                     .j);
    canvas.Child(success);

    canvas.Child(Popup("NextShotPanel", "Next shot?", {0.3f, 0.3f, 0.6f, 0.95f}));
    canvas.Child(Popup("BuyShotPanel", "Buy a shot", {0.3f, 0.3f, 0.6f, 0.95f}));
    canvas.Child(Popup("SkipPanel", "Skip this level?", {0.3f, 0.3f, 0.6f, 0.95f}));
    canvas.Child(Popup("WinWheel", "Fortune wheel", {0.6f, 0.4f, 0.1f, 0.95f}));
    Obj instructions = Popup("InstructionPanel", "", {0.15f, 0.25f, 0.45f, 0.95f});
    instructions.j["children"][0]["children"].push_back(
        Ui::Button("Ok", {0.5f, 0}, {0, 60}, {200, 64}, "OK", {Ui::Call(gm, "startok")}).j);
    canvas.Child(instructions);
    Obj tutorialDone = Popup("TutorialComplete", "Tutorial complete!", {0.2f, 0.5f, 0.3f, 0.95f});
    tutorialDone.j["children"][0]["children"].push_back(
        Ui::Button("Done", {0.5f, 0}, {0, 60}, {200, 64}, "Done", {Ui::Call(gm, "tutorialok")}).j);
    canvas.Child(tutorialDone);
    canvas.Child(Ui::Button("SkipTutorial", {1, 1}, {-190, -140}, {200, 64}, "Skip tutorial",
                            {Ui::Call(gm, "tutorialok")})
                     .Inactive());
    canvas.Child(
        Ui::Button("MenuButton", {0, 0}, {90, 60}, {140, 64}, "Menu", {Ui::Call(gm, "GoToHome")}).Inactive());
    return canvas;
}

// ---- The view cameras -----------------------------------------------------------------------------

/// Euler degrees (rounded to a tenth) of a view from `from` looking at `at`.
Vector3 LookEuler(Vector3 from, Vector3 at) {
    Vector3 e = Quaternion::LookRotation(at - from).eulerAngles();
    auto tenth = [](float v) { return std::round(v * 10.0f) / 10.0f; };
    return {tenth(e.x), tenth(e.y), tenth(e.z)};
}

/// The camera-switch views: `VehicleCamera` on the chase rig's camera follows the rig itself (no
/// distance, no height, the rig's own pitch), so the chase view is unchanged until the player presses
/// C, which visits three fixed viewpoints of the course and then returns to the chase view.
void AddViewCameras(ordered_json& objects) {
    const struct {
        const char* name;
        Vector3 from, at;
    } views[] = {
        {"KickerView", {-86, 7, 30}, {-90, 3, 0}},      // beside the kicker and the gap
        {"LandingView", {-150, 10, 16}, {-100, 3, 0}},  // past the finish, looking back at the gap
        {"CourseView", {-40, 48, 60}, {-100, 0, 0}},    // high over the whole course
    };
    Obj root("CameraViews");
    ordered_json paths = ordered_json::array();
    for (auto& v : views) {
        root.Child(Obj(v.name).At(v.from).Rot(LookEuler(v.from, v.at)));
        paths.push_back(std::string("CameraViews/") + v.name);
    }
    objects.push_back(root.j);
    for (auto& o : objects) {
        if (o["name"] != "CameraRig") continue;
        for (auto& child : o["children"])
            if (child["name"] == "Main Camera")
                child["components"].push_back(Comp("VehicleCamera", {{"target", "CameraRig"},
                                                                     {"distance", 0},
                                                                     {"height", 0},
                                                                     {"Angle", 20},
                                                                     {"cameraSwitchView", paths}}));
    }
}

// ---- The scene ------------------------------------------------------------------------------------

Obj SlingModel() {
    // The sling faces the course: its local +z is world -x.
    Obj sling("Sling");
    sling.Rot({0, -90, 0});
    sling.Add(Comp("SlingShooter", {{"go1", "Sling/Model/BandR"},
                                    {"go2", "Sling/Model/BandL"},
                                    {"trees", "Sling/Trees"},
                                    {"stands", "Sling/Stands"}}));
    Obj model("Model");
    Shape(model, "mesh:sling/fork", Mat("sling/fork"));
    for (float side : {1.0f, -1.0f}) {
        Obj band(side > 0 ? "BandR" : "BandL");
        band.At({side * 3.38f, 3.25f, -2.3f});
        band.Add(Comp("LineRenderer",
                      {{"materials", {Mat("sling/band")}}, {"startWidth", 0.2}, {"endWidth", 0.2}}));
        model.Child(band);
    }
    sling.Child(model);

    // Scenery around the sling: stands for the first mode, trees from level 20 on.
    Obj stands("Stands");
    for (float side : {1.0f, -1.0f})
        for (int step = 0; step < 4; ++step) {
            Obj row("Row");
            row.At({side * (11.0f + step * 1.4f), 0.4f + step * 0.8f, 6.0f});
            Shape(row, BoxMesh({1.4f, 0.8f + step * 1.6f, 16.0f}),
                  step % 2 ? Mat("course/seat") : Mat("course/pillar"));
            stands.Child(row);
        }
    sling.Child(stands);
    Obj trees("Trees");
    const float spots[][2] = {{10, -4}, {13, 4}, {-10, -2}, {-12.5f, 6}, {11, 12}, {-11, 14}};
    for (auto& s : spots) {
        Obj tree("Tree");
        tree.At({s[0], 0, s[1]});
        Obj trunk("Trunk");
        trunk.At({0, 1.5f, 0});
        Shape(trunk, "mesh:primitive/cylinder?radius=0.3&height=3&segments=10", Mat("course/trunk"));
        Obj crown("Crown");
        crown.At({0, 4.2f, 0});
        Shape(crown, "mesh:primitive/sphere?radius=2&segments=14&rings=10", Mat("course/leaf"));
        tree.Child(trunk).Child(crown);
        trees.Child(tree);
    }
    sling.Child(trees);
    return sling;
}

ordered_json GameManagerFields() {
    ordered_json f;
    f["cars"] = {"prefab:cars/hatchback", "prefab:cars/musclecar", "prefab:cars/pickup",
                 "prefab:cars/sportscar"};
    ordered_json positions = ordered_json::array(), layouts = ordered_json::array(),
                 infos = ordered_json::array();
    const char* modeNames[] = {"Jungle", "City", "Beach"};
    for (int L = 0; L < 60; ++L) {
        positions.push_back("SlingPositions/L" + std::to_string(L));
        layouts.push_back("prefab:courses/testcourse");
        infos.push_back(std::string(modeNames[L / 20]) + " level " + std::to_string(L % 20 + 1) +
                        ": pull the sling, fly over the gap and land in the finish area.");
    }
    f["slingPositions"] = positions;
    f["levelObjects"] = layouts;
    f["ourSkyboxes"] = {Mat("sky/jungle"), Mat("sky/city"), Mat("sky/beach")};
    f["infos"] = infos;
    const std::string hud = "Canvas/Hud/";
    f["menuBtn"] = "Canvas/MenuButton";
    f["scoreImage"] = "Canvas/SuccessPanel/Box/ScoreImage";
    f["scoreText"] = "Canvas/SuccessPanel/Box/ScoreText#Text";
    f["mainPanel"] = "Canvas/Hud";
    f["successPanel"] = "Canvas/SuccessPanel";
    f["nextShootPnl"] = "Canvas/NextShotPanel";
    f["sling"] = "Sling";
    f["score"] = hud + "Balance#Text";
    f["scoretextt"] = "Canvas/SuccessPanel/Box/Balance#Text";
    f["cutscecamnew"] = "CutsceneCamera";
    f["infoText"] = hud + "InfoText#Text";
    f["instructionpanel"] = "Canvas/InstructionPanel";
    f["timelineobj"] = "Cutscene";
    f["slingobj"] = "Sling/Model";
    f["ourJoystick"] = hud + "Joystick";
    f["failPopup"] = "Canvas/FailPopup";
    f["nextShotPnl"] = "Canvas/NextShotPanel";
    f["buyShot"] = "Canvas/BuyShotPanel";
    f["pausePopup"] = "Canvas/PausePopup";
    f["skippanel"] = "Canvas/SkipPanel";
    f["celebrationparticle"] = "Celebration";
    f["star1"] = "Canvas/SuccessPanel/Box/Star1";
    f["star2"] = "Canvas/SuccessPanel/Box/Star2";
    f["star3"] = "Canvas/SuccessPanel/Box/Star3";
    f["winwheel"] = "Canvas/WinWheel";
    f["winfailcam"] = "ResultCamera";
    f["parentobj"] = "CarSpawn";
    f["shootdirection"] = "ShootDirection";
    f["launspeed_text"] = hud + "LaunchSpeed#Text";
    f["launspeed_text1"] = "Canvas/SuccessPanel/Box/LevelCoins#Text";
    f["levelcointext"] = hud + "LevelCoins#Text";
    f["bounstext"] = hud + "Bonus#Text";
    f["levelcointext1"] = "Canvas/SuccessPanel/Box/LevelCoins#Text";
    f["skipbtn"] = hud + "SkipButton";
    f["scoreupdatepanel"] = hud + "UpgradePanel";
    f["engineupdatebtn"] = hud + "UpgradePanel/Engine";
    f["boostupdatebtn"] = hud + "UpgradePanel/Boost";
    f["bonustupdatebtn"] = hud + "UpgradePanel/BonusUpgrade";
    f["limitedimages"] = {"sprite:ui/lock", "sprite:ui/lock"};
    f["hideObjects"] = {hud + "UpgradePanel/BonusUpgrade"};
    f["enginehand"] = hud + "UpgradePanel/EngineHand";
    f["boosthand"] = hud + "UpgradePanel/BoostHand";
    f["tutorialscene"] = "prefab:courses/testcourse_tutorial";
    f["updateedtext"] = hud + "UpdatedNotice";
    f["skiptut"] = "Canvas/SkipTutorial";
    f["pausebtn"] = hud + "PauseButton";
    return f;
}

bool WriteScene() {
    ordered_json objects = ordered_json::array();

    Obj light("Sun");
    light.Rot({48, -30, 0});
    light.Add(Comp("Light", {{"intensity", 1.1}, {"shadowDistance", 80}}));
    light.Add(Comp(
        "SceneLighting",
        {{"skybox", Mat("sky/jungle")}, {"fog", true}, {"fogStartDistance", 120}, {"fogEndDistance", 420}}));
    objects.push_back(light.j);

    // The chase camera comes before the level controller: its Awake publishes it before the level
    // controller's Awake hands it the car.
    Obj rig("CameraRig");
    // Where the chase view settles behind a car on the sling: 34.5 back along the view and 2.5 up, so
    // the car stands just above the knob at rest and stays above it through a full pull.
    rig.At({31.57f, 14.17f, 0}).Rot({20, -90, 0});
    rig.Add(Comp(
        "C_Camera",
        {{"distance", 34.5}, {"height", 2.5}, {"rotation", {20, 0, 0}}, {"minFOV", 50}, {"maxFov", 90}}));
    Obj camera("Main Camera");
    camera.Tag("MainCamera");
    camera.Add(Comp("Camera", {{"fieldOfView", 55}, {"farClipPlane", 800}}));
    camera.Add(Comp("AudioListener"));
    rig.Child(camera);
    objects.push_back(rig.j);

    objects.push_back(Obj("InputManager").Add(Comp("C_InputManager")).j);

    Obj sound("AudioManager");
    sound.Add(Comp("AudioSource", {{"playOnAwake", false}}));
    sound.Add(Comp("audio_Manager", {{"clickAudio", "clip:sounds/click"},
                                     {"engineStartAudio", "clip:sounds/engine_start"},
                                     {"coin", "clip:sounds/coin"},
                                     {"winClip", "clip:sounds/win"},
                                     {"blastClip", "clip:sounds/blast"},
                                     {"BricksClip", "clip:sounds/bricks"},
                                     {"failAudio", "clip:sounds/fail"},
                                     {"nitro", "clip:sounds/boost"},
                                     {"slingstretch", "clip:sounds/stretch"},
                                     {"slingrelease", "clip:sounds/release"},
                                     {"accsound", "clip:sounds/accelerate"},
                                     {"mainsource", "AudioManager#AudioSource"}}));
    objects.push_back(sound.j);

    objects.push_back(SlingModel().j);
    // Where the car is spawned and pulled back from: at the sling, already facing the course, so the
    // car starts the way the aim turns it (its rotation is this object's own).
    objects.push_back(Obj("CarSpawn").At({0, 0.02f, 0}).Rot({0, -90, 0}).j);

    // One sling reference per global level; under an object at the origin, so local is world.
    Obj refs("SlingPositions");
    for (int L = 0; L < 60; ++L) refs.Child(Obj(std::string("L").append(std::to_string(L))).Rot({0, -90, 0}));
    objects.push_back(refs.j);

    objects.push_back(Obj("ShootDirection").At({-300, 0.02f, 0}).j);

    Obj gm("GameManager");
    gm.Add(Comp("GameManager", GameManagerFields()));
    objects.push_back(gm.j);

    objects.push_back(Canvas().j);

    const std::string hud = "Canvas/Hud/";
    Obj touch("TouchControl");
    touch.Add(Comp("touchcontroler", {{"bonusimg", hud + "FlipBadge"},
                                      {"bonusimgbarel", hud + "RollBadge"},
                                      {"barelText", hud + "RollBadge/Count#Text"},
                                      {"frontText", hud + "FlipBadge/Count#Text"},
                                      {"barelscore", hud + "RollBadge/Score#Text"},
                                      {"frontscore", hud + "FlipBadge/Score#Text"},
                                      {"tutorialcomplete", "Canvas/TutorialComplete"},
                                      {"tbtn", "Canvas/SkipTutorial"},
                                      {"airtimer", hud + "AirTime#Text"},
                                      {"airtimecoins", hud + "AirTimeCoins#Text"},
                                      {"leftswip", hud + "SwipeLeft"},
                                      {"rightswip", hud + "SwipeRight"},
                                      {"upswip", hud + "SwipeUp"},
                                      {"downswip", hud + "SwipeDown"}}));
    objects.push_back(touch.j);

    Obj result("ResultCamera");
    result.At({-150, 14, 24}).Rot({25, -140, 0}).Inactive();
    result.Add(Comp("Camera", {{"fieldOfView", 50}, {"depth", 2}, {"farClipPlane", 800}}));
    objects.push_back(result.j);
    Obj cutscene("CutsceneCamera");
    cutscene.At({-60, 30, 40}).Rot({30, -120, 0}).Inactive();
    cutscene.Add(Comp("Camera", {{"fieldOfView", 50}, {"depth", 1}, {"farClipPlane", 800}}));
    objects.push_back(cutscene.j);
    objects.push_back(Obj("Cutscene").Inactive().j);
    Obj celebration("Celebration");
    celebration.At({-158, 4, 0}).Inactive();
    celebration.Add(Comp("ParticleSystem", {{"settings", "particles:effects/sparks"}}));
    objects.push_back(celebration.j);

    AddViewCameras(objects);
    return gen::WriteJson(gRoot, "scenes/mainscene.scene.json", {{"objects", objects}});
}

}  // namespace

int main(int argc, char** argv) {
    gRoot = SLING_CONTENT_ROOT;
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::printf("usage: scenegen [CONTENT_ROOT]   (default %s)\n", gRoot.c_str());
        return argc > 2 ? 2 : 0;
    }
    if (argc == 2) gRoot = argv[1];
    bool ok = WriteFork() && WriteSlingTextures() && WriteMaterials() && WriteEffects() && WriteSettings() &&
              WriteCourse() && WriteScene();
    if (ok)
        std::printf("mainscene, test course, sling, effects, skies and settings written under %s\n",
                    gRoot.c_str());
    return ok ? 0 : 1;
}
