// The beach (mode 2): boardwalks and wooden piers over the sea, sand banks with palms, beach huts
// and lifeguard towers at the sides, boats out on the water.
#include <cmath>

#include "tools/courses/Art.h"
#include "tools/courses/Pieces.h"

namespace courses {
namespace {

using sling::Color;

std::string M(const char* name) {
    return gen::Mat(std::string("courses/beach/") + name);
}

const Style& Beach() {
    static const Style s{
        .lane = M("boardwalk"),
        .ramp = M("ramp"),
        .deck = M("pier"),
        .finish = gen::Mat("course/finish"),
        .rail = M("rope"),
        .pillar = M("post"),
        .ground = M("seabed"),
        .obstacle = gen::Mat("course/obstacle"),
        .bricks = M("sandstone"),
        .building = M("hut"),
        .boat = M("hull"),
        .fragment = M("crate"),
        .target = M("buoy"),
        .banner = M("stripes"),
    };
    return s;
}

bool WriteAssets(const std::string& root) {
    namespace a = art;
    const std::string tex = "textures/courses/beach/";
    bool ok = true;
    // Sand: warm grains with soft ripples across v.
    ok &= a::Texture(root, tex + "sand", 128, [](int x, int y) {
        float ripple =
            0.5f + 0.5f * std::sin((y + 6.0f * a::ValueNoise(x / 16.0f, y / 16.0f, 8, 11)) * 0.39f);
        float n = a::ValueNoise(x / 6.0f, y / 6.0f, 21, 12) * 0.5f + a::Hash(x, y, 13) * 0.5f;
        float v = 0.86f + 0.08f * ripple + 0.1f * n;
        return Color{0.93f * v, 0.80f * v, 0.58f * v, 1};
    });
    // Weathered boards, bleached grey-brown, seams every 16 pixels.
    ok &= a::Texture(root, tex + "boards", 128, [](int x, int y) {
        int board = y / 16;
        float grain = a::ValueNoise(x / 20.0f, y / 2.5f + board * 5, 7, 20 + board);
        float seam = (y % 16 == 0 || (x + board * 53) % 128 == 0) ? 0.5f : 1.0f;
        float tone = 0.85f + 0.15f * a::Hash(board, 0, 21);
        float v = (0.72f + 0.28f * grain) * seam * tone;
        return Color{0.70f * v, 0.60f * v, 0.48f * v, 1};
    });
    // The sea: deep turquoise with wave crests.
    ok &= a::Texture(root, tex + "sea", 128, [](int x, int y) {
        float n = a::ValueNoise(x / 10.0f, y / 5.0f, 13, 30) * 0.6f +
                  a::ValueNoise(x / 4.0f, y / 3.0f, 32, 31) * 0.4f;
        float crest = n > 0.78f ? (n - 0.78f) * 3.0f : 0.0f;
        return Color{0.05f + 0.10f * n + crest, 0.45f + 0.15f * n + crest, 0.60f + 0.12f * n + crest, 1};
    });
    // Painted stripes (huts, the finish banner, umbrellas): white and a colour, 32 pixels each.
    auto stripes = [&](const char* name, Color c) {
        return a::Texture(root, tex + name, 64, [c](int x, int y) {
            float n = 0.92f + 0.08f * a::Hash(x, y, 40);
            bool white = (x / 16) % 2 == 0;
            (void)y;
            Color k = white ? Color{0.96f, 0.95f, 0.9f, 1} : c;
            return Color{k.r * n, k.g * n, k.b * n, 1};
        });
    };
    ok &= stripes("stripes_blue", {0.16f, 0.45f, 0.85f, 1});
    ok &= stripes("stripes_red", {0.88f, 0.22f, 0.2f, 1});
    ok &= stripes("stripes_yellow", {0.98f, 0.78f, 0.2f, 1});
    // Sandstone blocks for the breakable walls.
    ok &= a::Texture(root, tex + "sandstone", 128, [](int x, int y) {
        int row = y / 32;
        bool mortar = y % 32 < 2 || (x + (row % 2) * 32) % 64 < 2;
        float n = a::ValueNoise(x / 9.0f, y / 9.0f, 14, 50 + row);
        float v = mortar ? 0.6f : 0.8f + 0.2f * n;
        return Color{0.88f * v, 0.74f * v, 0.52f * v, 1};
    });
    // A boat's hull: white planks over a red waterline band.
    ok &= a::Texture(root, tex + "hull", 64, [](int x, int y) {
        float n = 0.9f + 0.1f * a::Hash(x, y, 60);
        bool seam = y % 8 == 0;
        Color k = y > 44 ? Color{0.75f, 0.16f, 0.14f, 1} : Color{0.95f, 0.95f, 0.93f, 1};
        float v = n * (seam ? 0.8f : 1.0f);
        (void)x;
        return Color{k.r * v, k.g * v, k.b * v, 1};
    });
    // Palm bark: rings.
    ok &= a::Texture(root, tex + "bark", 64, [](int x, int y) {
        float ring = (y % 8) < 2 ? 0.7f : 1.0f;
        float n = 0.85f + 0.15f * a::ValueNoise(x / 6.0f, y / 6.0f, 10, 70);
        float v = ring * n;
        return Color{0.55f * v, 0.42f * v, 0.28f * v, 1};
    });
    const std::string mat = "courses/beach/";
    ok &= a::Material(root, mat + "sand", a::Textured({1, 1, 1}, tex + "sand", 1.0f, 0.05f));
    ok &= a::Material(root, mat + "seabed", a::Textured({0.8f, 0.75f, 0.65f}, tex + "sand", 1.0f, 0.05f));
    ok &= a::Material(root, mat + "sea", a::Textured({1, 1, 1}, tex + "sea", 1.0f, 0.8f));
    ok &=
        a::Material(root, mat + "boardwalk", a::Textured({1.0f, 0.95f, 0.88f}, tex + "boards", 0.5f, 0.15f));
    ok &= a::Material(root, mat + "pier", a::Textured({0.92f, 0.86f, 0.78f}, tex + "boards", 0.5f, 0.15f));
    ok &= a::Material(root, mat + "ramp", a::Textured({1, 1, 1}, tex + "stripes_blue", 0.5f, 0.3f));
    ok &= a::Material(root, mat + "rope", gen::Material({0.86f, 0.78f, 0.6f}, 0.1f));
    ok &= a::Material(root, mat + "post", a::Textured({0.6f, 0.5f, 0.4f}, tex + "boards", 0.5f, 0.1f));
    ok &= a::Material(root, mat + "sandstone", a::Textured({1, 1, 1}, tex + "sandstone", 0.5f, 0.1f));
    ok &= a::Material(root, mat + "hut", a::Textured({1, 1, 1}, tex + "stripes_red", 0.5f, 0.2f));
    ok &= a::Material(root, mat + "hut2", a::Textured({1, 1, 1}, tex + "stripes_blue", 0.5f, 0.2f));
    ok &= a::Material(root, mat + "hut3", a::Textured({1, 1, 1}, tex + "stripes_yellow", 0.5f, 0.2f));
    ok &= a::Material(root, mat + "roof", gen::Material({0.85f, 0.72f, 0.45f}, 0.05f));
    ok &= a::Material(root, mat + "hull", a::Textured({1, 1, 1}, tex + "hull", 0.5f, 0.4f));
    ok &= a::Material(root, mat + "deckwood", gen::Material({0.62f, 0.45f, 0.28f}, 0.2f));
    ok &= a::Material(root, mat + "sail", gen::Material({0.97f, 0.96f, 0.92f}, 0.1f));
    ok &= a::Material(root, mat + "crate", a::Textured({1.0f, 0.9f, 0.72f}, tex + "boards", 1.0f, 0.15f));
    ok &= a::Material(root, mat + "buoy", a::Textured({1, 1, 1}, tex + "stripes_red", 1.0f, 0.4f));
    ok &= a::Material(root, mat + "stripes", a::Textured({1, 1, 1}, tex + "stripes_yellow", 1.0f, 0.2f));
    ok &= a::Material(root, mat + "bark", a::Textured({1, 1, 1}, tex + "bark", 1.0f, 0.05f));
    ok &= a::Material(root, mat + "frond", gen::Material({0.18f, 0.55f, 0.2f}, 0.15f));
    ok &= a::Material(root, mat + "frond2", gen::Material({0.32f, 0.64f, 0.18f}, 0.15f));
    ok &= a::Material(root, mat + "coconut", gen::Material({0.36f, 0.24f, 0.12f}, 0.2f));
    ok &= a::Material(root, mat + "umbrella", a::Textured({1, 1, 1}, tex + "stripes_blue", 2.0f, 0.2f));
    ok &= a::Material(root, mat + "umbrella2", a::Textured({1, 1, 1}, tex + "stripes_red", 2.0f, 0.2f));
    ok &= a::Material(root, mat + "white", gen::Material({0.95f, 0.95f, 0.92f}, 0.3f));
    ok &= a::Material(root, mat + "lifeguard", gen::Material({0.9f, 0.2f, 0.16f}, 0.3f));
    ok &= a::Material(root, mat + "lamp", gen::Material({1.0f, 0.95f, 0.7f}, 0.6f, 0.0f, {0.9f, 0.8f, 0.4f}));
    ok &= a::Material(root, mat + "rock", a::Textured({0.7f, 0.66f, 0.6f}, tex + "sandstone", 0.25f, 0.1f));
    return ok;
}

const RegisterWorld kWorld(2, &WriteAssets);

// ---- Beach scenery ---------------------------------------------------------------------------------

constexpr float kSeabed = -8.0f;  // the ground under the water
constexpr float kSea = -3.0f;     // the water's surface, where the "Outof" floor ends a shot
constexpr float kDeg = 0.01745329f;

/// A palm: a leaning trunk of three segments, a crown of fronds and coconuts. `lean` tips it along z.
Obj Palm(const std::string& name, Vector3 at, float height, float lean, float yaw) {
    Obj p(name);
    p.At(at);
    const int segments = 3;
    float seg = height / segments;
    Vector3 top{0, 0, 0};
    for (int i = 0; i < segments; ++i) {
        float t = (i + 0.5f) / segments;
        Vector3 mid{0, (i + 0.5f) * seg, lean * t * t * height};
        float tilt = std::atan(2 * lean * t) / kDeg;
        p.Child(Decor("Trunk" + std::to_string(i), mid, Cylinder(0.32f - 0.05f * i, seg * 1.08f, 10),
                      M("bark"), {tilt, 0, 0}));
        top = {0, (i + 1) * seg, lean * ((i + 1.0f) / segments) * ((i + 1.0f) / segments) * height};
    }
    const int fronds = 7;
    for (int k = 0; k < fronds; ++k) {
        float a = yaw + k * 360.0f / fronds;
        float droop = -22.0f - 10.0f * art::Hash(k, static_cast<int>(height * 10));
        float len = 3.6f;
        Vector3 dir{std::cos(a * kDeg) * std::cos(droop * kDeg), std::sin(droop * kDeg),
                    -std::sin(a * kDeg) * std::cos(droop * kDeg)};
        p.Child(Decor("Frond", top + dir * (len / 2), Box({len, 0.08f, 0.9f}), M(k % 2 ? "frond" : "frond2"),
                      {0, a, droop}));
    }
    for (int k = 0; k < 3; ++k) {
        float a = (yaw + 40 + k * 120) * kDeg;
        p.Child(Decor("Coconut", top + Vector3(0.35f * std::cos(a), -0.35f, 0.35f * std::sin(a)),
                      Sphere(0.2f, 8, 6), M("coconut")));
    }
    return p;
}

/// A beach hut on short stilts: striped walls, a pitched roof, a door.
Obj Hut(const std::string& name, Vector3 at, const char* walls, float yaw = 0) {
    Obj h(name);
    h.At(at);
    if (yaw != 0) h.Rot({0, yaw, 0});
    for (float sx : {-1.6f, 1.6f})
        for (float sz : {-1.6f, 1.6f})
            h.Child(Decor("Stilt", {sx, 0.4f, sz}, Box({0.3f, 0.8f, 0.3f}), M("post")));
    h.Child(Decor("Floor", {0, 0.9f, 0}, Box({4.0f, 0.2f, 4.0f}), M("boardwalk")));
    h.Child(Decor("Walls", {0, 2.3f, 0}, Box({3.6f, 2.6f, 3.6f}, 0.5f), M(walls)));
    h.Child(Decor("Door", {1.81f, 2.0f, 0}, Box({0.05f, 1.8f, 1.0f}), M("deckwood")));
    h.Child(Decor("Roof", {0, 3.6f, 1.05f}, Wedge({4.4f, 1.3f, 2.1f}), M("roof"), {0, 180, 0}));
    h.Child(Decor("Roof2", {0, 3.6f, -1.05f}, Wedge({4.4f, 1.3f, 2.1f}), M("roof")));
    return h;
}

/// A lifeguard tower: four legs, a red cabin with a roof, a ladder.
Obj Lifeguard(const std::string& name, Vector3 at) {
    Obj t(name);
    t.At(at);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            t.Child(Decor("Leg", {sx, 1.6f, sz}, Box({0.25f, 3.2f, 0.25f}), M("white")));
    t.Child(Decor("Platform", {0, 3.3f, 0}, Box({2.8f, 0.2f, 2.8f}), M("boardwalk")));
    t.Child(Decor("Cabin", {0, 4.3f, 0}, Box({2.2f, 1.8f, 2.2f}), M("lifeguard")));
    t.Child(Decor("Window", {1.11f, 4.6f, 0}, Box({0.05f, 0.7f, 1.6f}), M("white")));
    t.Child(Decor("Roof", {0, 5.35f, 0}, Box({2.8f, 0.3f, 2.8f}), M("white")));
    t.Child(Decor("Ladder", {1.8f, 1.7f, 0}, Box({0.1f, 3.4f, 0.8f}), M("post"), {0, 0, -15}));
    return t;
}

/// A beach umbrella: a pole and a flattened striped canopy.
Obj Umbrella(const std::string& name, Vector3 at, const char* canopy) {
    Obj u(name);
    u.At(at);
    u.Child(Decor("Pole", {0, 1.2f, 0}, Cylinder(0.05f, 2.4f, 6), M("white")));
    Obj c = Decor("Canopy", {0, 2.4f, 0}, Sphere(1.3f, 12, 8), M(canopy));
    c.Scale({1, 0.3f, 1});
    u.Child(c);
    u.Child(Decor("Towel", {0.9f, 0.03f, 0.4f}, Box({1.8f, 0.04f, 0.9f}), M(canopy)));
    return u;
}

/// A boat out on the water: a hull, a small cabin, a mast and a sail. Drawn only.
Obj BoatDecor(const std::string& name, Vector3 at, float yaw, bool sail) {
    Obj b(name);
    b.At(at).Rot({0, yaw, 0});
    b.Child(Decor("Hull", {0, 0.4f, 0}, Bevel({2.6f, 1.4f, 7.0f}, 0.5f, 0.5f), M("hull")));
    b.Child(Decor("Deck", {0, 1.12f, 0}, Box({2.2f, 0.06f, 6.2f}), M("deckwood")));
    if (sail) {
        b.Child(Decor("Mast", {0, 4.0f, 0.6f}, Cylinder(0.08f, 6.0f, 6), M("deckwood")));
        b.Child(Decor("Sail", {0, 4.0f, -0.8f}, Wedge({0.05f, 5.0f, 2.6f}), M("sail"), {0, 180, 0}));
    } else {
        b.Child(Decor("Cabin", {0, 1.8f, -0.8f}, Bevel({1.8f, 1.3f, 2.2f}, 0.15f), M("white")));
    }
    return b;
}

/// A lighthouse on a rock out in the sea: a striped tower, a lamp room and a cap.
Obj Lighthouse(const std::string& name, Vector3 at) {
    Obj h(name);
    h.At(at);
    h.Child(Decor("Rock", {0, 0.5f, 0}, Sphere(5.0f, 12, 8), M("rock")));
    h.Child(Decor("Tower", {0, 9.0f, 0}, Cylinder(2.0f, 14.0f, 16), M("umbrella2")));
    h.Child(Decor("Gallery", {0, 16.2f, 0}, Cylinder(2.6f, 0.4f, 16), M("white")));
    h.Child(Decor("Lamp", {0, 17.4f, 0}, Cylinder(1.4f, 2.0f, 12), M("lamp")));
    h.Child(Decor("Cap", {0, 18.8f, 0}, Sphere(1.6f, 12, 8), M("lifeguard")));
    return h;
}

/// A sandy bank along one side of the course, with palms, huts, umbrellas and a lifeguard tower.
Obj Shore(const std::string& name, float x0, float x1, float side, int seed) {
    Obj shore(name);
    const float inner = 34.0f, depth = 120.0f, top = kSea + 0.7f;
    float length = std::fabs(x0 - x1) + 160.0f, cx = (x0 + x1) / 2;
    shore.Child(Decor("Sand", {cx, top - 1.5f, side * (inner + depth / 2)}, Box({length, 3.0f, depth}, 0.05f),
                      M("sand")));
    shore.Child(Decor("Beachline", {cx, top - 1.5f, side * (inner - 1.5f)}, Box({length, 2.6f, 3.0f}, 0.05f),
                      M("sand"), {side * 20.0f, 0, 0}));
    int i = 0;
    for (float x = x0 + 20.0f; x > x1 - 60.0f; x -= 13.0f, ++i) {
        float jitter = art::Hash(i, seed) * 6.0f - 3.0f;
        float z = side * (inner + 4.0f + art::Hash(i, seed + 1) * 10.0f);
        float h = 6.5f + art::Hash(i, seed + 2) * 3.5f;
        shore.Child(Palm("Palm", {x + jitter, top, z}, h, -side * (0.2f + 0.25f * art::Hash(i, seed + 3)),
                         art::Hash(i, seed + 4) * 360.0f));
        if (i % 3 == 1)
            shore.Child(Umbrella("Umbrella", {x + jitter + 5.0f, top, side * (inner + 2.5f)},
                                 i % 2 ? "umbrella" : "umbrella2"));
    }
    const char* walls[] = {"hut", "hut2", "hut3"};
    int k = 0;
    for (float x = x0 - 10.0f - 20.0f * art::Hash(seed, 9); x > x1 - 40.0f; x -= 42.0f, ++k)
        shore.Child(Hut("Hut", {x, top, side * (inner + 22.0f)}, walls[(k + seed) % 3], side > 0 ? 0 : 180));
    shore.Child(Lifeguard("Lifeguard", {(x0 + x1) / 2 + 12.0f, top, side * (inner + 8.0f)}));
    return shore;
}

/// The sea, the seabed under it, the shores at both sides, a few boats out on the water and the
/// "Outof" box around it all: everything a beach course stands in.
void Surroundings(Obj& c, float x1, int seed, float halfWidth = 60.0f) {
    const Style& s = Beach();
    float length = std::fabs(16.0f - x1) + 500.0f, cx = (16.0f + x1) / 2;
    c.Child(Ground(s, 16.0f, x1, 150.0f, kSeabed));
    c.Child(Decor("Sea", {cx, kSea, 0}, Plane(length, 600.0f, 0.05f), M("sea")));
    c.Child(Shore("ShoreL", 16.0f, x1, -1.0f, seed));
    c.Child(Shore("ShoreR", 16.0f, x1, 1.0f, seed + 7));
    c.Child(BoatDecor("SailBoat", {x1 - 90.0f, kSea - 0.3f, 20.0f + 10 * art::Hash(seed, 1)}, 30, true));
    c.Child(BoatDecor("Motorboat", {x1 - 60.0f, kSea - 0.3f, -22.0f}, -60, false));
    c.Child(BoatDecor("SailBoat2", {x1 - 180.0f, kSea - 0.3f, -40.0f}, 100, true));
    c.Child(OutOfBounds(16.0f, x1, halfWidth, kSea));
}

/// A pier: a plank deck on wooden posts standing in the sea.
Obj Pier(const std::string& name, float x0, float x1, float width, float top, float z = 0.0f) {
    const Style& s = Beach();
    Obj pier(name);
    pier.Child(Deck(s, "Deck", x0, x1, width, top, z));
    pier.Child(Pillars(s, "Posts", x0, x1, top, kSeabed, width / 2 - 1.0f, 10.0f, z));
    return pier;
}

/// The boardwalk the car is launched along, on posts over the water.
Obj Boardwalk(float x1, float width = 12.0f) {
    const Style& s = Beach();
    Obj walk("Boardwalk");
    walk.Child(LaunchLane(s, x1, width));
    walk.Child(Pillars(s, "Posts", 16.0f, x1, 0.0f, kSeabed, width / 2 - 1.0f, 10.0f));
    return walk;
}

// ---- Levels ----------------------------------------------------------------------------------------

/// Level 1: off the boardwalk's kicker over the water onto a long pier; any strong straight pull
/// makes it.
Level Level0() {
    const Style& s = Beach();
    Level l;
    l.title = "Pier Hop";
    l.pieces = "boardwalk kicker, water gap, long pier";
    l.info = "Pull back and let go: jump the water and land on the pier's finish.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    c.Child(Boardwalk(-60.0f));
    c.Child(Ramp(s, "Kicker", -60.0f, -72.0f, 12.0f, 0.0f, 3.0f));
    c.Child(AirZone("AirZone", -72.0f, -84.0f, 3.0f, 16.0f, 24.0f));
    c.Child(Pier("Pier", -80.0f, -190.0f, 22.0f, 2.0f));
    c.Child(Finish(s, -83.0f, -186.0f, 22.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -190.0f, 22.0f, 2.0f));
    c.Child(CoinLine("LaneCoins", {-20, 0.9f, 0}, {-44, 0.9f, 0}, 3));
    c.Child(CoinLine("JumpCoins", {-76, 5.0f, 0}, {-88, 5.5f, 0}, 3));
    Surroundings(c, -190.0f, 1);
    return l;
}

const Register k0(2, 0, &Level0);

// ---- Course helpers --------------------------------------------------------------------------------

/// A jump from the boardwalk's kicker onto a pier with the finish on it.
struct Jump {
    float kickEnd = -72.0f, kickLen = 12.0f, kickH = 3.0f;  ///< the kicker ends at kickEnd, kickH high
    float near = -86.0f, far = -190.0f;                     ///< the pier's ends
    float width = 22.0f, top = 2.0f, z = 0.0f;              ///< the pier across, its top, its middle
    bool wall = true;  ///< an end wall at the pier's far end; without it the pier ends over the sea
};

/// A steep kicker and a short pier head over open sea, raised a little: too fast and the car flies
/// over the head into the water, too slow and it drops short.
void SteepHead(Jump& j, float nearX, float farX) {
    j.kickEnd = -70.0f;
    j.kickLen = 10.0f;
    j.kickH = 4.5f;
    j.near = nearX;
    j.far = farX;
    j.top = 3.0f;
    j.wall = false;
}

/// The boardwalk, its kicker, the air zone over the water, the pier and its finish.
void Jumps(Obj& c, const Jump& j) {
    const Style& s = Beach();
    c.Child(Boardwalk(j.kickEnd + j.kickLen));
    c.Child(Ramp(s, "Kicker", j.kickEnd + j.kickLen, j.kickEnd, 12.0f, 0.0f, j.kickH));
    c.Child(AirZone("AirZone", j.kickEnd, j.near, j.kickH, 18.0f, 2.0f * j.width + 10.0f, j.z));
    c.Child(Pier("Pier", j.near, j.far, j.width, j.top, j.z));
    c.Child(Finish(s, j.near - 3.0f, j.far + (j.wall ? 4.0f : 1.0f), j.width, j.top, j.z));
    if (j.wall) c.Child(EndWall(s, "EndWall", j.far, j.width, j.top, j.z));
}

/// A crash post on the boardwalk at x, centred on z, halfWidth to each side; drawn in `look`.
Obj Post(const std::string& name, float x, float z, float halfWidth, const char* look, const char* label,
         float height = 2.4f) {
    return Obstacle(Beach(), name, {x, height / 2, z}, {1.6f, height, 2 * halfWidth}, label, 10, M(look));
}

/// A destructible object hanging right under the course root, in the beach's style.
Obj Smashable(const std::string& name, const char* tag, Vector3 centre, Vector3 size, const std::string& mesh,
              const std::string& material, int piecesPerAxis = 3) {
    return Breakable(Beach(), name, tag, centre, size, mesh, material, piecesPerAxis);
}

/// Coins to collect in the air: the task group's reward, shown when its targets are hit.
Obj RewardCoins(Vector3 from, Vector3 to) {
    Obj reward("RewardCoins");
    reward.Child(CoinLine("Coins", from, to, 5));
    return reward;
}

/// A boat to hit: destructible, tagged "boat", floating on the sea or standing on a deck.
Obj TargetBoat(const std::string& name, Vector3 at, Vector3 size = {7.0f, 2.2f, 3.0f}) {
    return Smashable(name, "boat", at + Vector3(0, size.y / 2, 0), size, Bevel(size, 0.5f, 0.5f), M("hull"),
                     3);
}

/// A sandcastle on a deck: a destructible heap of sandstone.
Obj Sandcastle(const std::string& name, Vector3 at) {
    return Smashable(name, "bricks", at + Vector3(0, 1.0f, 0), {2.4f, 2.0f, 2.4f},
                     Bevel({2.4f, 2.0f, 2.4f}, 0.4f, 0.5f), M("sandstone"), 3);
}

// ---- Levels 2..20 ----------------------------------------------------------------------------------

/// Level 2: a longer gap; crates stacked on the pier.
Level Level1() {
    const Style& s = Beach();
    Level l;
    l.title = "Boardwalk Leap";
    l.pieces = "kicker, wider water gap, pier, crate stack";
    l.info = "A wider gap: pull harder to clear the water and land on the pier.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    j.near = -88.0f;
    Jumps(c, j);
    c.Child(FragmentStack(s, "Crates", {-150.0f, 2.0f, 6.0f}, 3, 3, 1.2f));
    c.Child(CoinLine("JumpCoins", {-76, 5.0f, 0}, {-92, 5.0f, 0}, 4));
    Surroundings(c, -190.0f, 2);
    return l;
}

const Register k1(2, 1, &Level1);

/// Level 3: a narrower jetty further out; a beach hut to smash at its end.
Level Level2() {
    Level l;
    l.title = "Jetty Jump";
    l.pieces = "kicker, long gap, narrow jetty, breakable hut";
    l.info = "Clear the long gap onto the jetty. Smash the hut for points.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    j.near = -90.0f;
    j.width = 16.0f;
    Jumps(c, j);
    c.Child(Smashable("BeachHut", "building", {-180.0f, 4.0f, 0}, {4.0f, 4.0f, 5.0f}, "", M("hut2")));
    c.Child(CoinLine("JumpCoins", {-78, 5.5f, 0}, {-96, 5.5f, 0}, 4));
    Surroundings(c, -190.0f, 3);
    return l;
}

const Register k2(2, 2, &Level2);

/// Level 4: two jumps: onto a first pier, over its kicker onto the finish pier.
Level Level3() {
    const Style& s = Beach();
    Level l;
    l.title = "Double Pier";
    l.pieces = "two kickers, two piers, buoy targets";
    l.info = "Land on the first pier and keep going: its kicker takes you to the finish pier.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    c.Child(Boardwalk(-60.0f));
    c.Child(Ramp(s, "Kicker", -60.0f, -72.0f, 12.0f, 0.0f, 3.0f));
    c.Child(AirZone("AirZone", -72.0f, -86.0f, 3.0f, 18.0f, 40.0f));
    c.Child(Pier("Pier1", -84.0f, -130.0f, 20.0f, 1.0f));
    c.Child(Ramp(s, "Kicker2", -114.0f, -130.0f, 14.0f, 1.0f, 3.0f));
    c.Child(AirZone("AirZone2", -130.0f, -136.0f, 3.5f, 18.0f, 40.0f));
    c.Child(Pier("Pier2", -134.0f, -230.0f, 22.0f, 2.0f));
    c.Child(Finish(s, -137.0f, -226.0f, 22.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -230.0f, 22.0f, 2.0f));
    c.Child(TaskGroup(s, "Buoys", {{-78, 5.0f, -5.0f}, {-78, 5.0f, 5.0f}},
                      RewardCoins({-100, 1.8f, 0}, {-115, 1.8f, 0})));
    Surroundings(c, -230.0f, 4);
    return l;
}

const Register k3(2, 3, &Level3);

/// Level 5: barriers at the boardwalk's sides: keep the car near the middle.
Level Level4() {
    Level l;
    l.title = "Beach Barriers";
    l.pieces = "side barriers, kicker, pier, sandcastle";
    l.info = "Barriers stand at both sides of the boardwalk: shoot straight between them.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    j.near = -88.0f;
    Jumps(c, j);
    c.Child(Post("BarrierL", -40.0f, -4.5f, 1.4f, "lifeguard", "Beach barrier"));
    c.Child(Post("BarrierR", -40.0f, 4.5f, 1.4f, "lifeguard", "Beach barrier"));
    c.Child(Sandcastle("Sandcastle", {-160.0f, 2.0f, -5.0f}));
    c.Child(CoinLine("LaneCoins", {-20, 0.9f, 0}, {-50, 0.9f, 0}, 4));
    Surroundings(c, -190.0f, 5);
    return l;
}

const Register k4(2, 4, &Level4);

/// Level 6: a lifeguard tower in the middle of the boardwalk.
Level Level5() {
    const Style& s = Beach();
    Level l;
    l.title = "Lifeguard Post";
    l.pieces = "centre tower, kicker, pier";
    l.info = "A lifeguard tower blocks the middle: aim to one side of it, then jump to the pier.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    j.near = -86.0f;
    Jumps(c, j);
    c.Child(Post("Tower", -40.0f, 0.0f, 1.5f, "lifeguard", "Lifeguard tower", 3.2f));
    c.Child(Lifeguard("TowerTop", {-40.0f, 0.0f, 0.0f}));
    c.Child(CoinLine("CoinsL", {-50, 0.9f, -2.5f}, {-60, 0.9f, -2.5f}, 2));
    c.Child(CoinLine("CoinsR", {-50, 0.9f, 2.5f}, {-60, 0.9f, 2.5f}, 2));
    c.Child(FragmentStack(s, "Crates", {-170.0f, 2.0f, -6.0f}, 2, 3, 1.2f));
    Surroundings(c, -190.0f, 6);
    return l;
}

const Register k5(2, 5, &Level5);

/// Level 7: a sandcastle wall in the middle and a longer gap.
Level Level6() {
    Level l;
    l.title = "Sandcastle Split";
    l.pieces = "centre wall, long gap, pier, spinning sign";
    l.info = "Go round the wall in the middle, then clear the long gap to the pier.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    j.near = -90.0f;
    Jumps(c, j);
    c.Child(Post("Wall", -40.0f, 0.0f, 1.6f, "sandstone", "Sandcastle wall"));
    c.Child(PropInstance("props/spinning_sign", "Sign", {-150.0f, 2.0f, 9.0f}));
    c.Child(Smashable("BrickWall", "bricks", {-175.0f, 3.0f, 0}, {1.0f, 2.0f, 6.0f}, "", M("sandstone")));
    Surroundings(c, -190.0f, 7);
    return l;
}

const Register k6(2, 6, &Level6);

/// Level 8: a short pier head over open sea: too fast and the car flies over it into the water.
Level Level7() {
    const Style& s = Beach();
    Level l;
    l.title = "Short Pier";
    l.pieces = "centre post, steep kicker, short pier head over open sea";
    l.info =
        "The pier head is short: a measured pull lands on it, a full one flies into the sea. Mind the post.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -96.0f, -122.0f);
    Jumps(c, j);
    c.Child(Post("Post", -40.0f, 0.0f, 1.0f, "lifeguard", "Crash post"));
    c.Child(CoinLine("JumpCoins", {-80, 6.0f, 0}, {-95, 6.0f, 0}, 3));
    c.Child(FragmentStack(s, "Crates", {-118.0f, 3.0f, 7.0f}, 2, 2, 1.2f));
    Surroundings(c, -122.0f, 8);
    return l;
}

const Register k7(2, 7, &Level7);

/// Level 9: a fishing boat moored under the near end of a short pier head: land on it or hit the boat.
Level Level8() {
    Level l;
    l.title = "Fishing Boat";
    l.pieces = "boat target, steep kicker, short pier head, centre post";
    l.info = "Land on the pier head or smash the fishing boat moored below it. Go round the beached boat.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -96.0f, -122.0f);
    j.width = 18.0f;
    Jumps(c, j);
    c.Child(Post("Post", -40.0f, 0.0f, 1.5f, "hull", "Beached boat"));
    c.Child(TargetBoat("FishingBoat", {-92.0f, kSea - 0.4f, 0.0f}, {3.0f, 2.6f, 8.0f}));
    c.Child(CoinLine("JumpCoins", {-82, 6.0f, 2.5f}, {-96, 6.0f, 2.5f}, 3));
    Surroundings(c, -122.0f, 9);
    return l;
}

const Register k8(2, 8, &Level8);

/// Level 10: a gap left of the middle of the boardwalk, a short pier head.
Level Level9() {
    const Style& s = Beach();
    Level l;
    l.title = "Harbour Gate";
    l.pieces = "off-centre gate, steep kicker, short pier head, task buoys";
    l.info = "Shoot through the gap on the left of the boardwalk and land on the short pier.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -96.0f, -122.0f);
    j.width = 18.0f;
    Jumps(c, j);
    c.Child(Post("GateR", -40.0f, 2.85f, 3.15f, "sandstone", "Harbour wall"));
    c.Child(Post("GateL", -40.0f, -5.9f, 0.3f, "sandstone", "Harbour wall"));
    c.Child(TaskGroup(s, "Buoys", {{-84, 5.5f, -2.0f}, {-110, 4.0f, -2.0f}},
                      RewardCoins({-100, 3.0f, -2.0f}, {-116, 3.0f, -2.0f})));
    Surroundings(c, -122.0f, 10);
    return l;
}

const Register k9(2, 9, &Level9);

/// Level 11: two jumps; the second pier is short and ends over the sea.
Level Level10() {
    const Style& s = Beach();
    Level l;
    l.title = "Harbour Crossing";
    l.pieces = "two kickers, first pier, short finish pier, wide centre post";
    l.info = "Pass the post, land on the first pier and hop its kicker onto the short finish pier.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    c.Child(Boardwalk(-60.0f));
    c.Child(Ramp(s, "Kicker", -60.0f, -72.0f, 12.0f, 0.0f, 3.0f));
    c.Child(AirZone("AirZone", -72.0f, -90.0f, 3.0f, 18.0f, 40.0f));
    c.Child(Pier("Pier1", -88.0f, -136.0f, 20.0f, 1.0f));
    c.Child(Ramp(s, "Kicker2", -126.0f, -136.0f, 14.0f, 1.0f, 3.5f));
    c.Child(AirZone("AirZone2", -136.0f, -150.0f, 3.5f, 18.0f, 40.0f));
    c.Child(Pier("Pier2", -150.0f, -176.0f, 18.0f, 2.0f));
    c.Child(Finish(s, -153.0f, -175.0f, 18.0f, 2.0f));
    c.Child(Post("Post", -40.0f, 0.0f, 1.6f, "lifeguard", "Crash post"));
    c.Child(Sandcastle("Sandcastle", {-100.0f, 1.0f, 6.0f}));
    Surroundings(c, -176.0f, 11);
    return l;
}

const Register k10(2, 10, &Level10);

/// Level 12: the landing jetty stands off to the right of the line.
Level Level11() {
    Level l;
    l.title = "Side Jetty";
    l.pieces = "off-centre jetty, centre post, kicker";
    l.info = "The jetty lies to the right of the line: aim right past the post and land on it.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    j.near = -96.0f;
    j.far = -124.0f;
    j.width = 8.2f;
    j.z = 6.4f;
    j.wall = false;
    Jumps(c, j);
    c.Child(Post("Post", -40.0f, 0.0f, 0.6f, "lifeguard", "Crash post"));
    c.Child(PropInstance("props/crate_burst", "BurstCrate", {-118.0f, 2.8f, 6.5f}));
    c.Child(BoatDecor("Dinghy", {-110.0f, kSea - 0.3f, -8.0f}, 10, false));
    Surroundings(c, -124.0f, 12);
    return l;
}

const Register k11(2, 11, &Level11);

/// Level 13: a slalom: a post on the left, then one in the middle further on.
Level Level12() {
    const Style& s = Beach();
    Level l;
    l.title = "Buoy Slalom";
    l.pieces = "two staggered posts, short pier, fragment stack";
    l.info = "Two posts stand on the boardwalk: find the line right of both and land on the short pier.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    j.near = -98.0f;
    j.far = -120.0f;
    j.width = 16.0f;
    j.wall = false;
    Jumps(c, j);
    c.Child(Post("Post1", -30.0f, -3.0f, 3.0f, "buoy", "Buoy post"));
    c.Child(Post("Post2", -50.0f, 0.6f, 0.8f, "buoy", "Buoy post"));
    c.Child(FragmentStack(s, "Crates", {-116.0f, 2.0f, -5.0f}, 3, 2, 1.2f));
    Surroundings(c, -120.0f, 13);
    return l;
}

const Register k12(2, 12, &Level12);

/// Level 14: a wide post in the middle, a narrow pier head, a boat moored past it.
Level Level13() {
    Level l;
    l.title = "Boat Bullseye";
    l.pieces = "boat target, steep kicker, narrow pier head, wide centre post";
    l.info = "Pass the beached boat, then land on the narrow pier head or hit the boat moored past it.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -96.0f, -122.0f);
    j.width = 10.0f;
    Jumps(c, j);
    c.Child(Post("Post", -40.0f, 0.0f, 1.75f, "hull", "Beached boat"));
    c.Child(TargetBoat("Boat", {-127.0f, kSea - 0.4f, 0.0f}, {3.0f, 2.4f, 7.0f}));
    Surroundings(c, -128.0f, 14);
    return l;
}

const Register k13(2, 13, &Level13);

/// Level 15: a wall in the middle and a pier head far out over the sea.
Level Level14() {
    Level l;
    l.title = "Pier Head";
    l.pieces = "centre wall, steep kicker, short pier head far out";
    l.info = "Pass the wall at either side, take the steep kicker and come down on the pier head far out.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -109.0f, -134.0f);
    j.width = 14.0f;
    Jumps(c, j);
    c.Child(Post("Wall", -40.0f, 0.3f, 1.65f, "sandstone", "Harbour wall"));
    c.Child(Sandcastle("Sandcastle", {-130.0f, 3.0f, 4.0f}));
    Surroundings(c, -134.0f, 15);
    return l;
}

const Register k14(2, 14, &Level14);

/// Level 16: a narrow gap on the right and a narrow pier.
Level Level15() {
    const Style& s = Beach();
    Level l;
    l.title = "Narrow Jetty";
    l.pieces = "right gate, steep kicker, narrow jetty head, task buoys";
    l.info = "Only the right gap is open; the jetty beyond is narrow and short.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -109.0f, -134.0f);
    j.width = 9.0f;
    j.z = 1.5f;
    Jumps(c, j);
    c.Child(Post("GateL", -40.0f, -2.4f, 3.6f, "sandstone", "Harbour wall"));
    c.Child(Post("GateR", -40.0f, 5.8f, 0.4f, "sandstone", "Harbour wall"));
    c.Child(TaskGroup(s, "Buoys", {{-90, 6.0f, 2.5f}, {-118, 5.5f, 2.5f}},
                      RewardCoins({-112, 4.5f, 1.5f}, {-130, 4.5f, 1.5f})));
    Surroundings(c, -134.0f, 16);
    return l;
}

const Register k15(2, 15, &Level15);

/// Level 17: a barrier on the left, two jumps, a yacht moored before the finish pier.
Level Level16() {
    const Style& s = Beach();
    Level l;
    l.title = "Yacht Club";
    l.pieces = "left barrier, two kickers, yacht target, short finish pier";
    l.info =
        "Keep right of the barrier, land on the first pier and jump its kicker onto the yacht or the finish "
        "pier.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    c.Child(Boardwalk(-60.0f));
    c.Child(Ramp(s, "Kicker", -60.0f, -72.0f, 12.0f, 0.0f, 3.0f));
    c.Child(AirZone("AirZone", -72.0f, -100.0f, 3.0f, 18.0f, 40.0f));
    c.Child(Pier("Pier1", -100.0f, -140.0f, 14.0f, 1.0f));
    c.Child(Ramp(s, "Kicker2", -130.0f, -140.0f, 10.0f, 1.0f, 3.5f));
    c.Child(AirZone("AirZone2", -140.0f, -152.0f, 3.5f, 18.0f, 40.0f));
    c.Child(TargetBoat("Yacht", {-146.0f, kSea - 0.4f, 0.0f}, {3.2f, 2.6f, 8.0f}));
    c.Child(Pier("Pier2", -151.0f, -172.0f, 12.0f, 2.0f));
    c.Child(Finish(s, -154.0f, -171.0f, 12.0f, 2.0f));
    c.Child(Post("Wall", -40.0f, -2.15f, 3.85f, "lifeguard", "Beach barrier"));
    c.Child(FragmentStack(s, "Crates", {-115.0f, 1.0f, -5.0f}, 2, 2, 1.0f));
    Surroundings(c, -172.0f, 17);
    return l;
}

const Register k16(2, 16, &Level16);

/// Level 18: a narrow left gate and a small raft of a pier far out.
Level Level17() {
    Level l;
    l.title = "Raft Landing";
    l.pieces = "left gate, steep kicker, small raft pier, breakable hut";
    l.info = "Through the narrow left gate and a long flight to the small raft; too far is the sea.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -109.0f, -134.0f);
    j.width = 8.0f;
    j.z = -1.5f;
    Jumps(c, j);
    c.Child(Post("GateR", -40.0f, 2.35f, 3.85f, "sandstone", "Harbour wall"));
    c.Child(Post("GateL", -40.0f, -5.7f, 0.5f, "sandstone", "Harbour wall"));
    c.Child(Smashable("RaftHut", "building", {-131.0f, 4.5f, -1.5f}, {2.0f, 3.0f, 3.0f}, "", M("hut3")));
    Surroundings(c, -134.0f, 18);
    return l;
}

const Register k17(2, 17, &Level17);

/// Level 19: staggered gates and a short pier head far out.
Level Level18() {
    Level l;
    l.title = "Lighthouse Run";
    l.pieces = "staggered walls, steep kicker, short pier head, lighthouse";
    l.info = "Two walls leave one line on the right: hold it, then hit the short pier head far out.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -109.0f, -134.0f);
    j.width = 10.0f;
    j.z = 2.0f;
    Jumps(c, j);
    c.Child(Post("Wall1", -28.0f, -2.2f, 3.8f, "sandstone", "Harbour wall"));
    c.Child(Post("Wall2", -50.0f, 5.6f, 0.6f, "sandstone", "Harbour wall"));
    c.Child(Post("Wall3", -50.0f, 0.0f, 0.8f, "sandstone", "Harbour wall"));
    c.Child(Sandcastle("Sandcastle", {-131.0f, 3.0f, 4.5f}));
    c.Child(Lighthouse("Lighthouse", {-150.0f, kSea, 24.0f}));
    Surroundings(c, -134.0f, 19);
    return l;
}

const Register k18(2, 18, &Level18);

/// Level 20: one narrow line past three posts, a steep kicker and a small pier head far out.
Level Level19() {
    const Style& s = Beach();
    Level l;
    l.title = "Last Buoy";
    l.pieces = "three posts, steep kicker, small pier head, crates";
    l.info =
        "One line gets past the posts; the steep kicker and a measured pull put you on the small pier head.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    Jump j;
    SteepHead(j, -109.0f, -134.0f);
    j.width = 9.0f;
    j.z = -2.0f;
    Jumps(c, j);
    c.Child(Post("Post1", -26.0f, 3.2f, 3.0f, "buoy", "Buoy post"));
    c.Child(Post("Post2", -46.0f, -5.3f, 0.9f, "buoy", "Buoy post"));
    c.Child(Post("Post3", -46.0f, -0.3f, 1.5f, "buoy", "Buoy post"));
    c.Child(FragmentStack(s, "Crates", {-131.0f, 3.0f, -5.0f}, 2, 2, 1.0f));
    c.Child(BoatDecor("Yacht", {-100.0f, kSea - 0.3f, 12.0f}, 80, true));
    Surroundings(c, -134.0f, 20);
    return l;
}

const Register k19(2, 19, &Level19);

}  // namespace
}  // namespace courses
