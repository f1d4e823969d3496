// The jungle (mode 0): wooden ramps and bridges over a river, rock walls, huts and trees.
#include <cmath>

#include "tools/courses/Art.h"
#include "tools/courses/Pieces.h"

namespace courses {
namespace {

using sling::Color;

std::string M(const char* name) {
    return gen::Mat(std::string("courses/jungle/") + name);
}

const Style& Jungle() {
    static const Style s{
        .lane = M("dirt"),
        .ramp = M("planks"),
        .deck = M("planks"),
        .finish = gen::Mat("course/finish"),
        .rail = M("log"),
        .pillar = M("log"),
        .ground = M("grass"),
        .obstacle = gen::Mat("course/obstacle"),
        .bricks = M("stone"),
        .building = M("hut"),
        .boat = M("canoe"),
        .fragment = M("crate"),
        .target = M("totem"),
        .banner = M("log"),
    };
    return s;
}

bool WriteAssets(const std::string& root) {
    namespace a = art;
    const std::string tex = "textures/courses/jungle/";
    bool ok = true;
    // Planks: boards along u with dark seams and a wood grain.
    ok &= a::Texture(root, tex + "planks", 128, [](int x, int y) {
        int board = y / 16;
        float grain = a::ValueNoise(x / 24.0f, y / 3.0f + board * 7, 6, board);
        float seam = (y % 16 == 0 || (x + board * 37) % 128 == 0) ? 0.55f : 1.0f;
        float v = (0.78f + 0.22f * grain) * seam;
        return Color{0.62f * v, 0.42f * v, 0.24f * v, 1};
    });
    ok &= a::Texture(root, tex + "dirt", 128, [](int x, int y) {
        float n = a::ValueNoise(x / 8.0f, y / 8.0f, 16, 1) * 0.6f + a::Hash(x, y, 2) * 0.4f;
        float v = 0.8f + 0.25f * n;
        return Color{0.55f * v, 0.40f * v, 0.26f * v, 1};
    });
    ok &= a::Texture(root, tex + "grass", 128, [](int x, int y) {
        float n = a::ValueNoise(x / 16.0f, y / 16.0f, 8, 3) * 0.7f + a::Hash(x, y, 4) * 0.3f;
        return Color{0.20f + 0.10f * n, 0.42f + 0.18f * n, 0.16f + 0.06f * n, 1};
    });
    ok &= a::Texture(root, tex + "stone", 128, [](int x, int y) {
        int row = y / 32, bx = (x + (row % 2) * 32) / 64;
        bool mortar = y % 32 < 2 || (x + (row % 2) * 32) % 64 < 2;
        float n = a::ValueNoise(x / 10.0f, y / 10.0f, 13, 5 + bx);
        float v = mortar ? 0.45f : 0.7f + 0.25f * n;
        return Color{0.55f * v, 0.55f * v, 0.5f * v, 1};
    });
    ok &= a::Texture(root, tex + "water", 128, [](int x, int y) {
        float n = a::ValueNoise(x / 12.0f, y / 6.0f, 11, 6);
        return Color{0.12f + 0.08f * n, 0.38f + 0.12f * n, 0.42f + 0.1f * n, 1};
    });
    const std::string mat = "courses/jungle/";
    ok &= a::Material(root, mat + "planks", a::Textured({1, 1, 1}, tex + "planks", 0.5f, 0.2f));
    ok &= a::Material(root, mat + "dirt", a::Textured({1, 1, 1}, tex + "dirt", 0.25f, 0.05f));
    ok &= a::Material(root, mat + "grass", a::Textured({1, 1, 1}, tex + "grass", 1.0f, 0.05f));
    ok &= a::Material(root, mat + "stone", a::Textured({1, 1, 1}, tex + "stone", 0.5f, 0.1f));
    ok &= a::Material(root, mat + "water", a::Textured({1, 1, 1}, tex + "water", 0.5f, 0.7f));
    ok &= a::Material(root, mat + "log", gen::Material({0.40f, 0.26f, 0.14f}, 0.1f));
    ok &= a::Material(root, mat + "leaf", gen::Material({0.16f, 0.46f, 0.18f}, 0.1f));
    ok &= a::Material(root, mat + "leaf2", gen::Material({0.28f, 0.56f, 0.16f}, 0.1f));
    ok &= a::Material(root, mat + "hut", a::Textured({0.95f, 0.85f, 0.7f}, tex + "planks", 0.5f, 0.1f));
    ok &= a::Material(root, mat + "thatch", gen::Material({0.78f, 0.64f, 0.32f}, 0.05f));
    ok &= a::Material(root, mat + "canoe", gen::Material({0.55f, 0.30f, 0.14f}, 0.3f));
    ok &= a::Material(root, mat + "crate", a::Textured({1.0f, 0.9f, 0.75f}, tex + "planks", 1.0f, 0.15f));
    ok &= a::Material(root, mat + "totem",
                      gen::Material({0.85f, 0.25f, 0.2f}, 0.3f, 0.0f, {0.25f, 0.05f, 0.02f}));
    ok &= a::Material(root, mat + "rock", a::Textured({0.8f, 0.78f, 0.72f}, tex + "stone", 0.25f, 0.1f));
    return ok;
}

const RegisterWorld kWorld(0, &WriteAssets);

// ---- Jungle scenery --------------------------------------------------------------------------------

/// A tree: a trunk and two crowns of leaves.
Obj Tree(const std::string& name, Vector3 at, float height = 6.0f) {
    Obj t(name);
    t.At(at);
    t.Child(Decor("Trunk", {0, height / 2, 0}, Cylinder(0.35f, height, 10), M("log")));
    t.Child(Decor("Crown", {0, height + 0.8f, 0}, Sphere(2.2f), M("leaf")));
    t.Child(Decor("Crown2", {0.9f, height - 0.4f, 0.6f}, Sphere(1.5f), M("leaf2")));
    return t;
}

/// A row of trees along x at a side distance, a little irregular.
Obj TreeRow(const std::string& name, float x0, float x1, float z, float groundTop, int seed) {
    Obj row(name);
    int i = 0;
    for (float x = x0; x > x1; x -= 11.0f, ++i) {
        float jitter = art::Hash(i, seed) * 5.0f - 2.5f;
        float h = 5.0f + art::Hash(i, seed + 1) * 4.0f;
        row.Child(Tree("Tree", {x + jitter, groundTop, z + art::Hash(i, seed + 2) * 6.0f - 3.0f}, h));
    }
    return row;
}

/// A hut on stilts: walls, a thatched roof.
Obj Hut(const std::string& name, Vector3 at) {
    Obj h(name);
    h.At(at);
    h.Child(Decor("Walls", {0, 1.6f, 0}, Box({4, 3.2f, 4}, 0.5f), M("hut")));
    h.Child(Decor("Roof", {0, 3.9f, 0}, Wedge({4.6f, 1.6f, 2.4f}), M("thatch"), {0, 0, 0}));
    h.Child(Decor("Roof2", {0, 3.9f, 0}, Wedge({4.6f, 1.6f, 2.4f}), M("thatch"), {0, 180, 0}));
    return h;
}

/// The river under a gap: a water plane.
Obj River(float x0, float x1, float top) {
    return Decor("River", {(x0 + x1) / 2, top, 0}, Plane(std::fabs(x0 - x1), 400, 0.05f), M("water"));
}

// ---- Levels ----------------------------------------------------------------------------------------

/// Level 1: the first jump. A kicker at the end of the lane throws the car over the river onto a
/// plank deck; any strong straight pull makes it.
Level Level0() {
    const Style& s = Jungle();
    Level l;
    l.title = "River Jump";
    l.pieces = "kicker, river gap, plank deck";
    l.info = "Pull the car back and let go: jump the river and land on the finish deck.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    const float groundTop = -8.0f;
    c.Child(LaunchLane(s, -70.0f));
    c.Child(Ramp(s, "Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -104.0f, 3.5f, 16.0f, 22.0f));
    c.Child(Deck(s, "Deck", -104.0f, -200.0f, 18.0f, 2.0f));
    c.Child(Finish(s, -108.0f, -190.0f, 18.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -200.0f, 18.0f, 2.0f));
    c.Child(Pillars(s, "LanePillars", 16.0f, -70.0f, 0.0f, groundTop, 4.0f));
    c.Child(Pillars(s, "DeckPillars", -104.0f, -200.0f, 2.0f, groundTop, 6.0f));
    c.Child(CoinLine("LaneCoins", {-24, 0.9f, 0}, {-48, 0.9f, 0}, 3));
    c.Child(CoinLine("JumpCoins", {-87, 6.0f, 0}, {-103, 7.0f, 0}, 3));
    c.Child(River(-60.0f, -130.0f, groundTop + 0.05f));
    c.Child(Ground(s, 16.0f, -200.0f, 150.0f, groundTop));
    c.Child(OutOfBounds(16.0f, -200.0f, 60.0f, groundTop + 5.0f));
    c.Child(TreeRow("TreesL", 10.0f, -200.0f, -20.0f, groundTop, 1));
    c.Child(TreeRow("TreesR", 4.0f, -200.0f, 22.0f, groundTop, 2));
    c.Child(Hut("Hut", {-150.0f, groundTop, 26.0f}));
    return l;
}

const Register k0(0, 0, &Level0);

}  // namespace
}  // namespace courses
