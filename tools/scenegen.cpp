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
#include "tools/courses/Course.h"
#include "tools/gen/Json.h"
#include "tools/gen/Scene.h"

using gen::Block;
using gen::BoxMesh;
using gen::Comp;
using gen::Mat;
using gen::Obj;
using gen::ordered_json;
using gen::Shape;
using gen::Ui;
using gen::Volume;
using namespace gen::palette;
using sling::Color;
using sling::Mesh;
using sling::Quaternion;
using sling::Vector3;
namespace Primitives = sling::Primitives;

namespace {

std::string gRoot;

bool Material(const std::string& name, ordered_json m) {
    return gen::WriteJson(gRoot, "assets/materials/" + name + ".material.json", m);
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
    ok &= Material("course/obstacle", textured({0.95f, 0.3f, 0.2f}, "builtin/stripes", 1.0f, 0.35f));
    ok &= Material("course/finish", textured({1, 1, 1}, "builtin/checker", 0.25f, 0.3f));
    ok &= Material("course/banner", gen::Material({0.1f, 0.55f, 0.95f}, 0.5f));
    ok &= Material("course/ground", textured({0.30f, 0.55f, 0.25f}, "builtin/grid", 0.05f, 0.05f));
    ok &= Material("course/seat", gen::Material({0.15f, 0.35f, 0.8f}, 0.4f));
    ok &= Material("course/leaf", gen::Material({0.16f, 0.45f, 0.18f}, 0.1f));
    ok &= Material("course/trunk", gen::Material({0.38f, 0.25f, 0.14f}, 0.1f));
    ok &= Material("course/coin", gen::Material({1.0f, 0.8f, 0.25f}, 0.6f, 0.1f, {0.45f, 0.32f, 0.04f}));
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

/// The course's coins: a row on the launch lane and an arc over the gap where a full pull flies.
Obj Coins() {
    Obj coins("Coins");
    const Vector3 spots[] = {{-24, 0.9f, 0}, {-36, 0.9f, 0}, {-48, 0.9f, 0},
                             {-87, 6.0f, 0}, {-95, 7.0f, 0}, {-103, 7.0f, 0}};
    for (Vector3 at : spots) {
        Obj coin("Coin");
        coin.At(at);
        coin.Child(Obj("Sparkle").Inactive().Add(
            Comp("ParticleSystem", {{"settings", "particles:effects/sparks"}})));
        coin.Add(
            Comp("MeshFilter", {{"mesh", "mesh:primitive/cylinder?radius=0.6&height=0.14&segments=24"}}));
        coin.Add(Comp("MeshRenderer", {{"materials", {Mat("course/coin")}}}));
        coin.Add(Comp("BoxCollider", {{"isTrigger", true}, {"size", gen::Vec({1.4f, 1.4f, 1.4f})}}));
        coin.Add(Comp("CoinCollection"));
        coin.Rot({0, 0, 90});  // the face turned to the chase camera, which looks along -x
        coins.Child(coin);
    }
    return coins;
}

/// Two crash barriers on the launch lane, one on either side of a straight corridor 3.6 wide: a shot
/// pulled straight down passes between them, one whose knob drifted sideways on the pull (the car
/// then sits off the middle of the sling, about 0.025 units per unit of drift) runs into one at full
/// speed. Each is an obstacle: the car crashes on it and its shot ends.
Obj Obstacles() {
    Obj group("Obstacles");
    const float inner = 1.8f, depth = 3.8f, height = 2.4f, length = 3.0f;
    const struct {
        const char* name;
        float x, side;
    } spots[] = {{"ObstacleL", -40.0f, -1.0f}, {"ObstacleR", -56.0f, 1.0f}};
    for (auto& s : spots) {
        Obj o = Block(s.name, {s.x, height / 2, s.side * (inner + depth / 2)}, {length, height, depth},
                      Mat("course/obstacle"), 0.5f);
        o.Tag("obstacle").Layer("Obstacle");
        o.Add(Comp("C_Obstable", {{"obstacleName", "Crash barrier"}, {"points", 10}}));
        group.Child(o);
    }
    return group;
}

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

    course.Child(Obstacles());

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
    course.Child(Coins());

    return gen::WriteJson(gRoot, "scenes/prefabs/courses/testcourse.prefab.json", course.j);
}

// ---- The interface --------------------------------------------------------------------------------

const std::string kGm = "GameManager#GameManager";
const std::string kWheelPath = "Canvas/WinWheel";  ///< the fortune wheel's panel

/// A balance read-out: a coin and a number on a dark panel.
Obj CoinPanel(const std::string& name, sling::Vector2 pos, sling::Vector2 size, int fontSize, Color color) {
    Obj p = Ui::Panel(name, {0, 1}, pos, size);
    p.Child(Ui::Icon("Coin", {0, 0.5f}, {10 + size.y * 0.36f, 0}, size.y * 0.72f, "coin"));
    p.Child(Ui::Label("Value", {0, 0.5f}, {size.y * 0.72f + 95, 0}, {150, size.y}, "0", fontSize, color,
                      "MiddleLeft"));
    return p;
}

Obj Hud() {
    Obj hud = Ui::Stretch("Hud");
    // The keys drive the car here, so the HUD's buttons take no keyboard focus; the back key pauses.
    hud.Add(Comp("NoKeyNavigation"));
    hud.Add(Comp("BackKey", {{"button", "Canvas/Hud/PauseButton#Button"}}));
    // Leaving the window (or a phone sending the app away) pauses the level as the button does.
    hud.Add(Comp("PressOnAppPause", {{"button", "Canvas/Hud/PauseButton#Button"}}));
    // Top left: the car's balance, the level's coins, and the launch read-out.
    hud.Child(CoinPanel("Balance", {145, -52}, {250, 60}, 30, Color::white()));
    hud.Child(CoinPanel("LevelCoins", {125, -112}, {210, 46}, 24, kGold));
    Obj launch = Ui::Panel("Launch", {0, 1}, {125, -175}, {210, 66});
    launch.Child(
        Ui::Label("SpeedCaption", {0, 1}, {60, -18}, {100, 26}, "LAUNCH", 16, Color::white(), "MiddleLeft"));
    launch.Child(Ui::Label("Speed", {1, 1}, {-50, -18}, {80, 26}, "0", 22, kGold, "MiddleRight"));
    launch.Child(
        Ui::Label("BonusCaption", {0, 0}, {60, 18}, {100, 26}, "BONUS", 16, Color::white(), "MiddleLeft"));
    launch.Child(Ui::Label("Bonus", {1, 0}, {-50, 18}, {80, 26}, "0", 22, kGold, "MiddleRight"));
    hud.Child(launch);

    // Top right: pause and home; the skip offer under them (a rewarded video passes the level).
    Obj pause = Ui::Round("PauseButton", {1, 1}, {-52, -52}, 64, "pause",
                          {Ui::Call(kGm, "pauseme"), Ui::SetActive("Canvas/PausePopup", true)});
    hud.Child(pause);
    hud.Child(Ui::Round("MenuButton", {1, 1}, {-126, -52}, 64, "home", {Ui::Call(kGm, "GoToHome")}));
    Obj skip = Ui::IconButton("SkipButton", {1, 1}, {-90, -124}, {140, 52}, "video", "SKIP",
                              {Ui::Call(kGm, "skiplevel")}, kBlue, 20);
    hud.Child(Ui::GreyWhenOff(skip).Inactive());

    // Air time, under the top banner's place.
    hud.Child(
        Ui::Label("AirTimeCoins", {0.5f, 1}, {0, -95}, {400, 50}, "Air Time + 0", 36, kGold).Inactive());
    hud.Child(Ui::Label("AirTime", {0.5f, 1}, {0, -140}, {400, 40}, "", 24, Color::white()).Inactive());

    // Stunt badges with their counts and bonuses, high on either side of the view.
    const struct {
        const char* name;
        const char* caption;
        float x;
        Color tint;
    } badges[] = {{"FlipBadge", "FLIP", -330, kBlue}, {"RollBadge", "ROLL", 330, kRed}};
    for (auto& b : badges) {
        Obj o = Ui::Image(b.name, {0.5f, 0.5f}, {b.x, 150}, {180, 110}, "panel", b.tint, false);
        o.Child(Ui::Label("Caption", {0.5f, 1}, {0, -26}, {180, 40}, b.caption, 30));
        o.Child(Ui::Label("Count", {0.5f, 0.5f}, {-40, -18}, {80, 40}, "0", 26));
        o.Child(Ui::Label("Score", {0.5f, 0.5f}, {40, -18}, {80, 40}, "0", 26, kGold));
        hud.Child(o.Inactive());
    }

    // The tutorial's four swipe hints, in the middle of the view.
    const char* hints[][2] = {{"SwipeLeft", "arrowLeft"},
                              {"SwipeRight", "arrowRight"},
                              {"SwipeUp", "arrowUp"},
                              {"SwipeDown", "arrowDown"}};
    for (auto& h : hints) hud.Child(Ui::Icon(h[0], {0.5f, 0.5f}, {0, 60}, 160, h[1], kGold).Inactive());

    // The upgrade buttons on the right, with a pointing hand for the engine and the boost. Each sells
    // its next level for the car's coins; short of them it offers a video, greyed out (by its canvas
    // group) while videos are not shown. The level (with its "LV" caption) and the price with its coin
    // hide at the top level, where the button shows its stars.
    Obj upgrades = Ui::Rect("UpgradePanel", {1, 0.5f}, {-110, -60}, {200, 330});
    const char* kinds[][3] = {{"Engine", "car_upgrade_new", "ENGINE"},
                              {"Boost", "car_Boost_upgrade_new1", "BOOST"},
                              {"BonusUpgrade", "car_Bonus_upgrade_new", "BONUS"}};
    float y = 110;
    for (auto& k : kinds) {
        std::string path = std::string("Canvas/Hud/UpgradePanel/") + k[0];
        Obj b = Ui::Image(k[0], {0.5f, 0.5f}, {0, y}, {190, 96}, "button", kGreen);
        b.Add(Comp("Button", {{"onClick", {Ui::Call(path + "#" + k[1], "UpgradeEngine")}}}));
        b.Add(Comp("CanvasGroup"));
        b.Add(Comp(k[1], {{"lvlprices", {100, 200, 300, 400, 500}},
                          {"levl_text", path + "/Level"},
                          {"scoretxt", "Canvas/Hud/Balance/Value#Text"},
                          {"pricetext", path + "/Price"},
                          {"btnimage", path},
                          {"coin", path + "/Coin"},
                          {"coinsprite", "sprite:ui/coin"},
                          {"watchvieosprite", "sprite:ui/video"},
                          {"levelmaxsprite", "sprite:ui/buttonMax"},
                          {"adimg", path + "/Video"}}));
        b.Child(Ui::Label("Caption", {0.5f, 1}, {0, -26}, {190, 34}, k[2], 24));
        Obj level = Ui::Label("Level", {0, 0}, {40, 26}, {20, 30}, "0", 18, Color::white(), "MiddleLeft");
        level.Child(
            Ui::Label("Caption", {0, 0.5f}, {-16, 0}, {26, 30}, "LV", 14, Color::white(), "MiddleRight"));
        b.Child(level);
        b.Child(Ui::Icon("Coin", {0, 0}, {62, 26}, 22, "coin"));
        b.Child(Ui::Label("Price", {0, 0}, {132, 26}, {112, 30}, "100", 15, kGold, "MiddleLeft"));
        b.Child(Ui::Icon("Video", {1, 1}, {-18, -18}, 28, "video").Inactive());
        upgrades.Child(Ui::GreyWhenOff(b));
        y -= 110;
    }
    upgrades.Child(Ui::Icon("EngineHand", {0.5f, 0.5f}, {-140, 110}, 64, "arrowRight", kGold).Inactive());
    upgrades.Child(Ui::Icon("BoostHand", {0.5f, 0.5f}, {-140, 0}, 64, "arrowRight", kGold).Inactive());
    hud.Child(upgrades);

    // The stretch joystick, at the bottom left under the left thumb and away from the car in the
    // middle of the view: a track showing the pull range and the knob, with its rest 205 units up so
    // the full 150-unit pull plus the knob's own radius stays on screen.
    const float knobX = 230;
    hud.Child(Ui::Image("JoystickTrack", {0, 0}, {knobX, 130}, {30, 200}, "pill", {1, 1, 1, 0.35f}, false));
    hud.Child(
        Ui::Label("StretchText", {0, 0}, {40 + 240, 300}, {480, 40}, "", 22, Color::white(), "MiddleLeft"));
    hud.Child(Ui::Icon("JoystickHand", {0, 0}, {knobX - 110, 205}, 60, "arrowDown", kGold).Inactive());
    Obj knob = Ui::Image("Joystick", {0, 0}, {knobX, 205}, {100, 100}, "knob", {1.0f, 0.78f, 0.25f});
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
                               {"Hide", {"Canvas/Hud/JoystickTrack"}}}));
    knob.Add(Comp("EventTrigger",
                  {{"triggers",
                    {{{"eventID", "PointerUp"},
                      {"callback", {Ui::Call("Canvas/Hud/Joystick#Joystick", "JoyStickReleased")}}}}}}));
    knob.Add(Comp("KeyboardShot"));
    hud.Child(knob);

    // The camera switch, for a phone player without a C key: at the bottom right under the right
    // thumb, below the upgrade buttons (which hide at the pull anyway) and far from the banners. It
    // shows from the launch until the shot's outcome comes up; each press moves the view camera on
    // to its next viewpoint and, after the last, back to the chase view.
    const std::string views = "CameraRig/Main Camera#VehicleCamera";
    hud.Child(Ui::Round("CameraButton", {1, 0}, {-84, 84}, 88, "camera", {Ui::Call(views, "CamSwitch")})
                  .Inactive());
    hud.Add(Comp("CameraSwitchButton", {{"button", "Canvas/Hud/CameraButton"},
                                        {"viewCamera", views},
                                        {"covers",
                                         {"Canvas/FailPopup", "Canvas/PausePopup", "Canvas/SuccessPanel",
                                          "Canvas/NextShotPanel", "Canvas/BuyShotPanel", "Canvas/SkipPanel",
                                          "Canvas/InstructionPanel", "Canvas/TutorialComplete"}}}));

    hud.Child(
        Ui::Label("UpdatedNotice", {0.5f, 0.5f}, {0, 200}, {600, 40}, "Upgraded!", 28, kGold).Inactive());
    return hud;
}

/// A full-screen layer that dims the view and takes every tap, with a box in it.
Obj Modal(const std::string& name, sling::Vector2 boxPos, sling::Vector2 boxSize, const std::string& title,
          Color titleColor = kGold, float dim = 0.45f) {
    Obj p = Ui::Stretch(name);
    p.Add(Comp("Image", {{"sprite", "sprite:ui/panel"}, {"color", gen::Col({0, 0, 0, dim})}}));
    Obj box = Ui::Panel("Box", {0.5f, 0.5f}, boxPos, boxSize);
    if (!title.empty())
        box.Child(Ui::Label("Title", {0.5f, 1}, {0, -42}, {boxSize.x - 40, 56}, title, 38, titleColor));
    p.Child(box);
    return p.Inactive();
}

/// What every "give me the next shot" button does: the covering panels go, the sling shows again and
/// a new car is put on it.
ordered_json NewShotCalls(const std::string& panel) {
    return {Ui::SetActive(panel, false),
            Ui::SetActive(kWheelPath, false),
            Ui::SetActive("ResultCamera", false),
            Ui::SetActive("Sling/Model", true),
            Ui::SetActive("Canvas/Hud/PauseButton", true),
            Ui::SetActive("Canvas/Hud/JoystickTrack", true),
            Ui::SetActive("Canvas/Hud/Joystick/PlaneImage", false),
            Ui::Call(kGm, "takeanother")};
}

Obj FailPopup() {
    // The box on the left of the centre, the fortune wheel's place on the right.
    Obj fail = Modal("FailPopup", {-160, -10}, {470, 440}, "MISSED!", {1.0f, 0.5f, 0.4f});
    auto& box = fail.j["children"][0];
    const std::string p = "Canvas/FailPopup";
    box["children"].push_back(Ui::IconButton("AnotherCar", {0.5f, 0.5f}, {0, 100}, {380, 76}, "play",
                                             "ANOTHER CAR", NewShotCalls(p), kGreen, 30)
                                  .j);
    ordered_json buy = NewShotCalls(p);
    buy.insert(buy.begin(), Ui::Call(kGm, "BuyShot"));
    Obj buyShot =
        Ui::IconButton("BuyShot", {0.5f, 0.5f}, {-107, 8}, {200, 64}, "coin", "SHOT 100", buy, kOrange, 18);
    buyShot.Add(Comp("CanvasGroup"));
    buyShot.Add(Comp("BalanceGate", {{"price", 100}}));
    box["children"].push_back(Ui::GreyWhenOff(buyShot).j);
    Obj skip = Ui::IconButton("SkipLevel", {0.5f, 0.5f}, {107, 8}, {200, 64}, "video", "SKIP LEVEL",
                              {Ui::Call(kGm, "skiplevel")}, kBlue, 18);
    box["children"].push_back(Ui::GreyWhenOff(skip).j);
    box["children"].push_back(
        Ui::Round("Restart", {0.5f, 0.5f}, {-60, -100}, 84, "restart", {Ui::Call(kGm, "Reload")}).j);
    box["children"].push_back(
        Ui::Round("Home", {0.5f, 0.5f}, {60, -100}, 84, "home", {Ui::Call(kGm, "GoToHome")}).j);
    box["children"].push_back(
        Ui::Label("RestartCaption", {0.5f, 0.5f}, {-60, -160}, {120, 26}, "RESTART", 16).j);
    box["children"].push_back(Ui::Label("HomeCaption", {0.5f, 0.5f}, {60, -160}, {120, 26}, "HOME", 16).j);
    return fail;
}

// ---- The fortune wheel ----------------------------------------------------------------------------

/// The wheel's segments, clockwise from the top: their multipliers and colours. A spin draws 0..11
/// segment steps past a whole number of turns, so segments 0-3 come up twice as often as 4-7: the
/// small multipliers sit there.
const int kWheelPrizes[8] = {2, 3, 2, 4, 5, 3, 10, 2};
const Color kWheelTints[4] = {
    {0.9f, 0.27f, 0.24f}, {1.0f, 0.74f, 0.2f}, {0.26f, 0.56f, 0.96f}, {0.3f, 0.74f, 0.36f}};
constexpr int kWheelLamps = 23;        ///< with the 7 dark slots, 30 slots of 12 degrees
constexpr float kDiscRadius = 152;     ///< the disc inside the rim
constexpr float kSegmentRadius = 148;  ///< how far each segment (and its trigger) reaches
constexpr float kPegRadius = 138;      ///< the pegs on the segments' edges
constexpr float kLampRadius = 171;     ///< the lamps, on the middle of the rim's band
constexpr float kPointerHeight = 172;  ///< the pointer's centre above the hub

/// Sets an interface object's place to rounded units (worked out with sines, it would not diff well).
Obj& PlaceAt(Obj& o, double x, double y) {
    o.j["components"][0]["anchoredPosition"] = {gen::Round(x, 2), gen::Round(y, 2)};
    return o;
}

/// The fortune wheel, shown beside the fail popup and the success panel: a gold rim with its ring of
/// lamps, the disc of eight segments (each a 2D trigger, with a peg on its edge) turning under the
/// pointer at the top (a 2D body whose tip meets the segments and the pegs), the multiplier under
/// the pointer over the hub, the spin button, the free-spin countdown and the celebration burst.
Obj FortuneWheelPanel() {
    Obj panel = Ui::Rect("WinWheel", {1, 0.5f}, {-250, 20}, {440, 600});
    const std::string w = kWheelPath + "/Wheel";
    ordered_json prizes = ordered_json::array();
    for (int p : kWheelPrizes) prizes.push_back(p);
    panel.Add(Comp("FortuneWheelConfig", {{"prizes", prizes},
                                          {"tingSound", "clip:sounds/wheel_tick"},
                                          {"speedMultiplier", 6},
                                          {"duration", 6},
                                          {"illuminatiDots", {"sprite:ui/lampOff", "sprite:ui/lampOn"}},
                                          // Fast at first, easing to a stop: 2.2 times the mean speed at the
                                          // start, none at the end, never turning back.
                                          {"animationCurve", {{0, 0, 0, 2.2}, {1, 1, 0, 0}}}}));
    panel.Add(Comp("FortuneWheel", {{"spinButton", kWheelPath + "/SpinButton#Button"},
                                    {"selectedText", w + "/Selected#Text"},
                                    {"timer4Spin", kWheelPath + "/FreeSpinTimer#TimerForSpin"},
                                    {"wheelToRotate", w + "/Disc"},
                                    {"wheelPartsParent", w + "/Disc/Segments"},
                                    {"lightsParent", w + "/Lights"},
                                    {"winParticles", kWheelPath + "/WinParticles"}}));
    panel.Child(Ui::Label("Caption", {0.5f, 1}, {0, -26}, {400, 40}, "FORTUNE WHEEL", 28, kGold));

    Obj wheel = Ui::Rect("Wheel", {0.5f, 0.5f}, {0, 40}, {400, 400});
    wheel.Child(Ui::Icon("Glow", {0.5f, 0.5f}, {0, 0}, 430, "circle", {1.0f, 0.8f, 0.3f, 0.22f}));
    wheel.Child(Ui::Icon("Rim", {0.5f, 0.5f}, {0, 0}, 384, "wheelRim"));

    // The lamps: each turns about the hub (the set-up gives it its slot's angle) and carries its
    // bulb up on the rim.
    Obj lights = Ui::Rect("Lights", {0.5f, 0.5f}, {0, 0}, {0, 0});
    for (int i = 0; i < kWheelLamps; ++i) {
        const std::string name = "Lamp" + std::to_string(i);
        Obj lamp = Ui::Rect(name, {0.5f, 0.5f}, {0, 0}, {0, 0});
        lamp.Add(Comp("DotLight", {{"spRend", w + "/Lights/" + name + "/Bulb#Image"}}));
        lamp.Child(Ui::Icon("Bulb", {0.5f, 0.5f}, {0, kLampRadius}, 24, "lampOff"));
        lights.Child(lamp);
    }
    wheel.Child(lights);

    Obj disc = Ui::Image("Disc", {0.5f, 0.5f}, {0, 0}, {2 * kDiscRadius, 2 * kDiscRadius}, "circle",
                         {0.1f, 0.1f, 0.18f}, false);
    Obj segments = Ui::Rect("Segments", {0.5f, 0.5f}, {0, 0}, {0, 0});
    // A segment is a 45-degree wedge from the hub: its sprite and its trigger both pivot at its tip.
    const float half = 22.5f * sling::Mathf::Deg2Rad;
    const float width = 2 * kSegmentRadius * std::tan(half);
    ordered_json wedge = {{0, 0}};
    for (int k = -4; k <= 4; ++k) {
        const float a = half * static_cast<float>(k) / 4.0f;
        wedge.push_back({gen::Round(kSegmentRadius * std::sin(a)), gen::Round(kSegmentRadius * std::cos(a))});
    }
    for (int i = 0; i < 8; ++i) {
        const std::string name = "Segment" + std::to_string(i), path = w + "/Disc/Segments/" + name;
        Obj seg = Ui::Image(name, {0.5f, 0.5f}, {0, 0}, {width, kSegmentRadius}, "wheelSegment",
                            kWheelTints[i % 4], false);
        seg.j["components"][0]["pivot"] = {0.5, 0};
        seg.j["components"][0]["sizeDelta"] = {gen::Round(width, 2), kSegmentRadius};
        seg.Add(Comp("PolygonCollider2D", {{"isTrigger", true}, {"points", wedge}}));
        seg.Add(
            Comp("WheelPart", {{"spRend", path + "#Image"}, {"pointCollider", {path + "/Peg#DotForSound"}}}));
        seg.Child(
            Ui::Label("Prize", {0.5f, 0}, {0, 104}, {70, 36}, "x" + std::to_string(kWheelPrizes[i]), 28));
        // The peg on the segment's clockwise edge, on the rim.
        Obj peg = Ui::Icon("Peg", {0.5f, 0}, {0, 0}, 14, "knob", {1.0f, 0.92f, 0.7f});
        PlaceAt(peg, kPegRadius * std::sin(half), kPegRadius * std::cos(half));
        peg.Add(Comp("CircleCollider2D", {{"radius", 7}}));
        peg.Add(Comp("DotForSound", {{"pointSprite", path + "/Peg#Image"}}));
        seg.Child(peg);
        segments.Child(seg);
    }
    disc.Child(segments);
    disc.Child(Ui::Icon("Hub", {0.5f, 0.5f}, {0, 0}, 76, "wheelHub"));
    wheel.Child(disc);
    wheel.Child(Ui::Label("Selected", {0.5f, 0.5f}, {0, 0}, {90, 50}, "", 34));

    // The pointer: its tip reaches over the pegs into the segments; a box there is what meets them.
    Obj pointer = Ui::Image("Pointer", {0.5f, 0.5f}, {0, kPointerHeight}, {54, 70}, "wheelPointer",
                            Color::white(), false);
    pointer.Add(Comp("Rigidbody2D", {{"bodyType", "Kinematic"}}));
    pointer.Add(
        Comp("BoxCollider2D", {{"size", {20, 30}}, {"offset", {0, kPegRadius + 7 - kPointerHeight}}}));
    wheel.Child(pointer);
    panel.Child(wheel);

    // The celebration: two rings of stars and coins bursting out of the hub, twice in its 2.5 s.
    Obj burst = Ui::Rect("WinParticles", {0.5f, 0.5f}, {0, 40}, {0, 0});
    burst.Add(Comp("CanvasGroup", {{"alpha", 0}, {"interactable", false}}));
    burst.Add(Comp("Animator", {{"states", {{{"name", "burst"}, {"clip", "anim:ui/wheelburst"}}}},
                                {"defaultState", "burst"}}));
    const struct {
        const char* name;
        const char* sprite;
        float radius, size, turn;
    } rings[] = {{"Stars", "star", 150, 34, 0}, {"Coins", "coin", 105, 26, 18}};
    for (const auto& ring : rings) {
        Obj r = Ui::Rect(ring.name, {0.5f, 0.5f}, {0, 0}, {0, 0});
        for (int k = 0; k < 10; ++k) {
            const float a = (36.0f * static_cast<float>(k) + ring.turn) * sling::Mathf::Deg2Rad;
            Obj bit = Ui::Icon(std::string(ring.sprite) + std::to_string(k), {0.5f, 0.5f}, {0, 0}, ring.size,
                               ring.sprite);
            r.Child(PlaceAt(bit, ring.radius * std::sin(a), ring.radius * std::cos(a)));
        }
        burst.Child(r);
    }
    panel.Child(burst.Inactive());

    // The spin button is bound to the wheel when the wheel is created; here only its click sound.
    panel.Child(Ui::IconButton("SpinButton", {0.5f, 0.5f}, {0, -190}, {210, 64}, "play", "SPIN",
                               {Ui::Call("AudioManager#audio_Manager", "ClickSound")}, kGreen, 28));
    Obj timer = Ui::Label("FreeSpinTimer", {0.5f, 0.5f}, {0, -250}, {400, 30}, "", 20, kGold);
    timer.Add(Comp("TimerForSpin", {{"timerText", kWheelPath + "/FreeSpinTimer#Text"}}));
    panel.Child(timer.Inactive());
    return panel.Inactive();
}

/// The burst's clip: each ring grows out from the hub, turning, while the whole fades in and out.
bool WriteWheelBurstClip() {
    ordered_json curves = ordered_json::array();
    auto curve = [&](const std::string& path, const char* type, const char* property, ordered_json keys) {
        curves.push_back({{"path", path}, {"type", type}, {"property", property}, {"keys", keys}});
    };
    curve("", "CanvasGroup", "alpha", {{0, 0}, {0.12, 1}, {0.8, 1}, {1.25, 0}});
    const struct {
        const char* path;
        double from, to, turn;
    } rings[] = {{"Stars", 0.35, 1.25, 40}, {"Coins", 0.2, 1.1, -30}};
    for (const auto& r : rings) {
        for (const char* axis : {"localScale.x", "localScale.y"})
            curve(r.path, "Transform", axis, {{0, r.from, 0, 2 * (r.to - r.from)}, {1.25, r.to, 0, 0}});
        curve(r.path, "Transform", "localEulerAngles.z", {{0, 0}, {1.25, r.turn}});
    }
    ordered_json clip = {{"length", 1.25}, {"loop", true}, {"curves", curves}};
    return gen::WriteJson(gRoot, "assets/anim/ui/wheelburst.anim.json", clip);
}

/// The keys of a level, as the pause popup lists them: key, then what it does.
const char* const kLevelKeys[][2] = {
    {"K / I", "pull more / less"}, {"U / O", "aim left / right"}, {"Space, Enter", "let go"},
    {"Arrows / WASD", "drive"},    {"A L / B F", "roll / flip"},  {"C", "camera view"},
    {"Esc", "pause / resume"},
};

Obj PausePopup() {
    // Above the bottom banner: the box spans y 270..650; the buttons on its left, the keys on its right.
    Obj pause = Modal("PausePopup", {0, 100}, {760, 380}, "PAUSED");
    const std::string p = "Canvas/PausePopup";
    pause.Add(Comp("BackKey", {{"button", p + "/Box/Resume#Button"}}));
    auto& box = pause.j["children"][0];
    box["children"].push_back(Ui::IconButton("Resume", {0.5f, 0.5f}, {-180, 40}, {320, 76}, "play", "RESUME",
                                             {Ui::Call(kGm, "Resume"), Ui::SetActive(p, false)}, kGreen, 30)
                                  .j);
    box["children"].push_back(Ui::IconButton("Restart", {0.5f, 0.5f}, {-270, -70}, {172, 64}, "restart",
                                             "RESTART", {Ui::Call(kGm, "Reload")}, kOrange, 18)
                                  .j);
    box["children"].push_back(Ui::IconButton("Home", {0.5f, 0.5f}, {-90, -70}, {172, 64}, "home", "HOME",
                                             {Ui::Call(kGm, "GoToHome")}, kOrange, 18)
                                  .j);
    Obj keys = Ui::Panel("Keys", {0.5f, 0.5f}, {195, -22}, {350, 276}, kDim);
    keys.j["components"][1]["raycastTarget"] = false;
    keys.Child(Ui::Label("Caption", {0.5f, 1}, {0, -24}, {300, 30}, "KEYS", 20, kGold));
    for (size_t i = 0; i < std::size(kLevelKeys); ++i) {
        const float y = -60.0f - 29.0f * static_cast<float>(i);
        const std::string n = std::to_string(i);
        keys.Child(
            Ui::Label("Key" + n, {0, 1}, {75, y}, {130, 30}, kLevelKeys[i][0], 15, kGold, "MiddleRight"));
        keys.Child(Ui::Label("Action" + n, {0, 1}, {246, y}, {188, 30}, kLevelKeys[i][1], 15, Color::white(),
                             "MiddleLeft"));
    }
    box["children"].push_back(keys.j);
    return pause;
}

Obj SuccessPanel() {
    Obj success = Modal("SuccessPanel", {-160, 0}, {470, 600}, "LEVEL COMPLETE!", kGold, 0.3f);
    auto& box = success.j["children"][0]["children"];
    for (int i = 0; i < 3; ++i) {
        float x = -120.0f + 120 * i, size = i == 1 ? 110.0f : 92.0f;
        box.push_back(Ui::Icon("StarSlot" + std::to_string(i + 1), {0.5f, 1}, {x, i == 1 ? -130.0f : -120.0f},
                               size, "star", {0.25f, 0.28f, 0.4f})
                          .j);
        box.push_back(
            Ui::Icon("Star" + std::to_string(i + 1), {0.5f, 1}, {x, i == 1 ? -130.0f : -120.0f}, size, "star")
                .Inactive()
                .j);
    }
    // The star meter fills a bar under the stars, one state per launch count.
    Obj meter = Ui::Image("StarMeter", {0.5f, 1}, {0, -200}, {300, 18}, "pill", kDim, false);
    Obj fill = Ui::Rect("Fill", {0, 0}, {0, 0}, {0, 0});
    fill.j["components"][0]["anchorMax"] = {1, 1};
    fill.j["components"][0]["sizeDelta"] = {-4, -4};
    fill.Add(Comp("Image", {{"sprite", "sprite:ui/pill"},
                            {"color", gen::Col(kGold)},
                            {"raycastTarget", false},
                            {"imageType", "Filled"},
                            {"fillMethod", "Horizontal"},
                            {"fillAmount", 0}}));
    meter.Child(fill);
    ordered_json states = {{{"name", "idle"}, {"clip", "anim:ui/starmeter_empty"}}};
    for (int shots = 0; shots <= 9; ++shots) {
        int stars = shots <= 1 ? 3 : shots == 2 ? 2 : 1;
        states.push_back(
            {{"name", std::to_string(shots)}, {"clip", "anim:ui/starmeter_" + std::to_string(stars)}});
    }
    meter.Add(Comp("Animator", {{"states", states}, {"defaultState", "idle"}}));
    box.push_back(meter.j);

    // The figures of the visit, each on its own line; the car's balance comes in with the completion
    // bonus, and its coin shows then.
    const struct {
        const char* name;
        const char* caption;
        const char* coin;
    } rows[] = {{"LevelCoins", "LEVEL COINS", "LevelCoinsCoin"},
                {"LaunchSpeed", "LAUNCH SPEED", nullptr},
                {"Balance", "BALANCE", "ScoreImage"}};
    float y = -250;
    for (auto& r : rows) {
        box.push_back(Ui::Label(std::string(r.name) + "Caption", {0.5f, 1}, {-80, y}, {220, 34}, r.caption,
                                20, Color::white(), "MiddleLeft")
                          .j);
        if (r.coin) {
            Obj coin = Ui::Icon(r.coin, {0.5f, 1}, {80, y}, 28, "coin");
            if (std::string(r.name) == "Balance") coin.Inactive();
            box.push_back(coin.j);
        }
        box.push_back(Ui::Label(r.name, {0.5f, 1}, {150, y}, {110, 34}, "0", 24, kGold, "MiddleRight").j);
        y -= 42;
    }

    box.push_back(Ui::IconButton("Continue", {0.5f, 0}, {0, 170}, {300, 70}, "play", "CONTINUE",
                                 {Ui::Call(kGm, "watchvideolevelsucess", false)}, kGreen, 28)
                      .j);
    Obj doubled = Ui::IconButton("DoubleCoins", {0.5f, 0}, {-104, 96}, {196, 58}, "video", "x2 COINS",
                                 {Ui::Call(kGm, "coindublewatchvideo")}, kBlue, 18);
    box.push_back(doubled.j);
    Obj spin = Ui::IconButton("SpinWheel", {0.5f, 0}, {104, 96}, {196, 58}, "video", "SPIN WHEEL",
                              {Ui::Call(kGm, "watchvideolevelsucess", true)}, kBlue, 18);
    box.push_back(spin.j);
    box.push_back(Ui::Round("Replay", {0.5f, 0}, {-60, 40}, 60, "restart", {Ui::Call(kGm, "reload1")}).j);
    box.push_back(Ui::Round("Home", {0.5f, 0}, {60, 40}, 60, "home", {Ui::Call(kGm, "homesuces")}).j);
    return success;
}

Obj NextShotPanel() {
    Obj panel = Modal("NextShotPanel", {0, 40}, {420, 380}, "NEXT SHOT?");
    auto& box = panel.j["children"][0]["children"];
    const std::string p = "Canvas/NextShotPanel";
    box.push_back(Ui::Image("Clock", {0.5f, 0.5f}, {0, 40}, {120, 120}, "ring", kGold, false).j);
    box.push_back(Ui::Label("Countdown", {0.5f, 0.5f}, {0, 40}, {110, 80}, "10", 52).j);
    ordered_json take = NewShotCalls(p);
    take.insert(take.begin(), Ui::Call(p + "#NextShotLife", "CancelLastInvokeCall"));
    box.push_back(
        Ui::IconButton("Take", {0.5f, 0}, {-90, 60}, {200, 70}, "play", "SHOOT", take, kGreen, 26).j);
    box.push_back(Ui::Button("NoThanks", {0.5f, 0}, {110, 60}, {150, 70}, "NO",
                             {Ui::Call(p + "#NextShotLife", "Die")}, "button", kRed, 22)
                      .j);
    panel.Add(
        Comp("NextShotLife", {{"failPopup", "Canvas/FailPopup"}, {"timer", p + "/Box/Countdown#Text"}}));
    return panel;
}

/// The stunt car's two other offers: a shot for coins and the level skip by video.
Obj OfferPanels(Obj& canvas) {
    Obj buy = Modal("BuyShotPanel", {0, 40}, {420, 340}, "BUY A SHOT?");
    const std::string bp = "Canvas/BuyShotPanel";
    ordered_json pay = NewShotCalls(bp);
    pay.insert(pay.begin(), Ui::Call(kGm, "BuyShot"));
    Obj yes = Ui::IconButton("Buy", {0.5f, 0}, {-90, 70}, {200, 70}, "coin", "100", pay, kOrange, 28);
    yes.Add(Comp("CanvasGroup"));
    yes.Add(Comp("BalanceGate", {{"price", 100}}));
    buy.j["children"][0]["children"].push_back(Ui::GreyWhenOff(yes).j);
    buy.j["children"][0]["children"].push_back(
        Ui::Button("NoThanks", {0.5f, 0}, {110, 70}, {150, 70}, "NO",
                   {Ui::SetActive(bp, false), Ui::SetActive("Canvas/FailPopup", true)}, "button", kRed, 22)
            .j);
    canvas.Child(buy);

    Obj skip = Modal("SkipPanel", {0, 40}, {420, 340}, "SKIP THIS LEVEL?");
    const std::string sp = "Canvas/SkipPanel";
    Obj watch = Ui::IconButton("Watch", {0.5f, 0}, {-90, 70}, {200, 70}, "video", "SKIP",
                               {Ui::Call(kGm, "skiplevel")}, kBlue, 26);
    skip.j["children"][0]["children"].push_back(Ui::GreyWhenOff(watch).j);
    skip.j["children"][0]["children"].push_back(
        Ui::Button("NoThanks", {0.5f, 0}, {110, 70}, {150, 70}, "NO",
                   {Ui::SetActive(sp, false), Ui::SetActive("Canvas/FailPopup", true)}, "button", kRed, 22)
            .j);
    return skip;
}

/// The instruction panel: the level's text and the confirm button, above the bottom banner.
Obj InstructionPanel() {
    Obj panel = Modal("InstructionPanel", {0, 100}, {660, 380}, "HOW TO PLAY");
    auto& box = panel.j["children"][0]["children"];
    // The typewriter types the level's text into this label with a tick per letter, and shows the
    // OK button below 2.55 s after the panel opens (at once on a restart).
    box.push_back(Ui::Paragraph("Typewriter", {0.5f, 0.5f}, {0, 20}, {580, 170},
                                "Drag the knob down to pull the car back into the sling, let go to launch, "
                                "swipe in the air for rolls and flips, and land in the finish area.",
                                26)
                      .Add(Comp("AudioSource", {{"playOnAwake", false}}))
                      .Add(Comp("TW_Regular", {{"timeOut", 1},
                                               {"tiksound", "clip:sounds/typewriter"},
                                               {"OkBtn", "Canvas/InstructionPanel/Box/Ok"}}))
                      .j);
    box.push_back(Ui::IconButton("Ok", {0.5f, 0}, {0, 60}, {220, 70}, "check", "OK",
                                 {Ui::Call(kGm, "startok"), Ui::SetActive("Canvas/InstructionPanel", false)},
                                 kGreen, 30)
                      .Inactive()
                      .j);
    return panel;
}

/// What shows over the intro fly-over: thin bars, the level's name and a skip button.
Obj IntroOverlay() {
    Obj overlay = Ui::Stretch("IntroOverlay");
    // It takes every tap so the knob cannot be pulled during the fly-over.
    overlay.Add(Comp("Image", {{"sprite", "sprite:ui/panel"}, {"color", gen::Col({0, 0, 0, 0.0f})}}));
    for (float side : {1.0f, 0.0f}) {
        Obj bar = Ui::Rect(side > 0 ? "TopBar" : "BottomBar", {0.5f, side}, {0, side > 0 ? -20.0f : 20.0f},
                           {0, 40});
        bar.j["components"][0]["anchorMin"] = {0, side};
        bar.j["components"][0]["anchorMax"] = {1, side};
        bar.Add(Comp(
            "Image",
            {{"sprite", "sprite:ui/panel"}, {"color", gen::Col({0, 0, 0, 0.6f})}, {"raycastTarget", false}}));
        overlay.Child(bar);
    }
    overlay.Child(Ui::Label("Caption", {0.5f, 0}, {0, 80}, {400, 40}, "GET READY", 30, Color::white()));
    overlay.Child(Ui::IconButton("Skip", {1, 0}, {-110, 80}, {170, 58}, "arrowRight", "SKIP",
                                 {Ui::Call(kGm, "skipcutscene"), Ui::Call(kGm, "ShowCutSceneInstruction")},
                                 kOrange, 22));
    return overlay.Inactive();
}

Obj Canvas() {
    Obj canvas("Canvas");
    canvas.Layer("UI");
    canvas.Add(Comp("RectTransform")).Add(Comp("Canvas"));
    canvas.Child(Hud());
    canvas.Child(FailPopup());
    canvas.Child(PausePopup());
    canvas.Child(SuccessPanel());
    // Over the backdrops of the fail popup and the success panel, beside their boxes.
    canvas.Child(FortuneWheelPanel());
    canvas.Child(NextShotPanel());
    canvas.Child(OfferPanels(canvas));
    canvas.Child(InstructionPanel());
    canvas.Child(IntroOverlay());

    Obj tutorialDone = Modal("TutorialComplete", {0, 100}, {520, 340}, "TUTORIAL COMPLETE!");
    tutorialDone.j["children"][0]["children"].push_back(
        Ui::IconButton("Done", {0.5f, 0}, {0, 70}, {220, 70}, "check", "DONE", {Ui::Call(kGm, "tutorialok")},
                       kGreen, 28)
            .j);
    canvas.Child(tutorialDone);
    canvas.Child(Ui::IconButton("SkipTutorial", {1, 1}, {-150, -124}, {220, 60}, "arrowRight",
                                "SKIP TUTORIAL", {Ui::Call(kGm, "tutorialok")}, kOrange, 18)
                     .Add(Comp("NoKeyNavigation"))
                     .Inactive());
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

void AddIntroAndResults(ordered_json& objects);

/// The chase view of a car on the sling: 34.5 back along a view pitched 20 degrees down and 4.5 up
/// from the car at the sling (see CameraRig).
const Vector3 kChaseViewPosition{30.88f, 16.05f, 0};
const Vector3 kChaseViewRotation{20, -90, 0};

Obj SlingModel() {
    // The sling faces the course: its local +z is world -x.
    Obj sling("Sling");
    sling.Rot({0, -90, 0});
    sling.Add(Comp("SlingShooter", {{"go1", "Sling/Model/BandR"},
                                    {"go2", "Sling/Model/BandL"},
                                    {"trees", "Sling/Trees"},
                                    {"stands", "Sling/Stands"}}));
    // The sling chosen in the garage: its texture goes on the fork's material.
    sling.Add(Comp("slintgtextures", {{"slingtext",
                                       {"texture:textures/slings/sling0", "texture:textures/slings/sling1",
                                        "texture:textures/slings/sling2", "texture:textures/slings/sling3"}},
                                      {"slingmat", Mat("sling/fork")}}));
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
    // Each level's course and instruction text come from its description (tools/courses); a level
    // not described yet plays the test course.
    std::vector<const courses::Level*> described(60, nullptr);
    static const std::vector<courses::Level> levels = courses::BuildAll();
    for (const courses::Level& l : levels)
        if (l.mode >= 0 && l.mode < 3 && l.level >= 0 && l.level < 20) described[l.mode * 20 + l.level] = &l;
    const char* modeNames[] = {"Jungle", "City", "Beach"};
    for (int L = 0; L < 60; ++L) {
        positions.push_back("SlingPositions/L" + std::to_string(L));
        if (const courses::Level* l = described[L]) {
            layouts.push_back("prefab:" + courses::PrefabPath(l->mode, l->level));
            infos.push_back(l->info);
        } else {
            layouts.push_back("prefab:courses/testcourse");
            infos.push_back(std::string(modeNames[L / 20]) + " level " + std::to_string(L % 20 + 1) +
                            ": pull the sling, fly over the gap and land in the finish area.");
        }
    }
    f["slingPositions"] = positions;
    f["levelObjects"] = layouts;
    f["ourSkyboxes"] = {Mat("sky/jungle"), Mat("sky/city"), Mat("sky/beach")};
    f["infos"] = infos;
    const std::string hud = "Canvas/Hud/", success = "Canvas/SuccessPanel/Box/";
    f["menuBtn"] = hud + "MenuButton";
    f["scoreImage"] = success + "ScoreImage";
    f["scoreText"] = success + "Balance#Text";
    f["mainPanel"] = "Canvas/Hud";
    f["successPanel"] = "Canvas/SuccessPanel";
    f["nextShootPnl"] = "Canvas/NextShotPanel";
    f["sling"] = "Sling";
    f["score"] = hud + "Balance/Value#Text";
    f["scoretextt"] = hud + "Balance/Value#Text";
    f["cutscecamnew"] = "CutsceneCamera";
    f["infoText"] = "Canvas/InstructionPanel/Box/Typewriter#Text";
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
    f["star1"] = success + "Star1";
    f["star2"] = success + "Star2";
    f["star3"] = success + "Star3";
    f["winwheel"] = kWheelPath;
    f["winfailcam"] = "ResultCamera";
    f["parentobj"] = "CarSpawn";
    f["shootdirection"] = "ShootDirection";
    f["launspeed_text"] = hud + "Launch/Speed#Text";
    f["launspeed_text1"] = success + "LaunchSpeed#Text";
    f["levelcointext"] = hud + "LevelCoins/Value#Text";
    f["bounstext"] = hud + "Launch/Bonus#Text";
    f["levelcointext1"] = success + "LevelCoins#Text";
    f["skipbtn"] = hud + "SkipButton";
    f["scoreupdatepanel"] = hud + "UpgradePanel";
    f["engineupdatebtn"] = hud + "UpgradePanel/Engine";
    f["boostupdatebtn"] = hud + "UpgradePanel/Boost";
    f["bonustupdatebtn"] = hud + "UpgradePanel/BonusUpgrade";
    f["limitedimages"] = {"sprite:ui/lock", "sprite:ui/lock"};
    f["hideObjects"] = {hud + "UpgradePanel/BonusUpgrade"};
    f["enginehand"] = hud + "UpgradePanel/EngineHand";
    f["boosthand"] = hud + "UpgradePanel/BoostHand";
    f["tutorialscene"] = std::string("prefab:") + courses::kTutorialPrefab;
    f["updateedtext"] = hud + "UpdatedNotice";
    f["meter"] = success + "StarMeter#Animator";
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
    // Where the chase view settles behind a car on the sling: 34.5 back along the view and 4.5 up, the
    // view every new shot gets, so the first shot is framed like the others.
    rig.At(kChaseViewPosition).Rot(kChaseViewRotation);
    rig.Add(Comp(
        "C_Camera",
        {{"distance", 34.5}, {"height", 4.5}, {"rotation", {20, 0, 0}}, {"minFOV", 50}, {"maxFov", 90}}));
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

    AddIntroAndResults(objects);

    AddViewCameras(objects);
    return gen::WriteJson(gRoot, "scenes/mainscene.scene.json", {{"objects", objects}});
}

// ---- The intro, the result screens and the level loop's content -----------------------------------

/// The intro: a camera flies over the course from beyond the finish back to the sling and hands over
/// to the chase view where it stands; the skip button and thin bars show meanwhile. Its end (or the
/// skip button) opens the instruction panel. Then the result camera and the celebration.
void AddIntroAndResults(ordered_json& objects) {
    const float length = 4.5f;
    Obj camera("CutsceneCamera");
    camera.At({-230, 45, 60}).Rot({16, 113, 0}).Inactive();
    camera.Add(Comp("Camera", {{"fieldOfView", 55}, {"depth", 1}, {"farClipPlane", 800}}));
    objects.push_back(camera.j);

    ordered_json keys = {
        {{"time", 0}, {"position", gen::Vec({-230, 45, 60})}, {"rotation", gen::Vec({16, 113, 0})}},
        {{"time", 1.8}, {"position", gen::Vec({-120, 30, 52})}, {"rotation", gen::Vec({24, 165, 0})}},
        {{"time", 3.3}, {"position", gen::Vec({-20, 20, 30})}, {"rotation", gen::Vec({22, 235, 0})}},
        {{"time", length},
         {"position", gen::Vec(kChaseViewPosition)},
         {"rotation", gen::Vec(kChaseViewRotation)}},
    };
    Obj cutscene("Cutscene");
    cutscene.Add(
        Comp("CutscenePlayer",
             {{"duration", length},
              {"transformTracks", {{{"target", "CutsceneCamera"}, {"keys", keys}}}},
              {"activationTracks",
               {{{"target", "CutsceneCamera"}, {"ranges", {{0, length}}}, {"afterPlay", "Inactive"}},
                {{"target", "Canvas/IntroOverlay"}, {"ranges", {{0, length}}}, {"afterPlay", "Inactive"}}}},
              {"onFinished", {Ui::Call(kGm, "ShowCutSceneInstruction")}}}));
    objects.push_back(cutscene.j);

    // The result screens look at the finish area, where a full pull comes to rest, from its far end.
    Obj result("ResultCamera");
    result.At({-175, 14, 28}).Rot({13, 110, 0}).Inactive();
    result.Add(Comp("Camera", {{"fieldOfView", 50}, {"depth", 2}, {"farClipPlane", 800}}));
    objects.push_back(result.j);

    Obj celebration("Celebration");
    celebration.At({-132, 3, 0}).Inactive();
    for (float z : {-6.0f, 0.0f, 6.0f}) {
        Obj burst("Confetti");
        burst.At({0, 0, z}).Rot({-90, 0, 0});
        burst.Add(Comp("ParticleSystem", {{"settings", "particles:effects/confetti"}}));
        celebration.Child(burst);
    }
    objects.push_back(celebration.j);
}

bool WriteStarMeterClips() {
    // The bar under the stars fills to the stars' share as they come in (1 s after the panel, then
    // one star a second).
    bool ok = true;
    const std::pair<const char*, double> fills[] = {
        {"empty", 0.0}, {"1", 1 / 3.0}, {"2", 2 / 3.0}, {"3", 1.0}};
    for (auto [name, fill] : fills) {
        ordered_json keys = {{0, 0}};
        if (fill > 0) keys = {{0, 0}, {1.0, 0}, {1.0 + 3 * fill, gen::Round(fill)}};
        ordered_json clip = {{"length", fill > 0 ? 1.0 + 3 * fill : 0.1},
                             {"curves",
                              {{{"path", "Fill"},
                                {"type", "Image"},
                                {"property", "fillAmount"},
                                {"keys", keys},
                                {"interpolation", "linear"}}}}};
        ok &= gen::WriteJson(gRoot, std::string("assets/anim/ui/starmeter_") + name + ".anim.json", clip);
    }
    return ok;
}

bool WriteConfetti() {
    ordered_json confetti = {{"duration", 2.0},
                             {"startLifetime", {1.6, 2.6}},
                             {"startSpeed", {10, 18}},
                             {"startSize", {0.45, 0.8}},
                             {"startColor", gen::Col({1.0f, 0.3f, 0.35f})},
                             {"startColor2", gen::Col({0.3f, 0.75f, 1.0f})},
                             {"endColor", gen::Col({1, 1, 0.6f, 0.0f})},
                             {"endSize", 0.7},
                             {"gravityModifier", 0.45},
                             {"drag", 0.6},
                             {"rateOverTime", 90},
                             {"burstCount", 60},
                             {"shapeAngle", 28},
                             {"shapeRadius", 0.5}};
    return gen::WriteJson(gRoot, "assets/effects/confetti.particles.json", confetti);
}

/// A self-contained stunt car (the `CarLogic` script instead of the vehicle controller) and a
/// variant of the test course that carries one on its launch lane, with its own aim marker.
bool WriteStuntCar() {
    Obj car("StuntCar");
    car.Tag("Player").Layer("PlayerVehicle");
    car.Add(Comp("Rigidbody", {{"mass", 1150}, {"drag", 0.05}, {"angularDrag", 0.05}}));
    car.Add(
        Comp("BoxCollider", {{"center", gen::Vec({0, 0.89f, 0})}, {"size", gen::Vec({1.68f, 1.06f, 3.8f})}}));
    car.Add(Comp("AudioSource", {{"playOnAwake", false}}));
    car.Add(Comp("CarLogic", {{"speed", 20000},
                              {"speedFactorFromJoystick", 80},
                              {"wheelFL", "WheelModels/FL"},
                              {"wheelFR", "WheelModels/FR"},
                              {"wheelRL", "WheelModels/RL"},
                              {"wheelRR", "WheelModels/RR"},
                              {"carDirection", "scene:StuntAim"},
                              {"shouldAim", true},
                              {"nextShotPnl", "scene:Canvas/NextShotPanel"},
                              {"failPopup", "scene:Canvas/FailPopup"},
                              {"hand", "scene:Canvas/Hud/JoystickHand"},
                              {"pausePopup", "scene:Canvas/PausePopup"},
                              {"buyShot", "scene:Canvas/BuyShotPanel"},
                              {"spartprefab", "prefab:effects/sparks"},
                              {"sparkpos", "SparkPos"},
                              {"myad", "#AudioSource"},
                              {"walltrigsound", "clip:sounds/crash_1"},
                              {"boost1", "BoostFlame0"},
                              {"boost2", "BoostFlame1"},
                              {"sling", "scene:Sling/Model"},
                              {"smokewheel1", "Smoke0"},
                              {"smokewheel2", "Smoke1"},
                              {"smokewheel3", "Smoke2"},
                              {"smokewheel4", "Smoke3"},
                              {"skippanel", "scene:Canvas/SkipPanel"}}));
    car.Child(Obj("SlingHolder"));  // child 0: hidden at the throw
    Obj body("Body");
    body.Add(Comp("MeshFilter", {{"mesh", "mesh:cars/hatchback/body"}}));
    body.Add(
        Comp("MeshRenderer",
             {{"materials",
               {"material:materials/cars/hatchback_paint", "material:materials/cars/hatchback_glass",
                "material:materials/cars/hatchback_headlight", "material:materials/cars/hatchback_taillight",
                "material:materials/cars/hatchback_trim"}}}));
    car.Child(body);
    Obj wheels("WheelModels");
    const float spots[][2] = {{-0.74f, 1.25f}, {0.74f, 1.25f}, {-0.74f, -1.2f}, {0.74f, -1.2f}};
    const char* names[] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        Obj w(names[i]);
        w.At({spots[i][0], 0.32f, spots[i][1]});
        Obj tyre("Tyre");
        tyre.Rot({0, 0, 90});
        Shape(tyre, "mesh:primitive/cylinder?radius=0.32&height=0.24&segments=22",
              "material:materials/cars/tyre");
        w.Child(tyre);
        wheels.Child(w);
        Obj smoke("Smoke" + std::to_string(i));
        smoke.At({spots[i][0], 0.1f, spots[i][1]}).Inactive();
        smoke.Add(Comp("ParticleSystem", {{"settings", "particles:effects/wheel_dust"}}));
        car.Child(smoke);
    }
    car.Child(wheels);
    for (int i = 0; i < 2; ++i) {
        Obj flame("BoostFlame" + std::to_string(i));
        flame.At({i ? -0.387f : 0.387f, 0.45f, -2.05f}).Rot({0, 180, 0}).Inactive();
        flame.Add(Comp("ParticleSystem", {{"settings", "particles:effects/boost_flame"}}));
        car.Child(flame);
    }
    car.Child(Obj("SparkPos").At({0, 0.8f, 2.0f}));
    // The stunt car's own camera rig: it puts itself 20 behind and 6 above the car, pitched down 22
    // degrees, and from the throw on draws a new sideways offset every 5 s. Its camera sits below
    // the chase camera (a lower depth), so in the gameplay scene the chase view still shows.
    Obj rig("FollowRig");
    rig.Add(Comp("CameraFollow", {{"offsetXrange", 3}, {"nextShot", "scene:Canvas/NextShotPanel"}}));
    rig.Add(Comp("Camera", {{"fieldOfView", 55}, {"depth", -1}, {"farClipPlane", 800}}));
    car.Child(rig);
    ordered_json course = {
        {"prefab", "courses/testcourse"},
        {"overrides",
         {{"name", "StuntCourse"},
          {"addChildren",
           {{{"prefab", "cars/stuntcar"},
             {"overrides",
              {{"transform",
                {{"position", gen::Vec({-12, 0.02f, 0})}, {"rotation", gen::Vec({0, -90, 0})}}}}}},
            Obj("StuntAim").At({-300, 0, 0}).j}}}}};
    return gen::WriteJson(gRoot, "scenes/prefabs/cars/stuntcar.prefab.json", car.j) &&
           gen::WriteJson(gRoot, "scenes/prefabs/courses/testcourse_stunt.prefab.json", course);
}

bool WriteLoopContent() {
    return WriteStarMeterClips() && WriteWheelBurstClip() && WriteConfetti() && WriteStuntCar();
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
              WriteCourse() && WriteScene() && WriteLoopContent();
    if (ok)
        std::printf("mainscene, test course, sling, effects, skies and settings written under %s\n",
                    gRoot.c_str());
    return ok ? 0 : 1;
}
