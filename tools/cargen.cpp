// cargen: writes the four cars of the game: their body and panel meshes (assets/meshes/cars/), their
// materials (assets/materials/cars/) and their prefabs (scenes/prefabs/cars/), from the catalogue in
// tools/cars/Catalogue.h. The output depends only on this program; run it after changing a car and
// commit what it writes.
//
// A car prefab: the root carries the rigid body, the body collider (tagged "Player"), the vehicle
// controller and the drag component; child 0 is the sling holder with the two band ends; then the
// painted body, the centre-of-mass marker, the sling pad, the four wheel colliders, the four wheel
// models, the boost flames and sparks, and the doors and bonnet on breakable joints.
#include <cstdio>
#include <string>

#include "tools/cars/Catalogue.h"
#include "tools/gen/Json.h"

using gen::ordered_json;
using sling::Color;
using sling::Vector3;

namespace {

/// How a loose panel hangs once a crash frees it: a hinge along one of its edges that lets it swing
/// one way only, outwards.
struct Hinge {
    Vector3 anchor;     ///< on the panel's edge, in its own space
    Vector3 axis;       ///< the hinge line (the joint's x)
    Vector3 secondary;  ///< across the panel (the joint's y)
    float low, high;    ///< degrees about the axis it may swing through
};

struct Panel {
    std::string name;
    Vector3 centre, size;
    float mass;
    Hinge hinge;
};

ordered_json Component(const char* type) {
    return ordered_json{{"type", type}};
}

ordered_json Object(const std::string& name, Vector3 position, Vector3 euler = {}) {
    ordered_json o = {{"name", name}, {"transform", {{"position", gen::Vec(position)}}}};
    if (euler.x != 0 || euler.y != 0 || euler.z != 0) o["transform"]["rotation"] = gen::Vec(euler);
    return o;
}

ordered_json Renderer(const std::string& mesh, std::vector<std::string> materials) {
    ordered_json mf = Component("MeshFilter");
    mf["mesh"] = mesh;
    ordered_json mr = Component("MeshRenderer");
    mr["materials"] = materials;
    return ordered_json::array({mf, mr});
}

bool WriteCar(const std::string& root, const cars::CarSpec& c) {
    const cars::BodyPlan& b = c.body;
    const std::string meshes = "meshes/cars/" + c.file + "/";
    const std::string meshRef = "mesh:cars/" + c.file + "/";
    const std::string mats = "materials/cars/" + c.file + "_";

    // Meshes.
    auto body = cars::BuildBody(b);
    if (!gen::WriteData(root, "assets/" + meshes + "body.mesh.json", gen::MeshJson(*body))) return false;

    std::vector<Panel> panels;
    enum class Hang { Right, Left, Bonnet };
    auto addPanel = [&](const std::string& name, int s0, int s1, int k0, int k1, Hang hang) {
        Vector3 centre, size;
        auto m = cars::BuildPanel(b, s0, s1, k0, k1, 0.018f, 0.03f, centre, size);
        if (!gen::WriteData(root, "assets/" + meshes + name + ".mesh.json", gen::MeshJson(*m))) return false;
        // Doors swing outwards on their front edge, the bonnet lifts on its edge at the windscreen.
        Panel p{name, centre, size, hang == Hang::Bonnet ? c.bonnetMass : c.doorMass, {}};
        if (hang == Hang::Bonnet)
            p.hinge = {{0, 0, -size.z * 0.5f}, {1, 0, 0}, {0, 1, 0}, -60.0f, 0.0f};
        else
            p.hinge = {{0, 0, size.z * 0.5f},
                       {0, 1, 0},
                       {0, 0, 1},
                       hang == Hang::Right ? -75.0f : 0.0f,
                       hang == Hang::Right ? 0.0f : 75.0f};
        panels.push_back(p);
        return true;
    };
    // The doors cover the lower body's upper rows on each side; the bonnet the roof rows of the nose.
    const cars::RingBands bands = cars::Bands(b);
    const int half = b.ring / 2;
    if (!addPanel("DoorR", c.doorS0, c.doorS1, 3, bands.low - 1, Hang::Right)) return false;
    if (!addPanel("DoorL", c.doorS0, c.doorS1, b.ring - (bands.low - 1), b.ring - 3, Hang::Left))
        return false;
    if (!addPanel("Bonnet", c.bonnetS0, c.bonnetS1, half - bands.roof, half + bands.roof, Hang::Bonnet))
        return false;

    // Materials.
    struct Mat {
        const char* name;
        ordered_json json;
    };
    const Mat materials[] = {
        {"paint", gen::Material(c.paint, 0.75f, 0.25f)},
        // The loose panels: the paint a shade darker, so their seams show.
        {"panel", gen::Material({c.paint.r * 0.86f, c.paint.g * 0.86f, c.paint.b * 0.86f}, 0.72f, 0.25f)},
        {"glass", gen::Material({0.10f, 0.14f, 0.20f}, 0.95f, 0.6f)},
        {"headlight", gen::Material({1.0f, 0.97f, 0.85f}, 0.9f, 0.0f, {0.9f, 0.85f, 0.6f})},
        {"taillight", gen::Material({0.8f, 0.05f, 0.04f}, 0.8f, 0.0f, {0.6f, 0.02f, 0.02f})},
        {"trim", gen::Material({0.12f, 0.12f, 0.13f}, 0.3f)},
    };
    for (const Mat& m : materials)
        if (!gen::WriteJson(root, "assets/" + mats + m.name + ".material.json", m.json)) return false;
    auto mat = [&](const char* name) { return "material:" + mats + name; };

    // Dimensions.
    float zMin = b.profile.front().z, zMax = b.profile.back().z;
    float roof = 0, bottom = 10;
    for (auto& p : b.profile) roof = std::max(roof, p.top), bottom = std::min(bottom, p.bottom);
    float rearBelt = b.profile.front().belt;
    float padY = std::min(rearBelt - 0.15f, 0.75f);
    float padZ = zMin - 0.12f;
    float padHalf = b.halfWidth * 0.62f;
    float r = b.wheelRadius;
    float wheelY = r + c.suspensionDistance * 0.5f;
    float wheelX = b.trackHalf;
    float wheelZ = b.wheelbase * 0.5f;

    ordered_json children = ordered_json::array();

    // Child 0: the sling holder with the two band ends at the ends of the pad.
    ordered_json holder = Object("SlingHolder", {0, padY, padZ});
    holder["children"] = ordered_json::array(
        {Object("BandEnd0", {padHalf, 0, -0.06f}), Object("BandEnd1", {-padHalf, 0, -0.06f})});
    children.push_back(holder);

    ordered_json bodyObj = Object("Body", {0, 0, 0});
    bodyObj["components"] = Renderer(
        meshRef + "body", {mat("paint"), mat("glass"), mat("headlight"), mat("taillight"), mat("trim")});
    children.push_back(bodyObj);

    children.push_back(Object("COM", {0, c.comHeight, 0.05f}));

    ordered_json pad = Object("SlingPad", {0, padY, padZ});
    pad["components"] =
        Renderer("mesh:primitive/beveledbox?size=" + gen::Num(2 * padHalf + 0.3f) + ",0.42,0.2&bevel=0.06",
                 {"material:materials/sling/pad"});
    children.push_back(pad);

    // Wheel colliders and models.
    const char* wheelNames[] = {"FL", "FR", "RL", "RR"};
    const Vector3 wheelPos[] = {{-wheelX, wheelY, wheelZ},
                                {wheelX, wheelY, wheelZ},
                                {-wheelX, wheelY, -wheelZ},
                                {wheelX, wheelY, -wheelZ}};
    ordered_json colliders = Object("Wheels", {0, 0, 0});
    ordered_json models = Object("WheelModels", {0, 0, 0});
    colliders["children"] = ordered_json::array();
    models["children"] = ordered_json::array();
    for (int i = 0; i < 4; ++i) {
        ordered_json w = Object(wheelNames[i], wheelPos[i]);
        ordered_json wc = Component("WheelCollider");
        wc["radius"] = gen::Round(r);
        wc["suspensionDistance"] = gen::Round(c.suspensionDistance);
        wc["suspensionSpring"] = {{"spring", c.spring}, {"damper", c.damper}, {"targetPosition", 0.5}};
        wc["forwardFriction"] = {{"extremumSlip", 0.4},
                                 {"extremumValue", 1.0},
                                 {"asymptoteSlip", 0.8},
                                 {"asymptoteValue", 0.5},
                                 {"stiffness", gen::Round(c.forwardStiffness)}};
        wc["sidewaysFriction"] = {{"extremumSlip", 0.2},
                                  {"extremumValue", 1.0},
                                  {"asymptoteSlip", 0.5},
                                  {"asymptoteValue", 0.75},
                                  {"stiffness", gen::Round(c.sidewaysStiffness)}};
        w["components"] = ordered_json::array({wc});
        colliders["children"].push_back(w);

        // The tyre lies on its side (a cylinder along y turned onto x); the hub sits on its outer face.
        Vector3 hang = wheelPos[i] - Vector3(0, c.suspensionDistance * 0.5f, 0);
        ordered_json m = Object(wheelNames[i], hang, {0, 0, 90});
        m["components"] = Renderer("mesh:primitive/cylinder?radius=" + gen::Num(r) +
                                       "&height=" + gen::Num(c.wheelWidth) + "&segments=22",
                                   {"material:materials/cars/tyre"});
        ordered_json hub = Object("Hub", {0, (wheelPos[i].x > 0 ? -1.0f : 1.0f) * 0.015f, 0});
        hub["components"] = Renderer("mesh:primitive/cylinder?radius=" + gen::Num(r * 0.58f) +
                                         "&height=" + gen::Num(c.wheelWidth + 0.02f) + "&segments=16",
                                     {"material:materials/cars/rim"});
        m["children"] = ordered_json::array({hub});
        models["children"].push_back(m);
    }
    children.push_back(colliders);
    children.push_back(models);

    // Effects: two boost flames at the tail pointing back, two spark emitters, the speed lines.
    for (int i = 0; i < 2; ++i) {
        ordered_json flame =
            Object("BoostFlame" + std::to_string(i),
                   {(i == 0 ? 1.0f : -1.0f) * b.halfWidth * 0.45f, bottom + 0.25f, zMin - 0.1f}, {0, 180, 0});
        ordered_json ps = Component("ParticleSystem");
        ps["settings"] = "particles:effects/boost_flame";
        ps["emission"] = {{"enabled", false}};
        flame["components"] = ordered_json::array({ps});
        children.push_back(flame);
    }
    for (int i = 0; i < 2; ++i) {
        ordered_json sparks = Object("Sparks" + std::to_string(i), {0, bottom + 0.1f, i == 0 ? zMax : zMin});
        ordered_json ps = Component("ParticleSystem");
        ps["settings"] = "particles:effects/sparks";
        ps["emission"] = {{"enabled", false}};
        sparks["components"] = ordered_json::array({ps});
        children.push_back(sparks);
    }
    {
        ordered_json lines = Object("SpeedLines", {0, roof * 0.6f, zMax + 2.0f}, {0, 180, 0});
        ordered_json ps = Component("ParticleSystem");
        ps["settings"] = "particles:effects/speed_lines";
        ps["emission"] = {{"enabled", true}, {"rateOverTime", 0}};
        lines["components"] = ordered_json::array({ps});
        children.push_back(lines);
    }

    // The body's collider, from the sill to just under the roof.
    const float boxBottom = bottom + 0.16f;
    const Vector3 bodyCentre(0, (boxBottom + roof - 0.05f) * 0.5f, (zMin + zMax) * 0.5f);
    const Vector3 bodySize(2 * b.halfWidth - 0.04f, roof - 0.05f - boxBottom, zMax - zMin - 0.1f);

    // Loose panels on breakable joints, held to the car's body. While they hang on the car their
    // colliders stay inside the body's, so the body meets whatever the car hits (and dents) and a hard
    // landing puts no panel on the ground; torn off, a panel collides on its own.
    ordered_json joints = ordered_json::array();
    ordered_json deformable = ordered_json::array({"Body#MeshFilter"});
    for (const Panel& p : panels) {
        ordered_json o = Object(p.name, p.centre);
        auto comps = Renderer(meshRef + p.name, {mat("panel")});
        ordered_json rb = Component("Rigidbody");
        rb["mass"] = p.mass;
        rb["interpolation"] = "Interpolate";
        comps.push_back(rb);
        const Vector3 inset(0.01f, 0.01f, 0.01f);
        Vector3 lo = Vector3::Max(p.centre - p.size * 0.5f, bodyCentre - bodySize * 0.5f + inset);
        Vector3 hi = Vector3::Min(p.centre + p.size * 0.5f, bodyCentre + bodySize * 0.5f - inset);
        Vector3 size = Vector3::Max(hi - lo, Vector3(0.05f, 0.05f, 0.05f));
        ordered_json box = Component("BoxCollider");
        box["center"] = gen::Vec((lo + hi) * 0.5f - p.centre);
        box["size"] = gen::Vec(size);
        comps.push_back(box);
        ordered_json joint = Component("ConfigurableJoint");
        joint["connectedBody"] = ".";
        joint["anchor"] = gen::Vec(p.hinge.anchor);
        joint["axis"] = gen::Vec(p.hinge.axis);
        joint["secondaryAxis"] = gen::Vec(p.hinge.secondary);
        for (const char* motion : {"xMotion", "yMotion", "zMotion"}) joint[motion] = "Locked";
        joint["angularXMotion"] = "Limited";
        for (const char* motion : {"angularYMotion", "angularZMotion"}) joint[motion] = "Locked";
        joint["lowAngularXLimit"] = {{"limit", p.hinge.low}};
        joint["highAngularXLimit"] = {{"limit", p.hinge.high}};
        comps.push_back(joint);
        o["components"] = comps;
        children.push_back(o);
        joints.push_back({{"joint", p.name + "#ConfigurableJoint"}, {"strength", 25000}});
        deformable.push_back(p.name + "#MeshFilter");
    }

    // The root.
    ordered_json rb = Component("Rigidbody");
    rb["mass"] = c.mass - 2 * c.doorMass - c.bonnetMass;  // the panels make up the rest of the car's mass
    rb["drag"] = gen::Round(c.drag);
    rb["angularDrag"] = 0.05;
    rb["interpolation"] = "Interpolate";
    ordered_json box = Component("BoxCollider");
    box["center"] = gen::Vec(bodyCentre);
    box["size"] = gen::Vec(bodySize);

    ordered_json car = Component("C_CarController");
    ordered_json wheels = ordered_json::array();
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2;
        wheels.push_back({{"wheelCollider", std::string("Wheels/") + wheelNames[i]},
                          {"wheelModel", std::string("WheelModels/") + wheelNames[i]},
                          {"canSteering", front},
                          {"canTorque", front ? c.frontDrive : c.rearDrive},
                          {"canBrake", true}});
    }
    car["COM"] = "COM";
    car["slingpad"] = "SlingPad";
    car["wheels"] = wheels;
    car["brakeTorque"] = 1000;
    car["boostTime"] = 3;
    car["speed"] = 60;
    car["boostParticles"] = {"BoostFlame0", "BoostFlame1"};
    car["contactParticles"] = {"Sparks0", "Sparks1"};
    car["wheelParticles"] = "prefab:effects/wheel_dust";
    car["speedingParticles"] = "SpeedLines";
    car["detachableJoints"] = joints;
    car["engineClip"] = "clip:sounds/engine_loop";
    car["engineStartClip"] = "clip:sounds/engine_start";
    car["nosClip"] = "clip:sounds/boost";
    car["skidClip"] = "clip:sounds/skid";
    car["windClip"] = "clip:sounds/wind";
    car["crashClip"] = {"clip:sounds/crash_1", "clip:sounds/crash_2", "clip:sounds/crash_3"};
    car["deformableMeshFilters"] = deformable;
    car["damageRadius"] = 0.5;
    car["damageMultiplier"] = 1;
    car["randomizeVertices"] = 1;
    car["t"] = false;

    ordered_json drag = Component("IncreaseDrag");
    drag["Car"] = ".";
    drag["SlingShottex"] = {"texture:textures/slings/sling0", "texture:textures/slings/sling1",
                            "texture:textures/slings/sling2", "texture:textures/slings/sling3"};
    drag["slingshot"] = "scene:Sling/Model";

    ordered_json prefab = {{"name", c.name},
                           {"tag", "Player"},
                           {"layer", "PlayerVehicle"},
                           {"components", ordered_json::array({rb, box, car, drag})},
                           {"children", children}};
    if (!gen::WriteJson(root, "scenes/prefabs/cars/" + c.file + ".prefab.json", prefab)) return false;
    std::printf("%-10s %5zu body vertices, %.0f kg\n", c.file.c_str(), body->vertices.size(), c.mass);
    return true;
}

bool WriteShared(const std::string& root) {
    bool ok = gen::WriteJson(root, "assets/materials/cars/tyre.material.json",
                             gen::Material({0.07f, 0.07f, 0.08f}, 0.15f));
    ok = ok && gen::WriteJson(root, "assets/materials/cars/rim.material.json",
                              gen::Material({0.78f, 0.79f, 0.82f}, 0.85f, 0.9f));
    ok = ok && gen::WriteJson(root, "assets/materials/sling/pad.material.json",
                              gen::Material({0.36f, 0.20f, 0.10f}, 0.35f));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = SLING_CONTENT_ROOT;
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::printf("usage: cargen [CONTENT_ROOT]   (default %s)\n", root.c_str());
        return argc > 2 ? 2 : 0;
    }
    if (argc == 2) root = argv[1];
    if (!WriteShared(root)) return 1;
    for (const auto& car : cars::Catalogue())
        if (!WriteCar(root, car)) return 1;
    return 0;
}
