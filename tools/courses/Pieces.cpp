/*
 * Builds the object tree of a driving course as prefab data: functions turn end positions, widths
 * and surface heights into objects with a centre, a size, a material from Style and the components
 * that give them behaviour. Results are returned by value and calls share no state. Larger pieces
 * reuse smaller ones: LaunchLane joins Lane and Rails, CoinLine places PropInstance copies,
 * SolidDecor extends Decor. Boxes are placed by their centre, so a given top or bottom is shifted
 * by half the size. Some components name other objects by path, so object names and nesting must
 * agree with those strings.
 */
#include "tools/courses/Pieces.h"

#include <algorithm>
#include <cmath>

namespace courses {

using gen::Comp;

namespace {

// Hands back one of its own arguments by reference, so the result must not outlive them; callers
// use it within the same expression.
const std::string& Or(const std::string& chosen, const std::string& fallback) {
    return chosen.empty() ? fallback : chosen;
}

// 180 / pi: the trigonometry below works in radians, while Rot is given degrees.
constexpr float kRad2Deg = 57.29577951f;

}  // namespace

// ---- Meshes ------------------------------------------------------------------------------------------

std::string Box(Vector3 size, float uvScale) {
    return gen::BoxMesh(size, uvScale);
}

// Like its neighbours, this only writes a mesh reference with its parameters in the query part; no
// geometry is made here. The edge always gets two segments.
std::string Bevel(Vector3 size, float bevel, float uvScale) {
    return "mesh:primitive/beveledbox?size=" + gen::Num(size.x) + "," + gen::Num(size.y) + "," +
           gen::Num(size.z) + "&bevel=" + gen::Num(bevel) + "&segments=2&uvScale=" + gen::Num(uvScale);
}

std::string Cylinder(float radius, float height, int segments) {
    return "mesh:primitive/cylinder?radius=" + gen::Num(radius) + "&height=" + gen::Num(height) +
           "&segments=" + std::to_string(segments);
}

std::string Sphere(float radius, int segments, int rings) {
    return "mesh:primitive/sphere?radius=" + gen::Num(radius) + "&segments=" + std::to_string(segments) +
           "&rings=" + std::to_string(rings);
}

std::string Plane(float sizeX, float sizeZ, float uvScale) {
    return "mesh:primitive/plane?size=" + gen::Num(sizeX) + "," + gen::Num(sizeZ) +
           "&uvScale=" + gen::Num(uvScale);
}

std::string Wedge(Vector3 size, float uvScale) {
    return "mesh:primitive/wedge?size=" + gen::Num(size.x) + "," + gen::Num(size.y) + "," + gen::Num(size.z) +
           "&uvScale=" + gen::Num(uvScale);
}

// ---- Driving surfaces --------------------------------------------------------------------------------

Obj Lane(const Style& s, const std::string& name, float x0, float x1, float width, float top, float z,
         float thickness) {
    // x0 and x1 may come in either order, as only their midpoint and distance count. With top 0
    // and thickness 2 the centre is at y = -1, which leaves the upper face at 0.
    return gen::Block(name, {(x0 + x1) / 2, top - thickness / 2, z}, {std::fabs(x0 - x1), thickness, width},
                      s.lane);
}

// Needs x0 > x1. With the ends swapped, run turns negative, the cosine with it, and the normal
// used to sink the slab would point down instead of up.
Obj Ramp(const Style& s, const std::string& name, float x0, float x1, float width, float h0, float h1,
         float z) {
    // The slab's long axis points from the far end back to the near one; it is turned about z by
    // the slope's angle, and its top face is the slope.
    const float run = x0 - x1, rise = h1 - h0, thickness = 0.8f;
    const float length = std::hypot(run, rise);
    // Example: x0 = 0, x1 = -10, h0 = 0, h1 = 5 gives run 10, rise 5, length about 11.18 and an
    // angle of about -26.6 degrees, so `along` is about (0.89, -0.45), towards the sling and down.
    const float angle = std::atan2(-rise, run);  // about z: negative for a ramp rising towards -x
    const Vector3 along(std::cos(angle), std::sin(angle), 0);
    const Vector3 normal(-std::sin(angle), std::cos(angle), 0);
    // One metre more at the low end, where it dips under the surface it starts from.
    const float extra = 1.0f;
    Vector3 mid((x0 + x1) / 2, (h0 + h1) / 2, z);
    // The slab grows by `extra` in total, so moving its middle by half of that keeps the high end
    // exactly where it was. `along` points to the near end, which is the low one when rising; a
    // falling ramp has its low end far away, hence the minus.
    mid = mid + along * (rise >= 0 ? extra / 2 : -extra / 2);
    Obj ramp(name);
    // mid lies on the slope itself, so the centre goes half a thickness down along the normal, not
    // straight down, to leave the top face on the slope.
    ramp.At(mid - normal * (thickness / 2)).Rot({0, 0, angle * kRad2Deg});
    Vector3 size(length + extra, thickness, width);
    gen::Shape(ramp, Box(size, 0.25f), s.ramp);
    ramp.Add(Comp("BoxCollider", {{"size", gen::Vec(size)}}));
    return ramp;
}

Obj Deck(const Style& s, const std::string& name, float x0, float x1, float width, float top, float z,
         const std::string& material) {
    Obj deck(name);
    float length = std::fabs(x0 - x1), cx = (x0 + x1) / 2;
    // The slab fills top - 2 to top, and the volume below starts at top and reaches 1.5 up, so the
    // two meet without overlapping.
    deck.Child(gen::Block("Slab", {cx, top - 1.0f, z}, {length, 2.0f, width}, Or(material, s.deck)));
    // Touching the deck ends the air time.
    deck.Child(gen::Volume("Landing", "wall", {cx, top + 0.75f, z}, {length, 1.5f, width}));
    return deck;
}

Obj Rails(const Style& s, const std::string& name, float x0, float x1, float width, float top, float z,
          float height) {
    Obj rails(name);
    float length = std::fabs(x0 - x1), cx = (x0 + x1) / 2;
    // A rail is 0.5 thick and its centre is 0.25 outside the edge, so its inner face is flush with
    // the surface and the full width stays drivable.
    for (float side : {1.0f, -1.0f})
        rails.Child(gen::Block(side > 0 ? "RailR" : "RailL",
                               {cx, top + height / 2, z + side * (width / 2 + 0.25f)}, {length, height, 0.5f},
                               s.rail));
    return rails;
}

Obj LaunchLane(const Style& s, float x1, float width) {
    Obj lane("LaunchLane");
    lane.Child(Lane(s, "Road", 16.0f, x1, width, 0.0f));
    lane.Child(Rails(s, "Rails", 16.0f, x1, width, 0.0f));
    return lane;
}

Obj EndWall(const Style& s, const std::string& name, float x, float width, float top, float z, float height) {
    // x is the face towards the sling; the wall's 1 m of thickness lies beyond it, so passing a
    // deck's x1 takes no length from the deck.
    return gen::Block(name, {x - 0.5f, top + height / 2, z}, {1.0f, height, width}, s.rail);
}

// ---- Volumes -----------------------------------------------------------------------------------------

Obj AirZone(const std::string& name, float x0, float x1, float bottom, float height, float width, float z,
            const char* tag) {
    // Unlike the surfaces, the zone is given by its bottom: bottom 2 and height 10 cover y from 2
    // to 12.
    return gen::Volume(name, tag, {(x0 + x1) / 2, bottom + height / 2, z},
                       {std::fabs(x0 - x1), height, width});
}

Obj Finish(const Style& s, float x0, float x1, float width, float top, float z) {
    float length = std::fabs(x0 - x1);
    Obj finish("Finish");
    // Children are placed relative to this point, the middle of the floor at deck height, so the
    // near end is at local +length / 2.
    finish.At({(x0 + x1) / 2, top, z});
    Obj floor("Floor");
    // Lifted slightly so that the plane does not lie in the same plane as the deck's top and
    // flicker against it.
    floor.At({0, 0.02f, 0});
    gen::Shape(floor, Plane(length, width - 1.0f, 0.25f), s.finish);
    finish.Child(floor);

    Obj effect("WinEffect");
    // Starts hidden; the trigger refers to it by path and shows it on a win.
    effect.Inactive().At({0, 1.0f, 0});
    effect.Add(Comp("ParticleSystem", {{"settings", "particles:effects/confetti"}}));
    Obj trigger("Trigger");
    // Standing on the floor and no lower: a car that falls short of the deck never reaches it.
    trigger.At({0, 2.0f, 0});
    trigger.Add(Comp("BoxCollider", {{"isTrigger", true}, {"size", gen::Vec({length, 4.0f, width})}}));
    // Paths in a prefab start at its root: the finish hangs right under the course root.
    trigger.Add(Comp("LevelCompleteTrigger", {{"particlewin", "Finish/WinEffect"}}));
    finish.Child(effect);
    finish.Child(trigger);

    // An arch at the near end of the floor, where the car arrives.
    for (float side : {1.0f, -1.0f}) {
        Obj post(side > 0 ? "PostR" : "PostL");
        post.At({length / 2 - 1.0f, 3.0f, side * (width / 2 - 0.4f)});
        gen::Shape(post, Box({0.6f, 6.0f, 0.6f}), s.banner);
        finish.Child(post);
    }
    Obj banner("Banner");
    // The banner spans 5.7 to 6.9 in height and the posts end at 6, so they overlap by 0.3 and no
    // gap shows.
    banner.At({length / 2 - 1.0f, 6.3f, 0});
    gen::Shape(banner, Box({0.5f, 1.2f, width}), s.finish);
    finish.Child(banner);
    return finish;
}

Obj OutOfBounds(float x0, float x1, float halfWidth, float floorTop) {
    Obj bounds("OutOfBounds");
    // The extra 120 gives 60 m past each end. For x0 = 20 and x1 = -200 the length is 340 around x
    // = -90, so the floor runs from 80 to -260.
    float length = std::fabs(x0 - x1) + 120.0f, cx = (x0 + x1) / 2;
    const float wallHeight = 80.0f, thick = 8.0f;
    bounds.Child(
        gen::Volume("Floor", "Outof", {cx, floorTop - thick / 2, 0}, {length, thick, 2 * halfWidth}));
    float wallY = floorTop + wallHeight / 2;
    for (float side : {1.0f, -1.0f})
        bounds.Child(gen::Volume(side > 0 ? "SideR" : "SideL", "Outof",
                                 {cx, wallY, side * (halfWidth + thick / 2)}, {length, wallHeight, thick}));
    // The same 60 m margin as the floor's, so the far wall's inner face stands at the floor's far
    // edge, with its thickness outside.
    float far = std::min(x0, x1) - 60.0f;
    bounds.Child(
        gen::Volume("Far", "Outof", {far - thick / 2, wallY, 0}, {thick, wallHeight, 2 * halfWidth}));
    return bounds;
}

Obj Ground(const Style& s, float x0, float x1, float halfWidth, float top, const std::string& material) {
    // 400 more in both directions puts the edges 200 m outside the given box.
    float length = std::fabs(x0 - x1) + 400.0f, cx = (x0 + x1) / 2;
    Obj ground("Ground");
    ground.At({cx, top, 0});
    gen::Shape(ground, Plane(length, 2 * halfWidth + 400.0f, 0.05f), Or(material, s.ground));
    // The drawn plane has no thickness, so the collider is a box 1 m deep, lowered by half that to
    // keep its top level with the plane.
    ground.Add(Comp("BoxCollider", {{"center", gen::Vec({0, -0.5f, 0})},
                                    {"size", gen::Vec({length, 1, 2 * halfWidth + 400.0f})}}));
    return ground;
}

Obj Pillars(const Style& s, const std::string& name, float x0, float x1, float top, float groundTop,
            float spreadZ, float step, float z) {
    Obj pillars(name);
    // Pillars end 1 m below `top`, which is inside a deck's 2 m slab, so their ends stay hidden.
    // If 0.5 m or less remains, the group is returned empty.
    float height = top - groundTop - 1.0f;
    if (height <= 0.5f) return pillars;
    float hi = std::max(x0, x1), lo = std::min(x0, x1);
    // step must be above zero or x never gets down to lo. From 0 to -40 with step 18, pairs stand
    // at -6 and -24; -42 would be past the end.
    for (float x = hi - step / 3; x > lo; x -= step)
        for (float side : {1.0f, -1.0f}) {
            Obj p("Pillar");
            p.At({x, groundTop + height / 2, z + side * spreadZ});
            gen::Shape(p, Box({1.4f, height, 1.4f}), s.pillar);
            pillars.Child(p);
        }
    return pillars;
}

// ---- Things on the course ----------------------------------------------------------------------------

Obj PropInstance(const std::string& prefab, const std::string& name, Vector3 at, Vector3 rotation,
                 ordered_json components) {
    ordered_json overrides = {{"name", name}};
    overrides["transform"]["position"] = gen::Vec(at);
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0)
        overrides["transform"]["rotation"] = gen::Vec(rotation);
    // The default argument is a null JSON value, which leaves the prefab's own components as they
    // are.
    if (!components.is_null()) overrides["components"] = components;
    Obj o(name);
    // Replaces the whole JSON of the object, so anything set on it earlier would be lost. The name
    // ends up under "overrides", not at the top level.
    o.j = {{"prefab", prefab}, {"overrides", overrides}};
    return o;
}

Obj CoinLine(const std::string& name, Vector3 from, Vector3 to, int count) {
    Obj line(name);
    for (int i = 0; i < count; ++i) {
        // A single coin sits at `from`, which also avoids dividing by zero. Five coins get t = 0,
        // 0.25, 0.5, 0.75 and 1; a count of zero or less gives an empty line.
        float t = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
        line.Child(PropInstance("props/coin", "Coin", from + (to - from) * t));
    }
    return line;
}

Obj Obstacle(const Style& s, const std::string& name, Vector3 centre, Vector3 size, const std::string& label,
             int points, const std::string& material) {
    Obj o = gen::Block(name, centre, size, Or(material, s.obstacle), 0.5f);
    o.Tag("obstacle").Layer("Obstacle");
    o.Add(Comp("C_Obstable", {{"obstacleName", label}, {"points", points}}));
    return o;
}

Obj Breakable(const Style& s, const std::string& name, const char* tag, Vector3 centre, Vector3 size,
              const std::string& mesh, const std::string& material, int piecesPerAxis,
              const std::string& under) {
    // The tag is made a std::string so that the text is compared, not the pointer. It picks the
    // default material only when the caller passes none.
    const std::string fallback = std::string(tag) == "bricks"     ? s.bricks
                                 : std::string(tag) == "building" ? s.building
                                 : std::string(tag) == "boat"     ? s.boat
                                                                  : s.fragment;
    Obj o(name);
    o.At(centre).Tag(tag);
    gen::Shape(o, mesh.empty() ? Box(size, 0.5f) : mesh, Or(material, fallback));
    // The car flies into it: a trigger a little larger than the drawn shape.
    o.Add(Comp("BoxCollider", {{"isTrigger", true}, {"size", gen::Vec(size + Vector3(0.4f, 0.4f, 0.4f))}}));
    o.Add(Comp("Destructible", {{"piecesPerAxis", piecesPerAxis}, {"explosionImpulse", 4}}));
    // Paths in a prefab start at its root: the object's own path names its destruction component.
    o.Add(Comp("destroyMe", {{"rigid", (under.empty() ? name : under + "/" + name) + "#Destructible"}}));
    return o;
}

Obj TaskGroup(const Style& s, const std::string& name, const std::vector<Vector3>& targets, Obj reward,
              float targetSize) {
    Obj group(name);
    // Paths in a prefab start at its root: the group hangs right under the course root.
    group.Add(Comp("TasksCount", {{"nextLevel", name + "/" + reward.j["name"].get<std::string>()},
                                  {"tasks", static_cast<int>(targets.size())}}));
    int i = 0;
    for (Vector3 at : targets) {
        Obj t("Target" + std::to_string(i++));
        t.At(at);
        gen::Shape(t, Bevel({targetSize, targetSize, targetSize}, 0.12f, 0.5f), s.target);
        // The trigger reaches 0.3 beyond the drawn cube on each side, so a near miss still counts.
        t.Add(Comp("BoxCollider",
                   {{"isTrigger", true},
                    {"size", gen::Vec({targetSize + 0.6f, targetSize + 0.6f, targetSize + 0.6f})}}));
        t.Add(Comp("Destructible", {{"piecesPerAxis", 2}, {"explosionImpulse", 3}}));
        t.Add(Comp("TurnOnNextShoot"));
        group.Child(t);
    }
    // Added under the group because "nextLevel" above names it as the group's child.
    group.Child(reward.Inactive());
    return group;
}

Obj FragmentStack(const Style& s, const std::string& name, Vector3 base, int across, int high, float block,
                  const std::string& material) {
    Obj stack(name);
    // `base` is the bottom middle of the stack, as the first layer is raised by half a block.
    stack.At(base);
    for (int y = 0; y < high; ++y)
        for (int i = 0; i < across; ++i) {
            Obj b("Block");
            // Centres the row on z = 0: three blocks of size 1 stand at -1.02, 0 and 1.02. The
            // factors 1.02 here and 1.01 in height leave small gaps, so neighbouring colliders do
            // not start out touching.
            float z = (i - (across - 1) / 2.0f) * block * 1.02f;
            b.At({0, block / 2 + y * block * 1.01f, z}).Layer("Fragment");
            gen::Shape(b, Box({block, block, block}, 0.5f), Or(material, s.fragment));
            b.Add(Comp("BoxCollider", {{"size", gen::Vec({block, block, block})}}));
            // Held still (kinematic, asleep) until a hard hit lets it go.
            b.Add(Comp("Rigidbody", {{"mass", 40}, {"isKinematic", true}}));
            b.Add(Comp("C_Fragments"));
            stack.Child(b);
        }
    return stack;
}

Obj Decor(const std::string& name, Vector3 at, const std::string& mesh, const std::string& material,
          Vector3 rotation) {
    Obj o(name);
    o.At(at);
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) o.Rot(rotation);
    gen::Shape(o, mesh, material);
    return o;
}

Obj SolidDecor(const std::string& name, Vector3 at, const std::string& mesh, const std::string& material,
               Vector3 colliderSize, Vector3 colliderCentre) {
    // No rotation is passed on, so the decoration stays unturned; colliderCentre is an offset from
    // `at`, for meshes whose origin is not their middle.
    Obj o = Decor(name, at, mesh, material);
    o.Add(Comp("BoxCollider", {{"center", gen::Vec(colliderCentre)}, {"size", gen::Vec(colliderSize)}}));
    return o;
}

}  // namespace courses
