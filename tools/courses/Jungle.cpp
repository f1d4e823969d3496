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
    // Bark: dark vertical furrows over a brown grain.
    ok &= a::Texture(root, tex + "bark", 128, [](int x, int y) {
        float furrow = a::ValueNoise(x / 6.0f, y / 40.0f, 21, 7);
        float n = a::Hash(x, y, 8) * 0.15f;
        float v = 0.55f + 0.45f * furrow * furrow + n;
        return Color{0.42f * v, 0.29f * v, 0.17f * v, 1};
    });
    // Leaves: mottled greens with lighter flecks where the sun catches them.
    ok &= a::Texture(root, tex + "leaves", 128, [](int x, int y) {
        float n = a::ValueNoise(x / 7.0f, y / 7.0f, 18, 9);
        float fleck = a::Hash(x / 3, y / 3, 10) > 0.86f ? 0.25f : 0.0f;
        float v = 0.7f + 0.4f * n + fleck;
        return Color{0.15f * v, 0.45f * v, 0.14f * v, 1};
    });
    // Thatch: straw bundles hanging in rows.
    ok &= a::Texture(root, tex + "thatch", 128, [](int x, int y) {
        int row = y / 21;
        float straw = a::ValueNoise(x / 1.5f + row * 13, y / 30.0f, 85, 11);
        float edge = (y % 21) < 3 ? 0.7f : 1.0f;
        float v = (0.72f + 0.3f * straw) * edge;
        return Color{0.80f * v, 0.64f * v, 0.33f * v, 1};
    });
    // Rock: grey-brown, large cracks and lichen.
    ok &= a::Texture(root, tex + "rock", 128, [](int x, int y) {
        float big = a::ValueNoise(x / 20.0f, y / 20.0f, 6, 12);
        float small = a::ValueNoise(x / 5.0f, y / 5.0f, 25, 13);
        float crack = std::fabs(a::ValueNoise(x / 14.0f, y / 14.0f, 9, 14) - 0.5f) < 0.025f ? 0.55f : 1.0f;
        float lichen = big > 0.72f ? 1.0f : 0.0f;
        float v = (0.6f + 0.25f * big + 0.15f * small) * crack;
        return Color{(0.50f - 0.12f * lichen) * v, (0.48f + 0.05f * lichen) * v, (0.42f - 0.1f * lichen) * v,
                     1};
    });
    // A carved totem face band: red, ochre and black stripes with eyes.
    ok &= a::Texture(root, tex + "totem", 128, [](int x, int y) {
        int band = y / 32, yy = y % 32;
        bool eye = (yy > 8 && yy < 16) && ((x > 24 && x < 44) || (x > 84 && x < 104));
        bool mouth = yy > 21 && yy < 26 && x > 40 && x < 88;
        if (eye || mouth) return Color{0.08f, 0.06f, 0.05f, 1};
        if (yy < 3) return Color{0.12f, 0.08f, 0.05f, 1};
        float n = a::ValueNoise(x / 9.0f, y / 9.0f, 14, 15) * 0.2f + 0.8f;
        return band % 2 ? Color{0.82f * n, 0.24f * n, 0.16f * n, 1}
                        : Color{0.86f * n, 0.62f * n, 0.2f * n, 1};
    });
    const std::string mat = "courses/jungle/";
    ok &= a::Material(root, mat + "planks", a::Textured({1, 1, 1}, tex + "planks", 0.5f, 0.2f));
    ok &= a::Material(root, mat + "dirt", a::Textured({1, 1, 1}, tex + "dirt", 0.25f, 0.05f));
    ok &= a::Material(root, mat + "grass", a::Textured({1, 1, 1}, tex + "grass", 1.0f, 0.05f));
    ok &= a::Material(root, mat + "stone", a::Textured({1, 1, 1}, tex + "stone", 0.5f, 0.1f));
    ok &= a::Material(root, mat + "water", a::Textured({1, 1, 1}, tex + "water", 0.5f, 0.7f));
    ok &= a::Material(root, mat + "log", a::Textured({1, 1, 1}, tex + "bark", 1.0f, 0.1f));
    ok &= a::Material(root, mat + "leaf", a::Textured({1, 1, 1}, tex + "leaves", 0.5f, 0.1f));
    ok &= a::Material(root, mat + "leaf2", a::Textured({1.3f, 1.25f, 0.8f}, tex + "leaves", 0.7f, 0.1f));
    ok &= a::Material(root, mat + "hut", a::Textured({0.95f, 0.85f, 0.7f}, tex + "planks", 0.5f, 0.1f));
    ok &= a::Material(root, mat + "thatch", a::Textured({1, 1, 1}, tex + "thatch", 0.5f, 0.05f));
    ok &= a::Material(root, mat + "canoe", a::Textured({0.95f, 0.6f, 0.4f}, tex + "planks", 0.5f, 0.3f));
    ok &= a::Material(root, mat + "crate", a::Textured({1.0f, 0.9f, 0.75f}, tex + "planks", 1.0f, 0.15f));
    ok &= a::Material(root, mat + "totem", a::Textured({1, 1, 1}, tex + "totem", 0.5f, 0.3f));
    ok &= a::Material(root, mat + "rock", a::Textured({1, 1, 1}, tex + "rock", 1.0f, 0.1f));
    ok &= a::Material(root, mat + "flower",
                      gen::Material({0.95f, 0.3f, 0.55f}, 0.2f, 0.0f, {0.2f, 0.03f, 0.08f}));
    return ok;
}

const RegisterWorld kWorld(0, &WriteAssets);

// ---- Jungle scenery --------------------------------------------------------------------------------

constexpr float kGroundTop = -8.0f;  ///< the river banks and the river under every course

/// A tree: a trunk and a few crowns of leaves; the tallest stand well above the decks.
Obj Tree(const std::string& name, Vector3 at, float height, int seed) {
    Obj t(name);
    t.At(at);
    t.Child(Decor("Trunk", {0, height / 2, 0}, Cylinder(0.45f + height * 0.02f, height, 10), M("log")));
    float r = 2.4f + art::Hash(seed, 3) * 1.4f;
    t.Child(Decor("Crown", {0, height + r * 0.5f, 0}, Sphere(r), M("leaf")));
    t.Child(Decor("Crown2", {r * 0.6f, height - 0.3f, r * 0.4f}, Sphere(r * 0.7f), M("leaf2")));
    t.Child(Decor("Crown3", {-r * 0.5f, height - 0.8f, -r * 0.3f}, Sphere(r * 0.6f), M("leaf")));
    return t;
}

/// A palm-like fern bush on the ground.
Obj Bush(const std::string& name, Vector3 at, float size) {
    Obj b(name);
    b.At(at);
    b.Child(Decor("Leaves", {0, size * 0.4f, 0}, Sphere(size, 10, 6), M("leaf2")));
    b.Child(Decor("Bloom", {size * 0.5f, size * 0.9f, size * 0.3f}, Sphere(size * 0.18f, 8, 5), M("flower")));
    return b;
}

/// A row of trees along x at a side distance, a little irregular, with bushes between them.
Obj TreeRow(const std::string& name, float x0, float x1, float z, int seed) {
    Obj row(name);
    int i = 0;
    for (float x = x0; x > x1; x -= 10.0f, ++i) {
        float jitter = art::Hash(i, seed) * 5.0f - 2.5f;
        float h = 9.0f + art::Hash(i, seed + 1) * 9.0f;
        float dz = art::Hash(i, seed + 2) * 8.0f - 4.0f;
        row.Child(Tree("Tree", {x + jitter, kGroundTop, z + dz}, h, seed * 31 + i));
        if (i % 2 == 0)
            row.Child(Bush("Bush", {x - 5.0f, kGroundTop, z - dz * 0.5f - (z > 0 ? 4.0f : -4.0f)},
                           1.2f + art::Hash(i, seed + 3)));
    }
    return row;
}

/// A hut on stilts: poles, a plank floor, walls and a thatched roof.
Obj Hut(const std::string& name, Vector3 at, float stilts = 3.0f, float turn = 0.0f) {
    Obj h(name);
    h.At(at).Rot({0, turn, 0});
    for (float px : {-1.7f, 1.7f})
        for (float pz : {-1.7f, 1.7f})
            h.Child(Decor("Stilt", {px, stilts / 2, pz}, Cylinder(0.2f, stilts, 8), M("log")));
    h.Child(Decor("Floor", {0, stilts + 0.15f, 0}, Box({4.8f, 0.3f, 4.8f}, 0.5f), M("planks")));
    h.Child(Decor("Walls", {0, stilts + 1.6f, 0}, Box({4, 2.9f, 4}, 0.5f), M("hut")));
    h.Child(Decor("Door", {2.02f, stilts + 1.2f, 0}, Box({0.05f, 1.9f, 1.1f}), M("log")));
    h.Child(Decor("Roof", {0, stilts + 3.85f, 0}, Wedge({4.8f, 1.8f, 2.6f}), M("thatch"), {0, 0, 0}));
    h.Child(Decor("Roof2", {0, stilts + 3.85f, 0}, Wedge({4.8f, 1.8f, 2.6f}), M("thatch"), {0, 180, 0}));
    return h;
}

/// A rock wall along one side: big rough boulders from x0 to x1.
Obj RockWall(const std::string& name, float x0, float x1, float z, float height, int seed) {
    Obj wall(name);
    int i = 0;
    for (float x = x0; x > x1; x -= 14.0f, ++i) {
        float h = height * (0.7f + 0.5f * art::Hash(i, seed));
        float w = 12.0f + art::Hash(i, seed + 1) * 8.0f;
        float d = 8.0f + art::Hash(i, seed + 2) * 6.0f;
        wall.Child(Decor("Boulder", {x, kGroundTop + h / 2 - 1.0f, z + (art::Hash(i, seed + 3) - 0.5f) * 4},
                         Bevel({w, h, d}, 1.5f, 0.1f), M("rock"), {0, art::Hash(i, seed + 4) * 30 - 15, 0}));
    }
    return wall;
}

/// The river under the gaps: a water plane running across the course.
Obj River(float x0, float x1) {
    return Decor("River", {(x0 + x1) / 2, kGroundTop + 0.05f, 0}, Plane(std::fabs(x0 - x1), 400, 0.05f),
                 M("water"));
}

/// What every course stands in: the ground and the river, the "Outof" box around and under it,
/// trees on both banks, rock walls further out and a hut or two.
void Surroundings(Obj& c, float far, float riverNear, float riverFar, int seed,
                  float floorTop = kGroundTop + 5.0f) {
    const Style& s = Jungle();
    c.Child(River(riverNear, riverFar));
    c.Child(Ground(s, 16.0f, far, 150.0f, kGroundTop));
    c.Child(OutOfBounds(16.0f, far, 60.0f, floorTop));
    c.Child(TreeRow("TreesL", 10.0f, far - 20.0f, -24.0f - (seed % 3) * 2.0f, seed));
    c.Child(TreeRow("TreesR", 5.0f, far - 20.0f, 25.0f + (seed % 2) * 3.0f, seed + 50));
    c.Child(RockWall("RocksL", -20.0f - (seed % 4) * 5.0f, far - 30.0f, -44.0f, 16.0f, seed + 7));
    c.Child(RockWall("RocksR", -30.0f - (seed % 3) * 6.0f, far - 30.0f, 46.0f, 20.0f, seed + 9));
    c.Child(Hut("Hut", {riverFar - 30.0f - (seed % 5) * 6.0f, kGroundTop, 30.0f}, 3.0f, 15.0f * (seed % 4)));
    c.Child(Hut("Hut2", {-30.0f - (seed % 7) * 4.0f, kGroundTop, -31.0f}, 2.5f, 90.0f));
}

// ---- Jungle course pieces --------------------------------------------------------------------------

/// A plank kicker with log posts under its high end.
Obj Kicker(const std::string& name, float x0, float x1, float width, float h0, float h1, float z = 0.0f) {
    const Style& s = Jungle();
    Obj k(name);
    k.Child(Ramp(s, "Ramp", x0, x1, width, h0, h1, z));
    float top = std::max(h0, h1);
    float post = top - kGroundTop;
    for (float side : {1.0f, -1.0f})
        k.Child(Decor("Post", {x1 + 0.6f, kGroundTop + post / 2 - 0.4f, z + side * (width / 2 - 0.5f)},
                      Cylinder(0.35f, post, 8), M("log")));
    return k;
}

/// A plank bridge deck standing on log pillars from the river bed.
Obj Bridge(const std::string& name, float x0, float x1, float width, float top, float z = 0.0f) {
    const Style& s = Jungle();
    Obj b(name);
    b.Child(Deck(s, "Deck", x0, x1, width, top, z));
    b.Child(Pillars(s, "Pillars", x0, x1, top, kGroundTop, width / 2 - 1.0f, 16.0f, z));
    return b;
}

/// The finish on a bridge: the chequered area, then the end wall.
void FinishOn(Obj& c, float x0, float x1, float width, float top, float z = 0.0f, bool wall = true) {
    const Style& s = Jungle();
    c.Child(Finish(s, x0, x1, width, top, z));
    if (wall) c.Child(EndWall(s, "EndWall", x1 - 2.0f, width, top, z));
}

/// A carved totem pole: a crash obstacle.
Obj Totem(const std::string& name, Vector3 base, float height, float size = 1.6f) {
    const Style& s = Jungle();
    return Obstacle(s, name, {base.x, base.y + height / 2, base.z}, {size, height, size}, "Totem pole", 15,
                    M("totem"));
}

/// A boulder on the course: a crash obstacle.
Obj Boulder(const std::string& name, Vector3 centre, Vector3 size) {
    const Style& s = Jungle();
    return Obstacle(s, name, centre, size, "Boulder", 10, M("rock"));
}

/// A rock cliff across the far side of the river: a car that flies into it is out of the course at
/// once (an "Outof" volume over its face), so it never slides down onto the finish below it.
Obj Cliff(const std::string& name, float x, float width, float top) {
    Obj cliff(name);
    const float height = top - kGroundTop;
    cliff.Child(Decor("Rock", {x - 4.0f, kGroundTop + height / 2, 0},
                      Bevel({8.0f, height, width}, 1.2f, 0.1f), M("rock")));
    cliff.Child(gen::Volume("Face", "Outof", {x - 0.5f, kGroundTop + height / 2, 0}, {1.0f, height, width}));
    return cliff;
}

/// A log lying across the way: a crash obstacle.
Obj LogBarrier(const std::string& name, Vector3 centre, float length, float height = 1.6f) {
    const Style& s = Jungle();
    return Obstacle(s, name, centre, {height, height, length}, "Fallen log", 10, M("log"));
}

/// A destructible object hung right under the course root, standing on `base`.
Obj Smashable(const char* tag, const std::string& name, Vector3 base, Vector3 size,
              const std::string& mesh = "", const std::string& material = "", int piecesPerAxis = 3) {
    return Breakable(Jungle(), name, tag, {base.x, base.y + size.y / 2, base.z}, size, mesh, material,
                     piecesPerAxis);
}

/// A small stone shrine that breaks into bricks.
Obj Shrine(const std::string& name, Vector3 base, Vector3 size) {
    return Smashable("bricks", name, base, size);
}

/// A bamboo hut that breaks when the car flies into it.
Obj BreakHut(const std::string& name, Vector3 base, Vector3 size) {
    return Smashable("building", name, base, size);
}

/// A level's common start: its texts, its aim point, the launch lane on log pillars.
Level Start(const char* title, const char* pieces, const char* info, float aimX, float laneEnd = -70.0f,
            float laneWidth = 12.0f) {
    const Style& s = Jungle();
    Level l;
    l.title = title;
    l.pieces = pieces;
    l.info = info;
    l.aim = {aimX, 0.02f, 0};
    l.course.Child(LaunchLane(s, laneEnd, laneWidth));
    l.course.Child(Pillars(s, "LanePillars", 16.0f, laneEnd, 0.0f, kGroundTop, 4.0f));
    return l;
}

// ---- Levels ----------------------------------------------------------------------------------------

/// The first jump. A kicker at the end of the lane throws the car over the river onto a
/// plank deck; any strong straight pull makes it.
Level RiverJump() {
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
    c.Child(AirZone("AirZone", -82.0f, -96.0f, 3.5f, 16.0f, 22.0f));
    c.Child(Deck(s, "Deck", -96.0f, -200.0f, 18.0f, 2.0f));
    c.Child(Finish(s, -99.0f, -190.0f, 18.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -200.0f, 18.0f, 2.0f));
    c.Child(Pillars(s, "LanePillars", 16.0f, -70.0f, 0.0f, groundTop, 4.0f));
    c.Child(Pillars(s, "DeckPillars", -96.0f, -200.0f, 2.0f, groundTop, 6.0f));
    c.Child(CoinLine("LaneCoins", {-24, 0.9f, 0}, {-48, 0.9f, 0}, 3));
    c.Child(CoinLine("JumpCoins", {-85, 5.5f, 0}, {-95, 6.0f, 0}, 3));
    Surroundings(c, -200.0f, -60.0f, -130.0f, 1);
    return l;
}

/// A steeper kicker up onto a high bridge with a hut on it.
Level HutLanding() {
    Level l =
        Start("Hut Landing", "steep kicker, high bridge, hut, crate stack",
              "Fly up onto the high bridge. The hut and crates at its end break when hit.", -40.0f, -66.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -66.0f, -79.0f, 12.0f, 0.0f, 4.5f));
    c.Child(AirZone("AirZone", -79.0f, -110.0f, 3.0f, 16.0f, 24.0f));
    c.Child(Bridge("Bridge", -110.0f, -205.0f, 13.0f, 4.0f));
    FinishOn(c, -113.0f, -196.0f, 13.0f, 4.0f);
    c.Child(BreakHut("HutOnBridge", {-188, 4.0f, -3.5f}, {3.0f, 3.0f, 3.0f}));
    c.Child(FragmentStack(Jungle(), "Crates", {-192, 4.0f, 3.0f}, 3, 2, 1.2f));
    c.Child(CoinLine("JumpCoins", {-86, 7.5f, 0}, {-104, 8.0f, 0}, 4));
    Surroundings(c, -205.0f, -58.0f, -135.0f, 3);
    return l;
}

/// A longer jump onto a narrower bridge; wide aims fall off its side.
Level LogBridge() {
    Level l =
        Start("Log Bridge", "kicker, wide river, narrow log bridge, stone shrine",
              "Pull hard and keep it straight: clear the wide river and land on the log bridge.", -30.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -112.0f, 2.0f, 16.0f, 24.0f));
    c.Child(Bridge("Bridge", -112.0f, -200.0f, 13.0f, 2.0f));
    FinishOn(c, -115.0f, -192.0f, 13.0f, 2.0f);
    c.Child(Shrine("Shrine", {-186, 2.0f, 4.5f}, {2.0f, 2.5f, 2.0f}));
    c.Child(CoinLine("LaneCoins", {-20, 0.9f, 0}, {-50, 0.9f, 0}, 4));
    c.Child(CoinLine("JumpCoins", {-88, 6.0f, 0}, {-108, 6.5f, 0}, 4));
    Surroundings(c, -200.0f, -60.0f, -135.0f, 2);
    return l;
}

/// Two jumps; the car lands on the first bridge and drives on over a second kicker.
Level TwinRivers() {
    Level l = Start("Twin Rivers", "two kickers, two gaps, two bridges",
                    "Land on the first bridge and drive on over the second kicker to the finish.", -45.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -80.0f, 12.0f, 0.0f, 3.0f));
    c.Child(AirZone("AirZone1", -80.0f, -98.0f, 1.0f, 16.0f, 24.0f));
    c.Child(Bridge("Bridge1", -98.0f, -156.0f, 16.0f, 1.0f));
    c.Child(Kicker("Kicker2", -150.0f, -160.0f, 16.0f, 1.0f, 3.0f));
    c.Child(AirZone("AirZone2", -160.0f, -172.0f, 1.0f, 16.0f, 24.0f));
    c.Child(Bridge("Bridge2", -172.0f, -240.0f, 16.0f, 1.5f));
    FinishOn(c, -175.0f, -232.0f, 16.0f, 1.5f);
    c.Child(CoinLine("BridgeCoins", {-110, 1.9f, 0}, {-132, 1.9f, 0}, 4));
    c.Child(CoinLine("JumpCoins", {-162, 5.0f, 0}, {-170, 5.0f, 0}, 2));
    c.Child(Shrine("Shrine", {-225, 2.0f, -4.0f}, {2.0f, 2.0f, 2.0f}));
    Surroundings(c, -240.0f, -62.0f, -185.0f, 4);
    return l;
}

/// Two rock pillars stand in the river beside the flight line; only a straight flight
/// passes between them.
Level RockGate() {
    Level l = Start("Rock Gate", "kicker, rock pillars in the river, bridge",
                    "Fly straight through the rock gate: the pillars crash a car that drifts.", -30.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -112.0f, 2.0f, 16.0f, 24.0f));
    for (float side : {1.0f, -1.0f})
        c.Child(Boulder(side > 0 ? "GateR" : "GateL", {-98.0f, 2.0f, side * 7.2f}, {5.0f, 20.0f, 5.0f}));
    c.Child(Bridge("Bridge", -112.0f, -200.0f, 18.0f, 2.0f));
    FinishOn(c, -115.0f, -192.0f, 18.0f, 2.0f);
    c.Child(CoinLine("GateCoins", {-92, 6.0f, 0}, {-104, 6.0f, 0}, 3));
    c.Child(Shrine("Shrine", {-180, 2.0f, 6.0f}, {2.0f, 3.0f, 2.0f}));
    Surroundings(c, -200.0f, -60.0f, -135.0f, 5);
    return l;
}

/// A totem pole stands in the river right on the centre line: a straight shot crashes on
/// it; aim to either side.
Level TotemPole() {
    Level l =
        Start("Totem Pole", "kicker, totem pole on the centre line, wide bridge",
              "A totem stands in the river ahead: aim left or right of it, land on the bridge.", -45.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 14.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -114.0f, 2.0f, 16.0f, 30.0f));
    c.Child(Totem("Totem", {-97.0f, kGroundTop, 0.0f}, 22.0f, 2.8f));
    c.Child(Bridge("Bridge", -114.0f, -200.0f, 13.0f, 2.0f));
    FinishOn(c, -117.0f, -192.0f, 13.0f, 2.0f);
    c.Child(CoinLine("LeftCoins", {-90, 6.0f, -4.5f}, {-108, 6.0f, -6.0f}, 3));
    c.Child(CoinLine("RightCoins", {-90, 6.0f, 4.5f}, {-108, 6.0f, 6.0f}, 3));
    Surroundings(c, -200.0f, -60.0f, -135.0f, 6);
    return l;
}

/// A totem on the lane and a short plank pontoon with the river beyond it: a full pull flies over it.
Level ShortPlank() {
    Level l = Start("Short Plank", "totem on the lane, kicker, short pontoon, open river beyond, rock wall",
                    "Steer past the totem on the lane. The pontoon is short: a full pull flies over it into "
                    "the river.",
                    -300.0f);
    Obj& c = l.course;
    c.Child(Totem("LaneTotem", {-40.0f, 0.0f, 0.0f}, 3.0f, 1.4f));
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -112.0f, 2.0f, 16.0f, 24.0f));
    c.Child(Bridge("Pontoon", -112.0f, -140.0f, 12.0f, 2.0f));
    FinishOn(c, -113.0f, -139.0f, 12.0f, 2.0f, 0.0f, false);
    c.Child(AirZone("OverAir", -140.0f, -170.0f, -2.0f, 20.0f, 24.0f));
    c.Child(Cliff("FarRock", -175.0f, 24.0f, 10.0f));
    c.Child(CoinLine("JumpCoins", {-88, 6.5f, 0}, {-108, 7.0f, 0}, 3));
    Surroundings(c, -185.0f, -60.0f, -185.0f, 7);
    return l;
}

/// A boulder on the lane and a short pontoon far out in the river with a canoe moored on it.
Level CanoeLanding() {
    Level l =
        Start("Canoe Landing", "boulder on the lane, kicker, long river gap, short pontoon, canoe, rock wall",
              "Steer past the boulder, then land on the pontoon or hit its canoe. Too much power flies "
              "over both.",
              -300.0f);
    Obj& c = l.course;
    c.Child(Boulder("LaneRock", {-42.0f, 1.2f, 0.0f}, {2.0f, 2.4f, 1.8f}));
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -112.0f, 2.0f, 18.0f, 24.0f));
    c.Child(Bridge("Pontoon", -112.0f, -144.0f, 12.0f, 2.0f));
    FinishOn(c, -113.0f, -143.0f, 12.0f, 2.0f, 0.0f, false);
    c.Child(Smashable("boat", "Canoe", {-140.0f, 2.0f, 4.5f}, {4.0f, 0.9f, 1.4f},
                      Bevel({4.0f, 0.9f, 1.4f}, 0.3f)));
    c.Child(Cliff("FarRock", -172.0f, 30.0f, 12.0f));
    c.Child(CoinLine("JumpCoins", {-92, 8.0f, 0}, {-112, 8.5f, 0}, 4));
    Surroundings(c, -180.0f, -60.0f, -180.0f, 8);
    return l;
}

/// A fallen log lies in the middle of the lane; aim past either end of it and measure the pull: the
/// clearing ends over the river.
Level FallenLog() {
    Level l =
        Start("Fallen Log", "fallen log on the lane, wide kicker, short clearing deck, open river beyond",
              "A fallen log blocks the middle of the lane: aim to one side of it, and pull just enough "
              "to stop on the clearing.",
              -300.0f);
    Obj& c = l.course;
    c.Child(Lane(Jungle(), "LaneWide", -20.0f, -70.0f, 16.0f, 0.0f));
    c.Child(LogBarrier("Log", {-62.0f, 0.8f, 0.0f}, 2.0f));
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 18.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -112.0f, 2.0f, 18.0f, 44.0f));
    c.Child(Bridge("Clearing", -112.0f, -142.0f, 20.0f, 2.0f));
    FinishOn(c, -113.0f, -141.0f, 20.0f, 2.0f, 0.0f, false);
    c.Child(AirZone("OverAir", -142.0f, -170.0f, -2.0f, 20.0f, 30.0f));
    c.Child(Cliff("FarRock", -176.0f, 40.0f, 11.0f));
    c.Child(CoinLine("LeftCoins", {-40, 0.9f, -2.5f}, {-60, 0.9f, -4.5f}, 3));
    c.Child(CoinLine("RightCoins", {-40, 0.9f, 2.5f}, {-60, 0.9f, 4.5f}, 3));
    c.Child(Shrine("Shrine", {-138, 2.0f, -7.0f}, {2.0f, 3.0f, 2.0f}));
    Surroundings(c, -185.0f, -60.0f, -185.0f, 9);
    return l;
}

/// The lane ends at a cliff; the car drops onto a deck in the river below, and a rock wall
/// stands beyond it.
Level CliffDrop() {
    Level l = Start("Cliff Drop", "cliff edge, totem below the edge, low deck, rock wall beyond",
                    "Drive off the cliff past the totem below its edge and drop onto the low deck, short of "
                    "the rock wall.",
                    -300.0f);
    Obj& c = l.course;
    c.Child(Totem("Totem", {-75.0f, kGroundTop, 0.0f}, 11.0f, 3.8f));
    c.Child(AirZone("AirZone", -70.0f, -100.0f, -4.0f, 16.0f, 30.0f));
    c.Child(Bridge("LowDeck", -100.0f, -113.0f, 12.0f, -4.0f));
    FinishOn(c, -101.0f, -112.0f, 12.0f, -4.0f, 0.0f, false);
    c.Child(Cliff("Wall", -115.0f, 36.0f, 16.0f));
    c.Child(CoinLine("DropCoins", {-80, -1.0f, 4.0f}, {-100, -3.0f, 6.0f}, 4));
    Surroundings(c, -160.0f, -65.0f, -160.0f, 10, kGroundTop + 1.0f);
    return l;
}

/// A high kicker and two totems standing in the river before a short bridge, one on the centre line
/// and one to the left.
Level TotemPair() {
    Level l = Start("Totem Pair", "high kicker, two totem poles, short bridge, open river beyond",
                    "Two totems guard the bridge: fly through a gap beside the middle one, and pull just "
                    "enough to stop on it.",
                    -300.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -84.0f, 14.0f, 0.0f, 4.5f));
    c.Child(AirZone("AirZone", -84.0f, -122.0f, 2.0f, 18.0f, 30.0f));
    c.Child(Totem("TotemMid", {-108.0f, kGroundTop, 0.0f}, 26.0f, 1.4f));
    c.Child(Totem("TotemLeft", {-108.0f, kGroundTop, -4.5f}, 26.0f, 3.6f));
    c.Child(Bridge("Bridge", -122.0f, -146.0f, 16.0f, 2.0f));
    FinishOn(c, -123.0f, -145.0f, 16.0f, 2.0f, 0.0f, false);
    c.Child(Cliff("FarRock", -165.0f, 30.0f, 14.0f));
    c.Child(CoinLine("GapCoins", {-100, 9.0f, 3.0f}, {-116, 9.0f, 3.0f}, 3));
    Surroundings(c, -175.0f, -60.0f, -175.0f, 11);
    return l;
}

/// A short, narrow rope bridge across the river off to one side; a hut stands on its end.
Level RopeBridge() {
    Level l = Start("Rope Bridge", "kicker, river gap, short narrow rope bridge off to the side, hut, cliff",
                    "The narrow rope bridge lies off to the left: shift the car onto its line and pull just "
                    "enough.",
                    -300.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -112.0f, 2.0f, 20.0f, 24.0f));
    c.Child(Bridge("RopeBridge", -112.0f, -138.0f, 8.0f, 2.0f, -5.5f));
    FinishOn(c, -113.0f, -137.0f, 8.0f, 2.0f, -5.5f, false);
    c.Child(BreakHut("BridgeHut", {-135.0f, 2.0f, -7.5f}, {2.4f, 2.6f, 2.4f}));
    c.Child(Cliff("Cliff", -156.0f, 30.0f, 15.0f));
    c.Child(CoinLine("JumpCoins", {-90, 8.0f, -2.0f}, {-108, 8.5f, -3.5f}, 4));
    Surroundings(c, -170.0f, -60.0f, -170.0f, 12);
    return l;
}

/// Side kickers: the middle of the lane ends at a boulder, a kicker stands at each side of it; the
/// short bridge ends over the river.
Level SideKicker() {
    Level l =
        Start("Side Kicker", "boulder on the lane's end, side kickers, short wide bridge, task totems",
              "A boulder blocks the lane: take a side kicker and stop on the short bridge. Hit the three "
              "totems for a bonus.",
              -25.0f, -20.0f);
    Obj& c = l.course;
    c.Child(Lane(Jungle(), "LaneWide", -20.0f, -72.0f, 20.0f, 0.0f));
    c.Child(Pillars(Jungle(), "WidePillars", -20.0f, -72.0f, 0.0f, kGroundTop, 7.0f));
    c.Child(Boulder("Block", {-70.0f, 1.5f, 0.0f}, {4.0f, 3.0f, 7.0f}));
    c.Child(Kicker("KickerR", -72.0f, -84.0f, 8.0f, 0.0f, 3.5f, -8.0f));
    c.Child(Kicker("KickerL", -72.0f, -84.0f, 8.0f, 0.0f, 3.5f, 8.0f));
    c.Child(AirZone("AirZone", -84.0f, -116.0f, 2.0f, 18.0f, 50.0f));
    c.Child(Bridge("Bridge", -116.0f, -142.0f, 40.0f, 2.0f));
    FinishOn(c, -117.0f, -141.0f, 40.0f, 2.0f, 0.0f, false);
    c.Child(Cliff("FarRock", -160.0f, 50.0f, 14.0f));
    Obj reward("Reward");
    reward.Child(CoinLine("BonusCoins", {-120, 3.0f, -12}, {-138, 3.0f, -12}, 5));
    c.Child(TaskGroup(Jungle(), "Totems", {{-124, 3.0f, -14}, {-132, 3.0f, 0}, {-140, 3.0f, 14}}, reward));
    Surroundings(c, -170.0f, -60.0f, -170.0f, 13);
    return l;
}

/// A totem on the lane, then a pontoon between two rock walls: steer past the totem and pull just
/// enough.
Level RockPocket() {
    Level l =
        Start("Rock Pocket", "totem on the lane, kicker, rock walls on both sides, short pontoon, far cliff",
              "Steer past the totem and land in the pocket between the rocks; too far and you hit the "
              "cliff.",
              -300.0f);
    Obj& c = l.course;
    c.Child(Totem("LaneTotem", {-38.0f, 0.0f, 0.0f}, 3.2f, 2.4f));
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -112.0f, 2.0f, 18.0f, 24.0f));
    for (float side : {1.0f, -1.0f})
        c.Child(
            Boulder(side > 0 ? "PocketR" : "PocketL", {-110.0f, 2.0f, side * 9.5f}, {10.0f, 20.0f, 6.0f}));
    c.Child(Bridge("Pontoon", -112.0f, -136.0f, 14.0f, 2.0f));
    FinishOn(c, -113.0f, -135.0f, 14.0f, 2.0f, 0.0f, false);
    c.Child(Cliff("Cliff", -152.0f, 30.0f, 15.0f));
    c.Child(FragmentStack(Jungle(), "Crates", {-134.0f, 2.0f, 5.0f}, 2, 2, 1.0f));
    c.Child(CoinLine("JumpCoins", {-90, 8.0f, 0}, {-108, 8.5f, 0}, 4));
    Surroundings(c, -165.0f, -60.0f, -165.0f, 14);
    return l;
}

/// A totem in the middle of the gap and a short pontoon beyond it: fly past the totem and measure
/// the pull.
Level TotemCrossing() {
    Level l = Start("Totem Crossing", "kicker, totem in the river, short pontoon, rock cliff",
                    "Fly past the totem and land on the short pontoon, short of the cliff.", -300.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 14.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -114.0f, 2.0f, 20.0f, 30.0f));
    c.Child(Totem("Totem", {-98.0f, kGroundTop, 0.0f}, 26.0f, 2.8f));
    c.Child(Bridge("Pontoon", -114.0f, -136.0f, 14.0f, 2.0f));
    FinishOn(c, -115.0f, -135.0f, 14.0f, 2.0f, 0.0f, false);
    c.Child(Cliff("Cliff", -152.0f, 36.0f, 17.0f));
    c.Child(CoinLine("LeftCoins", {-92, 8.0f, -3.0f}, {-106, 8.5f, -3.5f}, 3));
    c.Child(CoinLine("RightCoins", {-92, 8.0f, 3.0f}, {-106, 8.5f, 3.5f}, 3));
    Surroundings(c, -165.0f, -60.0f, -165.0f, 15);
    return l;
}

/// The pontoon lies to the left of the line: shift the car left to land on it.
Level SidePontoon() {
    Level l = Start("Side Pontoon", "kicker, short pontoon off to the side, canoe, cliff",
                    "The pontoon lies to the left: shift the car far left and pull gently. The canoe counts "
                    "too.",
                    -300.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 14.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -114.0f, 2.0f, 20.0f, 40.0f));
    c.Child(Bridge("Pontoon", -114.0f, -136.0f, 6.5f, 2.0f, -5.4f));
    FinishOn(c, -115.0f, -135.0f, 6.5f, 2.0f, -5.4f, false);
    c.Child(Smashable("boat", "Canoe", {-133.0f, 2.0f, -7.6f}, {4.0f, 0.9f, 1.4f},
                      Bevel({4.0f, 0.9f, 1.4f}, 0.3f)));
    c.Child(Cliff("Cliff", -152.0f, 40.0f, 17.0f));
    c.Child(CoinLine("JumpCoins", {-92, 8.5f, -2.5f}, {-108, 8.5f, -3.5f}, 4));
    Surroundings(c, -165.0f, -60.0f, -165.0f, 16);
    return l;
}

/// A narrow slot between two rock towers and a short pontoon behind it.
Level RockSlot() {
    Level l =
        Start("Rock Slot", "kicker, narrow slot between rock towers, short pontoon, cliff",
              "Thread the narrow slot between the rock towers and land on the pontoon behind it.", -300.0f);
    Obj& c = l.course;
    c.Child(Kicker("Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    c.Child(AirZone("AirZone", -82.0f, -114.0f, 2.0f, 20.0f, 30.0f));
    for (float side : {1.0f, -1.0f})
        c.Child(Boulder(side > 0 ? "TowerR" : "TowerL", {-100.0f, 2.0f, side * 4.2f}, {6.0f, 28.0f, 6.0f}));
    c.Child(Bridge("Pontoon", -114.0f, -136.0f, 14.0f, 2.0f));
    FinishOn(c, -115.0f, -135.0f, 14.0f, 2.0f, 0.0f, false);
    c.Child(Cliff("Cliff", -152.0f, 36.0f, 17.0f));
    c.Child(FragmentStack(Jungle(), "Crates", {-134.0f, 2.0f, -4.0f}, 2, 2, 1.0f));
    c.Child(CoinLine("SlotCoins", {-94, 8.5f, 0}, {-106, 8.5f, 0}, 3));
    Surroundings(c, -165.0f, -60.0f, -165.0f, 17);
    return l;
}

/// A totem on the lane, then a tall kicker up to a hut platform high above the river.
Level Treehouse() {
    Level l = Start("Treehouse", "totem on the lane, tall kicker, high treehouse platform, hut, cliff",
                    "Steer past the totem and fly up to the treehouse platform. Short shots fall, long ones "
                    "hit the cliff.",
                    -300.0f, -66.0f);
    Obj& c = l.course;
    c.Child(Totem("LaneTotem", {-40.0f, 0.0f, 0.0f}, 3.4f, 2.6f));
    c.Child(Kicker("Kicker", -66.0f, -82.0f, 12.0f, 0.0f, 6.0f));
    c.Child(AirZone("AirZone", -82.0f, -118.0f, 4.0f, 24.0f, 30.0f));
    c.Child(Bridge("Platform", -118.0f, -140.0f, 10.0f, 9.0f));
    FinishOn(c, -119.0f, -139.0f, 10.0f, 9.0f, 0.0f, false);
    c.Child(BreakHut("PlatformHut", {-138.0f, 9.0f, 3.2f}, {2.2f, 2.4f, 2.2f}));
    c.Child(Hut("Treehouse", {-130.0f, kGroundTop, -14.0f}, 15.0f, 30.0f));
    c.Child(Cliff("Cliff", -158.0f, 36.0f, 24.0f));
    c.Child(CoinLine("JumpCoins", {-90, 12.0f, 0}, {-112, 14.0f, 0}, 4));
    Surroundings(c, -170.0f, -60.0f, -170.0f, 18);
    return l;
}

/// Off the cliff past a totem on the centre line onto a narrow low pontoon far to the left.
Level TotemFalls() {
    Level l =
        Start("Totem Falls", "cliff edge, totem below the edge, narrow low pontoon to the left, rock wall",
              "Drop off the cliff past the totem onto the narrow pontoon far to the left, short of the "
              "rock wall.",
              -300.0f);
    Obj& c = l.course;
    c.Child(AirZone("AirZone", -70.0f, -100.0f, -5.0f, 20.0f, 30.0f));
    c.Child(Totem("Totem", {-80.0f, kGroundTop, 0.0f}, 11.0f, 2.2f));
    c.Child(Bridge("LowPontoon", -100.0f, -124.0f, 6.0f, -5.0f, -5.9f));
    FinishOn(c, -101.0f, -123.0f, 6.0f, -5.0f, -5.9f, false);
    c.Child(Cliff("Wall", -128.0f, 36.0f, 19.0f));
    c.Child(CoinLine("DropCoins", {-80, -1.0f, -4.0f}, {-96, -3.0f, -5.5f}, 4));
    Surroundings(c, -140.0f, -65.0f, -140.0f, 19, kGroundTop + 1.0f);
    return l;
}

/// The temple: a side kicker past a boulder, a slot between totems and a small pontoon
/// before the temple wall; three targets pay a bonus.
Level JungleTemple() {
    Level l = Start(
        "Jungle Temple", "boulder on the lane, side kickers, totem slot, pontoon to the left, temple wall",
        "Pass the boulder, fly between the totems, land on the pontoon by the temple.", -25.0f, -20.0f);
    Obj& c = l.course;
    c.Child(Lane(Jungle(), "LaneWide", -20.0f, -72.0f, 20.0f, 0.0f));
    c.Child(Pillars(Jungle(), "WidePillars", -20.0f, -72.0f, 0.0f, kGroundTop, 7.0f));
    c.Child(Boulder("Block", {-70.0f, 1.5f, 0.0f}, {4.0f, 3.0f, 6.0f}));
    c.Child(Kicker("KickerR", -72.0f, -84.0f, 8.0f, 0.0f, 3.5f, -7.5f));
    c.Child(Kicker("KickerL", -72.0f, -84.0f, 8.0f, 0.0f, 3.5f, 7.5f));
    c.Child(AirZone("AirZone", -84.0f, -138.0f, 2.0f, 22.0f, 50.0f));
    c.Child(Totem("TotemL", {-112.0f, kGroundTop, -4.0f}, 26.0f, 2.2f));
    c.Child(Totem("TotemFarL", {-112.0f, kGroundTop, -15.0f}, 26.0f, 2.2f));
    c.Child(Bridge("Pontoon", -128.0f, -161.0f, 12.0f, 2.0f, -10.0f));
    FinishOn(c, -129.0f, -159.0f, 12.0f, 2.0f, -10.0f, false);
    c.Child(Shrine("Shrine", {-158.0f, 2.0f, -13.5f}, {2.0f, 2.6f, 2.0f}));
    for (int step = 0; step < 5; ++step) {
        const float w = 40.0f - step * 7.0f, h = 6.0f;
        c.Child(Decor("TempleStep", {-205.0f, kGroundTop + h * (step + 0.5f), 0}, Box({w, h, w}, 0.5f),
                      M("stone")));
    }
    c.Child(
        Decor("TempleShrine", {-205.0f, kGroundTop + 33.0f, 0}, Box({6.0f, 6.0f, 6.0f}, 0.5f), M("stone")));
    c.Child(Cliff("TempleWall", -187.0f, 44.0f, 19.0f));
    Obj reward("Reward");
    reward.Child(CoinLine("BonusCoins", {-140, 3.5f, -10}, {-154, 3.5f, -10}, 4));
    c.Child(TaskGroup(Jungle(), "Idols", {{-148, 3.0f, -13}, {-153, 3.0f, -7}, {-157, 3.0f, -13}}, reward));
    Surroundings(c, -200.0f, -60.0f, -200.0f, 20);
    return l;
}

const Register k0(0, 0, &RiverJump);
const Register k1(0, 1, &HutLanding);
const Register k2(0, 2, &LogBridge);
const Register k3(0, 3, &TwinRivers);
const Register k4(0, 4, &RockGate);
const Register k5(0, 5, &TotemPole);
const Register k6(0, 6, &ShortPlank);
const Register k7(0, 7, &CanoeLanding);
const Register k8(0, 8, &FallenLog);
const Register k9(0, 9, &CliffDrop);
const Register k10(0, 10, &RockPocket);
const Register k11(0, 11, &RopeBridge);
const Register k12(0, 12, &TotemPair);
const Register k13(0, 13, &SideKicker);
const Register k14(0, 14, &Treehouse);
const Register k15(0, 15, &TotemFalls);
const Register k16(0, 16, &TotemCrossing);
const Register k17(0, 17, &RockSlot);
const Register k18(0, 18, &SidePontoon);
const Register k19(0, 19, &JungleTemple);

}  // namespace
}  // namespace courses
