// The city (mode 1): asphalt streets with lane marks over the traffic, steel ramps, rooftop decks,
// shipping containers, stacked buildings and billboards.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/courses/Art.h"
#include "tools/courses/Pieces.h"

namespace courses {
namespace {

using sling::Color;

std::string M(const char* name) {
    return gen::Mat(std::string("courses/city/") + name);
}

const Style& City() {
    static const Style s{
        .lane = M("asphalt"),
        .ramp = M("steelramp"),
        .deck = M("roof"),
        .finish = gen::Mat("course/finish"),
        .rail = M("guardrail"),
        .pillar = M("concrete"),
        .ground = M("street"),
        .obstacle = gen::Mat("course/obstacle"),
        .bricks = M("bricks"),
        .building = M("kiosk"),
        .boat = M("van"),
        .fragment = M("cardboard"),
        .target = M("cone"),
        .banner = M("steel"),
    };
    return s;
}

/// A facade, mapped whole onto each face of a building: eight columns and twelve storeys of windows
/// with their frames, some lit, a ledge under each row.
Color Facade(int x, int y, Color wall, Color glass, int seed) {
    namespace a = art;
    const int w = 32, h = 21;
    int tx = x / w, ty = y / h, u = x % w, v = y % h;
    float n = a::ValueNoise(x / 6.0f, y / 6.0f, 42, seed) * 0.12f;
    bool frame = ty < 12 && u >= 6 && u < 26 && v >= 4 && v < 17;
    bool pane = ty < 12 && u >= 7 && u < 25 && v >= 5 && v < 16;
    bool mullion = pane && (u == 15 || u == 16);
    if (pane && !mullion) {
        bool lit = a::Hash(tx, ty, seed + 9) > 0.72f;
        float sky = 0.8f + 0.2f * static_cast<float>(16 - v) / 11.0f;  // a reflection, brighter at the top
        if (lit) return Color{1.0f, 0.86f, 0.5f, 1};
        return Color{glass.r * sky, glass.g * sky, glass.b * sky, 1};
    }
    if (frame || mullion) return Color{0.2f, 0.21f, 0.23f, 1};
    float ledge = (v >= 17 && v < 19) ? 0.8f : 1.0f;
    return Color{(wall.r + n) * ledge, (wall.g + n) * ledge, (wall.b + n) * ledge, 1};
}

/// A billboard's poster: a gradient, a big disc and bars of "lettering".
Color Poster(int x, int y, Color top, Color bottom, Color disc, int seed) {
    namespace a = art;
    const int N = 128;
    float t = static_cast<float>(y) / N;
    Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
            1};
    float dx = x - 92.0f, dy = y - 56.0f;
    if (dx * dx + dy * dy < 26.0f * 26.0f) c = disc;
    if (dx * dx + dy * dy < 18.0f * 18.0f && seed % 2 == 0) c = Color{1, 1, 1, 1};
    // Two lines of lettering on the left, one wide slogan bar under them.
    auto letters = [&](int y0, int h, int x0, int x1) {
        if (y < y0 || y >= y0 + h || x < x0 || x >= x1) return false;
        int glyph = (x - x0) / 7;
        return (x - x0) % 7 < 5 && a::Hash(glyph, y0, seed) > 0.15f;
    };
    if (letters(30, 12, 10, 60) || letters(48, 12, 10, 52)) c = Color{1, 1, 1, 1};
    if (y >= 92 && y < 108 && x >= 10 && x < 118) c = Color{0.1f, 0.1f, 0.12f, 1};
    if (letters(96, 8, 16, 110)) c = disc;
    // A frame round the poster.
    if (x < 3 || x >= N - 3 || y < 3 || y >= N - 3) c = Color{0.92f, 0.92f, 0.9f, 1};
    return c;
}

bool WriteAssets(const std::string& root) {
    namespace a = art;
    const std::string tex = "textures/courses/city/";
    bool ok = true;
    // Asphalt, mapped whole onto a road's top: fine grain, a dashed white centre line along it (u
    // runs along the road, v across) and a solid line near each edge.
    ok &= a::Texture(root, tex + "asphalt", 256, [](int x, int y) {
        float n = a::ValueNoise(x / 9.0f, y / 9.0f, 28, 11) * 0.5f + a::Hash(x, y, 12) * 0.5f;
        float v = 0.2f + 0.09f * n;
        bool dash = y >= 126 && y < 130 && (x % 32) < 18;
        bool edge = (y >= 14 && y < 18) || (y >= 238 && y < 242);
        if (dash || edge) return Color{0.9f, 0.9f, 0.84f, 1};
        return Color{v, v, v * 1.04f, 1};
    });
    // The streets far below, one picture over the whole ground: asphalt with city blocks of
    // pavement in a grid.
    ok &= a::Texture(root, tex + "street", 256, [](int x, int y) {
        float n = a::ValueNoise(x / 5.0f, y / 5.0f, 51, 13) * 0.6f + a::Hash(x, y, 14) * 0.4f;
        int u = x % 32, v = y % 32;
        bool road = u < 7 || v < 7;
        bool kerb = !road && (u == 7 || v == 7 || u == 31 || v == 31);
        if (kerb) return Color{0.7f, 0.69f, 0.66f, 1};
        if (!road) {
            float p = 0.5f + 0.1f * n;
            return Color{p, p * 0.97f, p * 0.92f, 1};
        }
        float g = 0.22f + 0.08f * n;
        return Color{g, g, g * 1.05f, 1};
    });
    // Diamond-plate steel for the ramps, with yellow and black edges along both sides.
    ok &= a::Texture(root, tex + "steelplate", 128, [](int x, int y) {
        if (y < 10 || y >= 118)
            return ((x + y) / 8) % 2 ? Color{0.95f, 0.75f, 0.1f, 1} : Color{0.12f, 0.12f, 0.12f, 1};
        int cx = x % 16, cy = y % 16;
        bool ridge = (std::abs(cx - cy) < 2 && cx > 3 && cx < 12) ||
                     (std::abs(cx - (15 - cy)) < 2 && cx > 3 && cx < 12 && (x / 16 + y / 16) % 2);
        float n = a::Hash(x, y, 15) * 0.06f;
        float v = (ridge ? 0.78f : 0.6f) + n;
        return Color{v, v * 1.01f, v * 1.04f, 1};
    });
    ok &= a::Texture(root, tex + "hazard", 128, [](int x, int y) {
        bool yellow = ((x + y) / 16) % 2 == 0;
        float n = a::Hash(x, y, 16) * 0.08f;
        return yellow ? Color{0.95f - n, 0.75f - n, 0.1f, 1} : Color{0.12f + n, 0.12f + n, 0.12f + n, 1};
    });
    // Rooftop concrete: slabs with joints, stains.
    ok &= a::Texture(root, tex + "roof", 256, [](int x, int y) {
        float n = a::ValueNoise(x / 12.0f, y / 12.0f, 21, 17) * 0.6f + a::Hash(x, y, 18) * 0.4f;
        bool joint = x % 16 < 2 || y % 64 < 2;
        float v = joint ? 0.38f : 0.55f + 0.14f * n;
        return Color{v, v * 0.98f, v * 0.95f, 1};
    });
    ok &= a::Texture(root, tex + "concrete", 64, [](int x, int y) {
        float n = a::ValueNoise(x / 5.0f, y / 5.0f, 13, 19) * 0.5f + a::Hash(x, y, 20) * 0.5f;
        float v = 0.58f + 0.12f * n;
        return Color{v, v, v * 0.97f, 1};
    });
    ok &= a::Texture(root, tex + "bricks", 128, [](int x, int y) {
        int row = y / 16, bx = (x + (row % 2) * 16) / 32;
        bool mortar = y % 16 < 2 || (x + (row % 2) * 16) % 32 < 2;
        float n = a::ValueNoise(x / 8.0f, y / 8.0f, 16, 21) * 0.4f + a::Hash(bx, row, 22) * 0.6f;
        if (mortar) return Color{0.72f, 0.7f, 0.66f, 1};
        return Color{0.55f + 0.2f * n, 0.22f + 0.08f * n, 0.16f + 0.05f * n, 1};
    });
    // Corrugated container sides: vertical ribs with a light top edge, tinted by the materials.
    ok &= a::Texture(root, tex + "corrugated", 64, [](int x, int y) {
        float rib = 0.75f + 0.25f * std::cos(static_cast<float>(x % 8) / 8.0f * 6.2831853f);
        float n = a::ValueNoise(x / 6.0f, y / 6.0f, 10, 23) * 0.1f;
        float v = rib * (0.9f + n);
        return Color{v, v, v, 1};
    });
    ok &= a::Texture(root, tex + "cardboard", 64, [](int x, int y) {
        float n = a::Hash(x, y, 24) * 0.08f + a::ValueNoise(x / 4.0f, y / 16.0f, 16, 25) * 0.08f;
        bool tape = (x % 64) >= 28 && (x % 64) < 36;
        if (tape) return Color{0.85f - n, 0.75f - n, 0.55f - n, 1};
        return Color{0.62f + n, 0.45f + n, 0.28f + n, 1};
    });
    ok &= a::Texture(root, tex + "facade_brick", 256, [](int x, int y) {
        return Facade(x, y, {0.56f, 0.32f, 0.24f}, {0.32f, 0.42f, 0.52f}, 1);
    });
    ok &= a::Texture(root, tex + "facade_stone", 256, [](int x, int y) {
        return Facade(x, y, {0.74f, 0.7f, 0.6f}, {0.28f, 0.38f, 0.5f}, 2);
    });
    ok &= a::Texture(root, tex + "facade_glass", 256, [](int x, int y) {
        return Facade(x, y, {0.3f, 0.38f, 0.46f}, {0.36f, 0.56f, 0.72f}, 3);
    });
    ok &= a::Texture(root, tex + "facade_plaster", 256, [](int x, int y) {
        return Facade(x, y, {0.82f, 0.78f, 0.62f}, {0.3f, 0.4f, 0.48f}, 4);
    });
    ok &= a::Texture(root, tex + "ad_soda", 128, [](int x, int y) {
        return Poster(x, y, {0.9f, 0.12f, 0.12f}, {0.55f, 0.04f, 0.08f}, {1.0f, 0.85f, 0.2f}, 1);
    });
    ok &= a::Texture(root, tex + "ad_phone", 128, [](int x, int y) {
        return Poster(x, y, {0.12f, 0.4f, 0.9f}, {0.05f, 0.12f, 0.4f}, {0.3f, 0.95f, 0.8f}, 2);
    });
    ok &= a::Texture(root, tex + "ad_burger", 128, [](int x, int y) {
        return Poster(x, y, {1.0f, 0.62f, 0.1f}, {0.8f, 0.3f, 0.05f}, {0.45f, 0.2f, 0.08f}, 3);
    });

    const std::string mat = "courses/city/";
    ok &= a::Material(root, mat + "asphalt", a::Textured({1, 1, 1}, tex + "asphalt", 1.0f, 0.15f));
    ok &= a::Material(root, mat + "street", a::Textured({1, 1, 1}, tex + "street", 1.0f, 0.1f));
    ok &= a::Material(root, mat + "steelramp", a::Textured({1, 1, 1}, tex + "steelplate", 1.0f, 0.5f));
    ok &= a::Material(root, mat + "hazard", a::Textured({1, 1, 1}, tex + "hazard", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "roof", a::Textured({1, 1, 1}, tex + "roof", 1.0f, 0.1f));
    ok &= a::Material(root, mat + "concrete", a::Textured({1, 1, 1}, tex + "concrete", 1.0f, 0.05f));
    ok &= a::Material(root, mat + "bricks", a::Textured({1, 1, 1}, tex + "bricks", 1.0f, 0.05f));
    ok &= a::Material(root, mat + "cardboard", a::Textured({1, 1, 1}, tex + "cardboard", 1.0f, 0.05f));
    ok &= a::Material(root, mat + "container_red",
                      a::Textured({0.78f, 0.2f, 0.14f}, tex + "corrugated", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "container_blue",
                      a::Textured({0.16f, 0.34f, 0.66f}, tex + "corrugated", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "container_green",
                      a::Textured({0.2f, 0.5f, 0.3f}, tex + "corrugated", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "container_orange",
                      a::Textured({0.92f, 0.52f, 0.12f}, tex + "corrugated", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "facade_brick", a::Textured({1, 1, 1}, tex + "facade_brick", 1.0f, 0.2f));
    ok &= a::Material(root, mat + "facade_stone", a::Textured({1, 1, 1}, tex + "facade_stone", 1.0f, 0.2f));
    ok &= a::Material(root, mat + "facade_glass", a::Textured({1, 1, 1}, tex + "facade_glass", 1.0f, 0.6f));
    ok &= a::Material(root, mat + "facade_plaster",
                      a::Textured({1, 1, 1}, tex + "facade_plaster", 1.0f, 0.15f));
    ok &= a::Material(root, mat + "ad_soda", a::Textured({1, 1, 1}, tex + "ad_soda", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "ad_phone", a::Textured({1, 1, 1}, tex + "ad_phone", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "ad_burger", a::Textured({1, 1, 1}, tex + "ad_burger", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "kiosk", a::Textured({0.55f, 0.75f, 0.9f}, tex + "corrugated", 1.0f, 0.3f));
    ok &= a::Material(root, mat + "rooftar", gen::Material({0.2f, 0.2f, 0.22f}, 0.1f));
    ok &= a::Material(root, mat + "guardrail", gen::Material({0.72f, 0.74f, 0.76f}, 0.6f, 0.6f));
    ok &= a::Material(root, mat + "steel", gen::Material({0.36f, 0.38f, 0.42f}, 0.5f, 0.7f));
    ok &= a::Material(root, mat + "van", gen::Material({0.9f, 0.9f, 0.92f}, 0.5f));
    ok &= a::Material(root, mat + "cone",
                      gen::Material({1.0f, 0.45f, 0.08f}, 0.4f, 0.0f, {0.35f, 0.12f, 0.0f}));
    ok &=
        a::Material(root, mat + "lamp", gen::Material({1.0f, 0.95f, 0.75f}, 0.4f, 0.0f, {0.9f, 0.8f, 0.5f}));
    ok &= a::Material(root, mat + "tree", gen::Material({0.22f, 0.48f, 0.22f}, 0.1f));
    return ok;
}

const RegisterWorld kWorld(1, &WriteAssets);

// ---- City scenery ----------------------------------------------------------------------------------

const char* kFacades[] = {"facade_brick", "facade_stone", "facade_glass", "facade_plaster"};
const char* kContainers[] = {"container_red", "container_blue", "container_green", "container_orange"};
const char* kAds[] = {"ad_soda", "ad_phone", "ad_burger"};

/// A building standing on the street at `base` (the middle of its foot): a facade box, a tar roof
/// with a parapet, and a water tank or a machine room on top.
Obj Building(const std::string& name, Vector3 base, Vector3 size, const char* facade, int seed) {
    Obj b(name);
    b.At(base);
    b.Child(Decor("Facade", {0, size.y / 2, 0}, Box(size, 0.25f), M(facade)));
    b.Child(Decor("Roof", {0, size.y + 0.15f, 0}, Box({size.x + 0.4f, 0.3f, size.z + 0.4f}), M("rooftar")));
    if (seed % 2 == 0) {
        b.Child(Decor("Tank", {size.x * 0.2f, size.y + 2.3f, -size.z * 0.2f}, Cylinder(1.3f, 2.4f, 12),
                      M("cardboard")));
        b.Child(Decor("TankLegs", {size.x * 0.2f, size.y + 0.6f, -size.z * 0.2f}, Box({1.6f, 1.0f, 1.6f}),
                      M("steel")));
    } else {
        b.Child(Decor("MachineRoom", {-size.x * 0.2f, size.y + 1.2f, size.z * 0.15f},
                      Box({size.x * 0.35f, 2.0f, size.z * 0.3f}), M("concrete")));
    }
    return b;
}

/// A row of buildings along x at side z (its near face at |z| = |zNear|), heights between lo and hi.
Obj Skyline(const std::string& name, float x0, float x1, float zNear, float groundTop, float lo, float hi,
            int seed) {
    Obj row(name);
    const float side = zNear < 0 ? -1.0f : 1.0f;
    int i = 0;
    for (float x = x0; x > x1; ++i) {
        float w = 10.0f + art::Hash(i, seed) * 8.0f;
        float d = 10.0f + art::Hash(i, seed + 1) * 10.0f;
        float h = lo + art::Hash(i, seed + 2) * (hi - lo);
        float gap = 1.5f + art::Hash(i, seed + 3) * 3.0f;
        const char* facade = kFacades[static_cast<int>(art::Hash(i, seed + 4) * 4) % 4];
        row.Child(
            Building("Building", {x - w / 2, groundTop, zNear + side * d / 2}, {w, h, d}, facade, i + seed));
        x -= w + gap;
    }
    return row;
}

/// A billboard on two posts, its poster facing the sling (+x); `at` is the foot of the posts.
Obj Billboard(const std::string& name, Vector3 at, float width, float height, float lift, int ad,
              float turn = 0.0f) {
    Obj b(name);
    b.At(at);
    if (turn != 0.0f) b.Rot({0, turn, 0});
    for (float side : {1.0f, -1.0f})
        b.Child(Decor(side > 0 ? "PostR" : "PostL", {0.3f, lift / 2, side * width * 0.3f},
                      Cylinder(0.25f, lift, 10), M("steel")));
    b.Child(
        Decor("Frame", {0.05f, lift + height / 2, 0}, Box({0.4f, height + 0.4f, width + 0.4f}), M("steel")));
    // Mapped whole onto each face, so the poster fills the board.
    b.Child(Decor("Poster", {-0.02f, lift + height / 2, 0}, gen::BoxMesh({0.5f, height, width}),
                  M(kAds[ad % 3])));
    b.Child(Decor("Lamp", {0.9f, lift + height + 0.45f, 0}, Box({0.3f, 0.2f, width * 0.8f}), M("lamp")));
    return b;
}

/// A shipping container standing at `base` (drawn and colliding), long along x unless turned.
Obj Container(const std::string& name, Vector3 base, int colour, bool across = false) {
    Vector3 size = across ? Vector3(2.5f, 2.6f, 6.1f) : Vector3(6.1f, 2.6f, 2.5f);
    return SolidDecor(name, {base.x, base.y + size.y / 2, base.z}, Box(size, 0.25f),
                      M(kContainers[colour % 4]), size);
}

/// A yard of stacked containers beside the course (scenery: they stand outside the bounds).
Obj ContainerYard(const std::string& name, Vector3 base, int columns, int seed) {
    Obj yard(name);
    yard.At(base);
    for (int i = 0; i < columns; ++i) {
        int high = 1 + static_cast<int>(art::Hash(i, seed) * 3.0f);
        for (int k = 0; k < high; ++k)
            yard.Child(Container("Container", {0, k * 2.62f, i * 2.7f},
                                 static_cast<int>(art::Hash(i, k + seed) * 4)));
    }
    return yard;
}

/// A street across the course far below (along z), with a taxi shuttling between two markers.
Obj CrossStreet(const std::string& name, float x, float groundTop, float halfLength, float startZ) {
    Obj street(name);
    // The asphalt's lane marks run along u: the plane's own x is turned onto z.
    street.Child(Decor("Road", {x, groundTop + 0.03f, 0}, Plane(2 * halfLength + 20.0f, 12.0f, 0.25f),
                       M("asphalt"), {0, 90, 0}));
    street.Child(PropInstance("props/ball_marker", "MarkerNear", {x + 2.0f, groundTop, -halfLength}));
    street.Child(PropInstance("props/ball_marker", "MarkerFar", {x + 2.0f, groundTop, halfLength}));
    // It starts towards -z, so it is turned to face that way.
    street.Child(PropInstance("props/traffic_car", "Taxi", {x + 2.0f, groundTop, startZ}, {0, 180, 0}));
    street.Child(
        PropInstance("props/traffic_car", "Taxi2", {x - 2.0f, groundTop, -startZ * 0.5f}, {0, 180, 0}));
    return street;
}

/// A destructible object hung right under the course root, in the city's style.
Obj Smashable(const std::string& name, const char* tag, Vector3 centre, Vector3 size) {
    return Breakable(City(), name, tag, centre, size);
}

/// A street lamp on the pavement.
Obj Lamp(const std::string& name, Vector3 at) {
    Obj l(name);
    l.At(at);
    l.Child(Decor("Pole", {0, 3.0f, 0}, Cylinder(0.12f, 6.0f, 8), M("steel")));
    l.Child(Decor("Head", {0, 6.05f, 0}, Box({0.9f, 0.25f, 0.4f}), M("lamp")));
    return l;
}

/// Hazard stripes on both edges of a surface (decoration over a ramp or a deck's lip).
Obj HazardStrip(const std::string& name, float x, float width, float top, float depth = 0.6f) {
    return Decor(name, {x, top + 0.03f, 0}, Box({depth, 0.06f, width}, 0.5f), M("hazard"));
}

// ---- Levels ----------------------------------------------------------------------------------------

/// The scenery every city course shares: the streets below, the bounds, skylines on both sides.
void Surroundings(Obj& c, float x1, float groundTop, float halfWidth, int seed) {
    const Style& s = City();
    c.Child(Ground(s, 16.0f, x1, 150.0f, groundTop));
    c.Child(OutOfBounds(16.0f, x1, halfWidth, groundTop + 5.0f));
    c.Child(Skyline("SkylineL", 30.0f, x1 - 60.0f, -(halfWidth + 8.0f), groundTop, 14.0f, 46.0f, seed));
    c.Child(Skyline("SkylineR", 24.0f, x1 - 60.0f, halfWidth + 8.0f, groundTop, 14.0f, 46.0f, seed + 7));
}

/// The elevated street the car starts on, on concrete pillars, with lamps on its rails.
void Street(Obj& c, float x1, float groundTop, float width = 12.0f) {
    const Style& s = City();
    c.Child(LaunchLane(s, x1, width));
    c.Child(Pillars(s, "LanePillars", 16.0f, x1, 0.0f, groundTop, width / 2 - 2.0f));
    int i = 0;
    for (float x = -12.0f; x > x1 + 6.0f; x -= 30.0f, ++i)
        c.Child(Lamp("Lamp" + std::to_string(i), {x, 0.8f, (i % 2 ? 1.0f : -1.0f) * (width / 2 + 0.25f)}));
}

/// A steel kicker from the lane (top `h0`) up to `h1`, with a hazard strip where it starts.
void Kicker(Obj& c, const std::string& name, float x0, float x1, float width, float h0, float h1,
            float z = 0.0f) {
    const Style& s = City();
    c.Child(Ramp(s, name, x0, x1, width, h0, h1, z));
    Obj strip = HazardStrip(name + "Start", x0 + 0.3f, width, h0);
    strip.j["transform"]["position"][2] = z;
    c.Child(strip);
}

/// A rooftop to land on: the deck (with its "wall" volume) on top of a building standing on the street.
void Roof(Obj& c, const std::string& name, float x0, float x1, float width, float top, float groundTop,
          const char* facade, float z = 0.0f) {
    const Style& s = City();
    c.Child(Deck(s, name, x0, x1, width, top, z));
    const float h = top - 2.0f - groundTop;
    c.Child(Decor(name + "Building", {(x0 + x1) / 2, groundTop + h / 2, z},
                  Box({std::fabs(x0 - x1), h, width}, 0.25f), M(facade)));
    Obj strip = HazardStrip(name + "Edge", x0 - 0.4f, width, top);
    strip.j["transform"]["position"][2] = z;
    c.Child(strip);
}

/// An air zone over a gap from the kicker's lip to the landing.
Obj Air(float x0, float x1, float bottom, float width = 24.0f) {
    return AirZone("AirZone", x0, x1, bottom, 18.0f, width);
}

/// A container set as a crash obstacle ("obstacle": the shot ends on it), its foot at `base`.
Obj ContainerObstacle(const std::string& name, Vector3 base, Vector3 size, int colour) {
    return Obstacle(City(), name, {base.x, base.y + size.y / 2, base.z}, size, "Container", 10,
                    M(kContainers[colour % 4]));
}

/// Level 1: the first jump. A steel kicker at the end of the street throws the car over a cross
/// street onto a rooftop; any strong straight pull makes it.
Level RooftopHop() {
    const Style& s = City();
    Level l;
    l.title = "Rooftop Hop";
    l.pieces = "kicker, street gap, rooftop deck";
    l.info = "Pull the car back and let go: jump over the street and land on the finish roof.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    const float g = -10.0f;
    Street(c, -70.0f, g);
    Kicker(c, "Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f);
    c.Child(Air(-82.0f, -94.0f, 3.5f));
    Roof(c, "Roof", -94.0f, -200.0f, 20.0f, 2.0f, g, "facade_brick");
    c.Child(Finish(s, -96.0f, -190.0f, 20.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -200.0f, 20.0f, 2.0f));
    c.Child(CoinLine("LaneCoins", {-24, 0.9f, 0}, {-48, 0.9f, 0}, 3));
    c.Child(CoinLine("JumpCoins", {-85, 5.0f, 0}, {-93, 5.0f, 0}, 3));
    c.Child(CrossStreet("Street", -88.0f, g, 40.0f, 12.0f));
    c.Child(Billboard("Billboard", {-60.0f, g, -22.0f}, 12.0f, 5.0f, 14.0f, 0));
    c.Child(ContainerYard("Yard", {-130.0f, g, 26.0f}, 5, 3));
    Surroundings(c, -200.0f, g, 60.0f, 1);
    return l;
}

/// Level 2: a longer jump over a busier street.
Level TaxiRank() {
    const Style& s = City();
    Level l;
    l.title = "Taxi Rank";
    l.pieces = "kicker, wide street gap, rooftop deck, billboards";
    l.info = "A longer jump: pull hard, fly over the taxis and land on the finish roof.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    const float g = -12.0f;
    Street(c, -72.0f, g);
    Kicker(c, "Kicker", -72.0f, -84.0f, 12.0f, 0.0f, 3.8f);
    c.Child(Air(-84.0f, -97.0f, 3.8f));
    Roof(c, "Roof", -97.0f, -200.0f, 20.0f, 2.0f, g, "facade_stone");
    c.Child(Finish(s, -100.0f, -190.0f, 20.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -200.0f, 20.0f, 2.0f));
    c.Child(CoinLine("JumpCoins", {-87, 5.5f, 0}, {-98, 5.5f, 0}, 4));
    c.Child(CrossStreet("Street", -95.0f, g, 45.0f, -8.0f));
    c.Child(Billboard("BillboardL", {-92.0f, g, -24.0f}, 14.0f, 6.0f, 16.0f, 1));
    c.Child(Billboard("BillboardR", {-130.0f, g, 26.0f}, 12.0f, 5.0f, 15.0f, 2, -20.0f));
    Surroundings(c, -200.0f, g, 60.0f, 2);
    return l;
}

/// Level 4: containers beside the landing and a stack of crates to knock over at the side.
Level ContainerYard() {
    const Style& s = City();
    Level l;
    l.title = "Container Yard";
    l.pieces = "kicker, gap over a container yard, raised deck, crate stacks";
    l.info = "Clear the container yard and land on the raised roof; the crate stacks topple if you hit them.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    const float g = -10.0f;
    Street(c, -66.0f, g);
    Kicker(c, "Kicker", -66.0f, -80.0f, 12.0f, 0.0f, 4.2f);
    c.Child(Air(-80.0f, -104.0f, 3.0f));
    Roof(c, "Roof", -104.0f, -196.0f, 20.0f, 3.0f, g, "facade_plaster");
    c.Child(Finish(s, -107.0f, -186.0f, 20.0f, 3.0f));
    c.Child(EndWall(s, "EndWall", -196.0f, 20.0f, 3.0f));
    c.Child(FragmentStack(s, "CratesL", {-108.0f, 3.0f, -8.0f}, 2, 3, 1.2f));
    c.Child(FragmentStack(s, "CratesR", {-120.0f, 3.0f, 8.0f}, 2, 2, 1.2f));
    for (int i = 0; i < 4; ++i)
        c.Child(Container("YardBox" + std::to_string(i), {-86.0f - i * 4.5f, g, -6.0f + (i % 2) * 10.0f}, i,
                          true));
    c.Child(CoinLine("JumpCoins", {-84, 7.0f, 0}, {-100, 7.5f, 0}, 4));
    c.Child(ContainerYard("Yard", {-150.0f, g, -30.0f}, 6, 5));
    Surroundings(c, -196.0f, g, 60.0f, 3);
    return l;
}

/// Level 5: two jumps: a first hop onto a car park roof, a second kicker on it onto the finish roof.
Level DoubleDecker() {
    const Style& s = City();
    Level l;
    l.title = "Double Decker";
    l.pieces = "two kickers, two gaps, car park roof, finish roof";
    l.info = "Two jumps in a row: land on the car park roof and keep going over the second kicker.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    const float g = -10.0f;
    Street(c, -60.0f, g);
    Kicker(c, "Kicker", -60.0f, -70.0f, 12.0f, 0.0f, 2.5f);
    c.Child(Air(-70.0f, -84.0f, 1.5f));
    Roof(c, "CarPark", -84.0f, -124.0f, 16.0f, 1.0f, g, "facade_stone");
    Kicker(c, "Kicker2", -124.0f, -134.0f, 14.0f, 1.0f, 3.6f);
    c.Child(Air(-134.0f, -152.0f, 2.0f));
    Roof(c, "Roof", -152.0f, -230.0f, 20.0f, 2.0f, g, "facade_glass");
    c.Child(Finish(s, -155.0f, -220.0f, 20.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -230.0f, 20.0f, 2.0f));
    c.Child(CoinLine("Hop1", {-73, 4.0f, 0}, {-81, 4.0f, 0}, 3));
    c.Child(CoinLine("Hop2", {-136, 5.0f, 0}, {-143, 5.0f, 0}, 3));
    c.Child(PropInstance("props/prop_car", "Parked1", {-100.0f, 1.0f, -6.0f}, {0, 80, 0}));
    c.Child(PropInstance("props/prop_car", "Parked2", {-110.0f, 1.0f, 6.0f}, {0, 95, 0}));
    c.Child(CrossStreet("Street", -77.0f, g, 40.0f, 6.0f));
    c.Child(Billboard("Billboard", {-140.0f, g, 24.0f}, 12.0f, 5.0f, 15.0f, 0, -15.0f));
    Surroundings(c, -230.0f, g, 60.0f, 4);
    return l;
}

/// Level 3: brick walls to smash on the landing roof and three cones to hit for a coin reward.
Level BrickBreaker() {
    const Style& s = City();
    Level l;
    l.title = "Brick Breaker";
    l.pieces = "kicker, gap, brick walls, cone targets, rooftop deck";
    l.info =
        "Fly through the three cones over the gap for bonus coins, then smash the brick walls on the roof.";
    l.aim = {-300, 0.02f, 0};
    Obj& c = l.course;
    const float g = -12.0f;
    Street(c, -70.0f, g);
    Kicker(c, "Kicker", -70.0f, -84.0f, 12.0f, 0.0f, 4.0f);
    c.Child(Air(-84.0f, -100.0f, 2.0f));
    Roof(c, "Roof", -100.0f, -200.0f, 20.0f, 2.0f, g, "facade_brick");
    c.Child(Finish(s, -128.0f, -190.0f, 20.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -200.0f, 20.0f, 2.0f));
    c.Child(Smashable("WallL", "bricks", {-116.0f, 3.5f, -4.0f}, {0.8f, 3.0f, 7.0f}));
    c.Child(Smashable("WallR", "bricks", {-122.0f, 3.5f, 4.0f}, {0.8f, 3.0f, 7.0f}));
    c.Child(Smashable("Kiosk", "building", {-150.0f, 3.6f, -7.0f}, {3.0f, 3.2f, 3.0f}));
    c.Child(TaskGroup(s, "Cones", {{-88, 5.6f, 0}, {-94, 6.0f, 0}, {-100, 5.6f, 0}},
                      CoinLine("Reward", {-140, 3.0f, 0}, {-170, 3.0f, 0}, 5), 1.4f));
    c.Child(CrossStreet("Street", -96.0f, g, 45.0f, 15.0f));
    c.Child(Billboard("Billboard", {-112.0f, g, -24.0f}, 14.0f, 6.0f, 18.0f, 2));
    Surroundings(c, -200.0f, g, 60.0f, 5);
    return l;
}

/// What the later courses are made of: the street and its kicker, crash obstacles on the way, an
/// optional girder or billboard over the gap, and a finish roof with either an end wall or an open
/// far edge (a car that flies past it falls to the street).
struct Plan {
    float laneEnd = -70.0f, kickLen = 12.0f, kickH = 3.5f, kickWidth = 12.0f, kickZ = 0.0f;
    float roof0 = -104.0f, roofLen = 90.0f, roofWidth = 20.0f, roofTop = 2.0f, roofZ = 0.0f;
    float g = -10.0f;
    bool openEnd = false;
    /// Crash containers: foot centre x, z, size.
    struct Box {
        float x, z;
        Vector3 size;
    };
    std::vector<Box> obstacles;
    /// A crash board over the gap (0 height: none): its near face x, its bottom, height.
    float boardX = 0.0f, boardBottom = 0.0f, boardHeight = 0.0f;
    const char* facade = "facade_brick";
    int seed = 0;
};

void Build(Obj& c, const Plan& p) {
    const Style& s = City();
    Street(c, p.laneEnd, p.g);
    const float kick1 = p.laneEnd - p.kickLen;
    Kicker(c, "Kicker", p.laneEnd, kick1, p.kickWidth, 0.0f, p.kickH, p.kickZ);
    c.Child(Air(kick1, p.roof0, std::min(p.kickH, p.roofTop) - 1.0f, 30.0f));
    const float roof1 = p.roof0 - p.roofLen;
    Roof(c, "Roof", p.roof0, roof1, p.roofWidth, p.roofTop, p.g, p.facade, p.roofZ);
    c.Child(Finish(s, p.roof0 - 2.0f, roof1 + (p.openEnd ? 1.0f : 6.0f), p.roofWidth, p.roofTop, p.roofZ));
    if (!p.openEnd) c.Child(EndWall(s, "EndWall", roof1, p.roofWidth, p.roofTop, p.roofZ));
    int i = 0;
    for (const Plan::Box& b : p.obstacles) {
        float top = b.x > p.laneEnd ? 0.0f : p.roofTop;
        c.Child(ContainerObstacle("Container" + std::to_string(i), {b.x, top, b.z}, b.size, i + p.seed));
        ++i;
    }
    if (p.boardHeight > 0) {
        // A billboard hung across the gap on a gantry: its board is the crash obstacle.
        const float width = 32.0f;
        Obj board = Obstacle(s, "Gantry", {p.boardX - 0.4f, p.boardBottom + p.boardHeight / 2, 0},
                             {0.8f, p.boardHeight, width}, "Billboard", 20, M(kAds[p.seed % 3]));
        board.j["components"][0]["mesh"] = gen::BoxMesh({0.8f, p.boardHeight, width});
        c.Child(board);
        for (float side : {1.0f, -1.0f})
            c.Child(
                Decor(side > 0 ? "GantryPostR" : "GantryPostL",
                      {p.boardX - 0.4f, (p.g + p.boardBottom + p.boardHeight) / 2, side * (width / 2 + 0.4f)},
                      Box({0.8f, p.boardBottom + p.boardHeight - p.g, 0.8f}), M("steel")));
    }
    const float street = (kick1 + p.roof0) / 2;
    c.Child(CrossStreet("Street", street, p.g, 45.0f, 10.0f - p.seed % 20));
    Surroundings(c, roof1, p.g, 60.0f, p.seed);
}

Level Planned(const char* title, const char* pieces, const char* info, float aimX, const Plan& p) {
    Level l;
    l.title = title;
    l.pieces = pieces;
    l.info = info;
    l.aim = {aimX, 0.02f, 0};
    Build(l.course, p);
    return l;
}

/// Level 6: the roof is short and the street drops away behind it: a full pull flies past it.
Level ParkingSpot() {
    Plan p;
    // Low, so a car flying past it passes over the finish.
    p.roof0 = -99.0f, p.roofLen = 14.0f, p.roofTop = -2.0f, p.openEnd = true, p.seed = 6,
    p.facade = "facade_stone";
    Level l = Planned("Parking Spot", "kicker, gap, short roof with an open far edge",
                      "The roof is short: pull just hard enough to land on it, not past it.", -300.0f, p);
    l.course.Child(CoinLine("Coins", {-84, 4.0f, 0}, {-92, 2.5f, 0}, 3));
    l.course.Child(Billboard("Billboard", {-120.0f, p.g, -24.0f}, 14.0f, 6.0f, 16.0f, 1));
    return l;
}

/// Level 11: a container stands across the middle of the street: go round it.
Level ContainerDrop() {
    Plan p;
    p.obstacles = {{-40.0f, 0.1f, {6.1f, 2.6f, 3.3f}}};
    p.roof0 = -113.0f, p.roofWidth = 24.0f, p.seed = 7, p.facade = "facade_plaster";
    Level l = Planned("Container Drop", "container on the street, kicker, gap, rooftop deck",
                      "A container blocks the middle of the street: aim to one side of it.", -300.0f, p);
    l.course.Child(CoinLine("SideCoins", {-30, 0.9f, 3.2f}, {-50, 0.9f, 3.2f}, 3));
    l.course.Child(ContainerYard("Yard", {-140.0f, p.g, 30.0f}, 6, 7));
    return l;
}

/// Level 7: a billboard gantry hangs over the gap: a full pull flies into it, a softer one under it.
Level LowBridge() {
    Plan p;
    p.kickH = 3.0f, p.roof0 = -98.0f, p.roofTop = 1.5f;
    p.boardX = -92.0f, p.boardBottom = 5.4f, p.boardHeight = 7.0f, p.seed = 8, p.facade = "facade_glass";
    Level l = Planned("Low Bridge", "kicker, billboard gantry over the gap, rooftop deck",
                      "Fly under the billboard: too hard a pull throws the car into it.", -300.0f, p);
    l.course.Child(CoinLine("Coins", {-84, 4.0f, 0}, {-96, 3.5f, 0}, 3));
    return l;
}

/// Level 10: a narrow roof past a billboard gantry, beside a row of billboards: straight and low.
Level NarrowLedge() {
    Plan p;
    p.kickLen = 14.0f, p.kickH = 4.2f, p.roof0 = -100.0f, p.roofWidth = 7.0f, p.roofLen = 60.0f,
    p.roofTop = 1.0f;
    p.boardX = -96.0f, p.boardBottom = 6.55f, p.boardHeight = 7.0f, p.seed = 9, p.facade = "facade_brick";
    Level l = Planned("Narrow Ledge", "long kicker, billboard gantry, narrow rooftop",
                      "The roof is narrow: keep the car straight and low enough to pass under the billboard.",
                      -40.0f, p);
    for (int i = 0; i < 3; ++i)
        l.course.Child(Billboard("Billboard" + std::to_string(i), {-50.0f - i * 30.0f, p.g, 22.0f}, 10.0f,
                                 5.0f, 15.0f, i, -25.0f));
    l.course.Child(CoinLine("Coins", {-86, 5.0f, 0}, {-94, 5.0f, 0}, 3));
    return l;
}

/// Level 12: a short, narrow roof between two streets: the right pull and a straight aim.
Level TowerTop() {
    Plan p;
    p.roof0 = -97.0f, p.roofLen = 8.0f, p.roofWidth = 10.0f, p.openEnd = true, p.roofTop = -2.0f;
    p.seed = 10, p.facade = "facade_glass";
    Level l = Planned("Tower Top", "kicker, gap, small tower roof, open far edge",
                      "Land on the small tower roof: a measured pull, straight ahead.", -30.0f, p);
    l.course.Child(Billboard("Billboard", {-125.0f, p.g, -20.0f}, 14.0f, 6.0f, 17.0f, 2, 20.0f));
    l.course.Child(ContainerYard("Yard", {-90.0f, p.g, 26.0f}, 5, 10));
    return l;
}

/// Level 8: a road block stands on the middle of the street: a small one, but it must be missed.
Level RoadBlock() {
    Plan p;
    p.roofWidth = 22.0f, p.roof0 = -112.0f, p.seed = 11, p.facade = "facade_stone";
    Level l = Planned("Road Block", "road block on the street, kicker, gap, roof",
                      "A road block stands in the middle of the street: aim past it.", -300.0f, p);
    l.course.Child(Obstacle(City(), "RoadBlock", {-42.0f, 0.7f, 0.0f}, {1.2f, 1.4f, 2.2f}, "Road block"));
    l.course.Child(TaskGroup(City(), "Cones", {{-88, 6.5f, 3.0f}, {-96, 6.8f, 3.0f}},
                             CoinLine("Reward", {-130, 3.0f, 0}, {-160, 3.0f, 0}, 4), 1.6f));
    return l;
}

/// Level 13: the container stands off the middle: only one way round it is wide enough.
Level OneWay() {
    Plan p;
    p.obstacles = {{-40.0f, 0.95f, {6.1f, 2.6f, 4.6f}}};
    p.roof0 = -104.0f, p.roofWidth = 20.0f, p.seed = 12, p.facade = "facade_plaster";
    Level l = Planned("One Way", "container off the middle of the street, kicker, gap, roof",
                      "The container leaves room on one side only: find it and jump.", -300.0f, p);
    l.course.Child(FragmentStack(City(), "Crates", {-120.0f, 2.0f, 7.0f}, 2, 3, 1.2f));
    l.course.Child(Smashable("Wall", "bricks", {-135.0f, 3.5f, 0.0f}, {0.8f, 3.0f, 8.0f}));
    return l;
}

/// Level 9: round the container and onto a short roof.
Level DodgeAndDrop() {
    Plan p;
    p.obstacles = {{-38.0f, 1.0f, {6.1f, 2.6f, 2.5f}}};
    p.roof0 = -100.0f, p.roofLen = 18.0f, p.openEnd = true, p.seed = 13, p.facade = "facade_brick";
    Level l =
        Planned("Dodge and Drop", "container on the street, kicker, short roof, open far edge",
                "Aim round the container, then pull just enough to stop on the short roof.", -300.0f, p);
    l.course.Child(Billboard("Billboard", {-70.0f, p.g, -22.0f}, 12.0f, 5.0f, 14.0f, 1));
    return l;
}

/// Level 18: round the container and under the billboard gantry.
Level UnderTheSign() {
    Plan p;
    p.obstacles = {{-42.0f, 0.1f, {6.1f, 2.6f, 3.6f}}};
    p.kickH = 3.0f, p.roof0 = -98.0f, p.roofTop = 1.5f;
    p.boardX = -93.0f, p.boardBottom = 5.6f, p.boardHeight = 7.0f, p.seed = 14, p.facade = "facade_stone";
    Level l = Planned("Under the Sign", "container on the street, billboard gantry, rooftop deck",
                      "Go round the container and keep low under the billboard.", -300.0f, p);
    l.course.Child(ContainerYard("Yard", {-110.0f, p.g, -32.0f}, 6, 14));
    return l;
}

/// Level 20: the container leaves one side open, and the billboard gantry hangs over the gap.
Level GantryOneWay() {
    Plan p;
    p.obstacles = {{-36.0f, -0.45f, {6.1f, 2.6f, 4.6f}}};
    p.kickH = 3.4f, p.roof0 = -100.0f, p.roofTop = 1.5f, p.roofLen = 70.0f;
    p.boardX = -95.0f, p.boardBottom = 6.6f, p.boardHeight = 7.0f, p.seed = 15, p.facade = "facade_glass";
    Level l = Planned("Skyline Finale", "container off the middle, billboard gantry, roof",
                      "The last jump: pass the container on its open side and stay under the billboard.",
                      -300.0f, p);
    l.course.Child(CoinLine("Coins", {-30, 0.9f, 3.2f}, {-44, 0.9f, 3.2f}, 3));
    l.course.Child(ContainerYard("Yard", {-120.0f, p.g, 30.0f}, 7, 15));
    return l;
}

/// Level 16: the kicker sits on the left of the street and a container blocks the right.
Level LeftTurn() {
    Plan p;
    p.obstacles = {{-50.0f, 2.0f, {6.1f, 2.6f, 6.0f}}};
    p.kickWidth = 8.0f, p.kickZ = -2.0f, p.roof0 = -130.0f, p.roofZ = -2.0f;
    p.seed = 16, p.facade = "facade_brick";
    Level l = Planned("Left Turn", "container on the right, kicker on the left, gap, roof",
                      "Keep left of the container and take the kicker on the left.", -300.0f, p);
    l.course.Child(Billboard("Billboard", {-64.0f, p.g, 24.0f}, 14.0f, 6.0f, 16.0f, 0, -10.0f));
    return l;
}

/// Level 15: round the container onto a small tower roof.
Level TowerDodge() {
    Plan p;
    p.obstacles = {{-40.0f, 0.0f, {6.1f, 2.6f, 3.6f}}};
    p.roof0 = -102.0f, p.roofLen = 16.0f, p.roofWidth = 14.0f, p.openEnd = true, p.roofTop = 0.0f;
    p.seed = 17, p.facade = "facade_plaster";
    Level l =
        Planned("Tower Dodge", "container on the street, kicker, tower roof, open far edge",
                "Round the container and onto the small tower roof: aim and pull both count.", -300.0f, p);
    l.course.Child(Smashable("Kiosk", "building", {-110.0f, 4.1f, -4.0f}, {2.6f, 3.2f, 2.6f}));
    return l;
}

/// Level 14: one way round the container, then under the gantry.
Level SignSlalom() {
    Plan p;
    p.obstacles = {{-40.0f, 1.65f, {6.1f, 2.6f, 4.8f}}};
    p.kickH = 3.0f, p.roof0 = -101.0f, p.roofTop = 1.5f, p.roofLen = 60.0f;
    p.boardX = -94.0f, p.boardBottom = 6.12f, p.boardHeight = 7.0f, p.seed = 18, p.facade = "facade_glass";
    Level l =
        Planned("Sign Slalom", "container off the middle, billboard gantry, roof",
                "Only one side of the container is open, and the billboard waits above the gap.", -300.0f, p);
    l.course.Child(FragmentStack(City(), "Crates", {-112.0f, 1.5f, -6.0f}, 3, 2, 1.2f));
    return l;
}

/// Level 17: keep left of the container, take the left kicker and stop on a small low roof.
Level LeftTurnDrop() {
    Plan p;
    p.obstacles = {{-46.0f, 2.05f, {6.1f, 2.6f, 5.6f}}};
    p.kickWidth = 8.0f, p.kickZ = -2.0f, p.roof0 = -98.0f, p.roofLen = 14.0f, p.roofTop = -2.0f,
    p.roofZ = -2.0f;
    p.roofWidth = 14.0f, p.openEnd = true, p.seed = 19, p.facade = "facade_stone";
    Level l =
        Planned("Left and Down", "container on the right, left kicker, small low roof, open far edge",
                "Keep left of the container, take the kicker and stop on the small roof below.", -300.0f, p);
    l.course.Child(TaskGroup(City(), "Cones", {{-86, 4.0f, -3.0f}, {-92, 3.0f, -3.0f}},
                             CoinLine("Reward", {-100, 0.0f, -2}, {-108, 0.0f, -2}, 3), 1.6f));
    l.course.Child(Billboard("Billboard", {-70.0f, p.g, 24.0f}, 12.0f, 5.0f, 14.0f, 2));
    return l;
}

/// Level 19: one way round the container and onto the small tower roof.
Level HighRise() {
    Plan p;
    p.obstacles = {{-40.0f, 0.5f, {6.1f, 2.6f, 4.6f}}};
    p.roof0 = -102.0f, p.roofLen = 10.0f, p.roofWidth = 14.0f, p.openEnd = true, p.roofTop = 2.5f;
    p.seed = 20, p.facade = "facade_brick";
    Level l = Planned("High Rise", "container off the middle, kicker, tower roof, open far edge",
                      "Round the container on its open side and land on the tower roof.", -300.0f, p);
    l.course.Child(Smashable("Wall", "bricks", {-112.0f, 4.0f, 0.0f}, {0.8f, 3.0f, 8.0f}));
    for (int i = 0; i < 2; ++i)
        l.course.Child(Billboard("Billboard" + std::to_string(i),
                                 {-60.0f - i * 50.0f, p.g, (i ? 1.0f : -1.0f) * 24.0f}, 14.0f, 6.0f, 18.0f,
                                 i + 1));
    return l;
}

/// Textures drawn from image files clamp at their edges, so every course surface maps its texture
/// once onto each face (the textures are painted for it) instead of tiling it by the metre.
void PerFaceUvs(ordered_json& j) {
    if (j.contains("components"))
        for (auto& comp : j["components"])
            if (comp["type"] == "MeshFilter") {
                std::string mesh = comp["mesh"];
                if (mesh.rfind("mesh:primitive/", 0) != 0) continue;
                auto at = mesh.find("&uvScale=");
                if (at == std::string::npos) continue;
                auto end = mesh.find('&', at + 1);
                mesh.erase(at, end == std::string::npos ? std::string::npos : end - at);
                comp["mesh"] = mesh;
            }
    if (j.contains("children"))
        for (auto& child : j["children"]) PerFaceUvs(child);
}

template <Level (*F)()>
Level Course() {
    Level l = F();
    PerFaceUvs(l.course.j);
    return l;
}

const Register k0(1, 0, &Course<&RooftopHop>);
const Register k1(1, 1, &Course<&TaxiRank>);
const Register k2(1, 2, &Course<&BrickBreaker>);
const Register k3(1, 3, &Course<&ContainerYard>);
const Register k4(1, 4, &Course<&DoubleDecker>);
const Register k5(1, 5, &Course<&ParkingSpot>);
const Register k6(1, 6, &Course<&LowBridge>);
const Register k7(1, 7, &Course<&RoadBlock>);
const Register k8(1, 8, &Course<&DodgeAndDrop>);
const Register k9(1, 9, &Course<&NarrowLedge>);
const Register k10(1, 10, &Course<&ContainerDrop>);
const Register k11(1, 11, &Course<&TowerTop>);
const Register k12(1, 12, &Course<&OneWay>);
const Register k13(1, 13, &Course<&SignSlalom>);
const Register k14(1, 14, &Course<&TowerDodge>);
const Register k15(1, 15, &Course<&LeftTurn>);
const Register k16(1, 16, &Course<&LeftTurnDrop>);
const Register k17(1, 17, &Course<&UnderTheSign>);
const Register k18(1, 18, &Course<&HighRise>);
const Register k19(1, 19, &Course<&GantryOneWay>);

}  // namespace
}  // namespace courses
