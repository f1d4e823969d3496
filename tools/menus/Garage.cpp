// The garage, "inapp": a showroom with a turning stand, the car picker on it (power and speed bars,
// prices, locks, unlock-all, the no-cash panel, each car's upgrade panel), then the sling picker.
//
// The cars on the stand are the drawn parts of cargen's car prefabs (their bodies, wheels and loose
// panels, read from the committed prefabs), without the physics; run menugen after cargen. The
// slings are the gameplay sling's fork in each sling's texture, in materials of their own.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "tools/menus/MenuScenes.h"

namespace menus {
namespace {

using sling::Vector2;
using sling::Vector3;

const Color kPurple{0.58f, 0.34f, 0.9f};
const Color kCard{0.13f, 0.18f, 0.34f, 1.0f};  ///< the inner cards of a panel, opaque
// The part before the hash is the object's path in the scene and the part after it the component
// on it. Write adds the objects under exactly these names, so renaming one there means changing it
// here too, or the buttons' calls lose their target.
const std::string kGarage = "Garage#InApp";
const std::string kSlings = "SlingPicker#sling_selection";

// One row of the car table. A row's position is the car's index, and that index also picks its
// upgrade component, its model name in Write and its Details/Car panel, so a car moved or added
// here has to move in those lists and in the loops that count to 4.
struct Car {
    const char* file;  ///< cargen's prefab
    const char* label;
    float power, speed;  ///< the bars' base values
    int price;           ///< coins to unlock it
    // Entry n pays for the step from level n to n + 1. CarDetails reads entries 0 to 2 for the
    // cars after the first, so each of those needs at least three: the muscle car's 300 is the
    // price shown at level 1.
    std::vector<int> upgradePrices;
    const char* perLevel;  ///< what a garage level adds to the power bar
};
// Row 0 is what the scene starts on: its model is the active one, its name fills the labels and
// its power and speed set the first fill of the bars.
const Car kCars[] = {
    {"hatchback", "HATCHBACK", 0.3f, 0.4f, 0, {100, 200, 300}, "+10% POWER A LEVEL"},
    {"musclecar", "MUSCLE CAR", 0.45f, 0.6f, 1000, {150, 300, 450}, "+10% POWER A LEVEL"},
    {"pickup", "PICKUP", 0.55f, 0.45f, 3000, {200, 400, 600}, "+10% POWER A LEVEL"},
    {"sportscar", "SPORTS CAR", 0.35f, 0.85f, 4000, {250, 500, 750}, "+20% POWER A LEVEL"},
};
/// The garage upgrade component of each car, by car index.
const char* const kUpgradeTypes[] = {"carupgrades", "carupgrades1", "carupgrades3", "carupgrades2"};

// One row of the sling table. The position in the table picks the texture and material (CamoSling,
// at 2, gets garage/sling2), while the name becomes the model's object name, which Write puts in
// the picker's paths.
struct Sling {
    const char* name;
    const char* label;
    float speed;
    int price;
};
const Sling kSlingList[] = {
    {"WoodSling", "WOODEN SLING", 0.4f, 0},
    {"SteelSling", "STEEL SLING", 0.6f, 500},
    {"CamoSling", "CAMO SLING", 0.75f, 1000},
    {"GoldSling", "GOLDEN SLING", 0.95f, 1500},
};

// ---- The showroom ---------------------------------------------------------------------------------

bool WriteMaterials(const std::string& root) {
    auto write = [&root](const std::string& name, ordered_json m) {
        return gen::WriteJson(root, "assets/materials/garage/" + name + ".material.json", m);
    };
    ordered_json floor = gen::Material({0.2f, 0.23f, 0.3f}, 0.55f);
    floor["mainTexture"] = "texture:builtin/grid";
    floor["mainTextureScale"] = {1.0, 1.0};
    // The results are gathered with &=, which does not short-circuit, so a failed write doesn't
    // stop the later ones; the function still returns false at the end.
    bool ok = write("floor", floor);
    ok &= write("wall", gen::Material({0.16f, 0.2f, 0.32f}, 0.1f));
    ok &= write("stand", gen::Material({0.22f, 0.24f, 0.28f}, 0.7f, 0.6f));
    ok &= write("standtop", gen::Material({0.55f, 0.58f, 0.64f}, 0.8f, 0.5f));
    ok &= write("rim", gen::Material({1.0f, 0.75f, 0.2f}, 0.6f, 0.2f, {0.55f, 0.36f, 0.05f}));
    ok &= write("strip", gen::Material({1, 1, 1}, 0.2f, 0.0f, {0.75f, 0.85f, 1.0f}));
    for (int s = 0; s < 4; ++s) {
        ordered_json m = gen::Material({1, 1, 1}, 0.35f);
        // The number is the sling's index in kSlingList, and SlingModel builds the same number
        // into the material name it asks for. Reordering the slings therefore moves them to other
        // textures unless the texture files are renumbered as well.
        m["mainTexture"] = "texture:textures/slings/sling" + std::to_string(s);
        m["mainTextureScale"] = {2.0, 2.0};
        ok &= write("sling" + std::to_string(s), m);
    }
    return ok;
}

// The material is named relative to the materials folder and without its extension: "garage/floor"
// is the file WriteMaterials saves as assets/materials/garage/floor.material.json.
Obj Shaped(const std::string& name, const std::string& mesh, const std::string& material) {
    Obj o(name);
    gen::Shape(o, mesh, gen::Mat(material));
    return o;
}

/// The drawn parts of a prefab object: the objects with a mesh, with their transforms, and no
/// physics, sound or effects. False when nothing under it is drawn.
bool DrawnParts(const ordered_json& node, ordered_json& out) {
    // Returning here drops the whole subtree under the pad, not just the pad itself, and leaves
    // the caller's output untouched.
    if (node.value("name", "") == "SlingPad") return false;  // the sling holds the car there
    // The output is overwritten before it is known whether anything is drawn, so callers have to
    // go by the return value and not by whether it was filled. Only the name, transform, kept
    // components and kept children are carried over; other keys of the prefab node are left
    // behind.
    out = {{"name", node.value("name", "Part")}};
    if (node.contains("transform")) out["transform"] = node["transform"];
    ordered_json components = ordered_json::array(), children = ordered_json::array();
    // Each component must have a "type" key: c is const, and the const operator[] of the json
    // library doesn't add a key that is absent, so looking up a missing one is undefined.
    for (const auto& c : node.value("components", ordered_json::array()))
        if (c["type"] == "MeshFilter" || c["type"] == "MeshRenderer") components.push_back(c);
    for (const auto& child : node.value("children", ordered_json::array())) {
        ordered_json part;
        // A child is kept only if it or something below it has a mesh. An object without a mesh
        // but with a drawn child stays as a group, because its transform is part of where that
        // child ends up.
        if (DrawnParts(child, part)) children.push_back(part);
    }
    if (!components.empty()) out["components"] = components;
    if (!children.empty()) out["children"] = children;
    return !components.empty() || !children.empty();
}

bool CarModel(const Car& car, ordered_json& model) {
    // The prefab comes from the content root fixed at build time, not from the output root given
    // to Write, so generating into another folder still reads the same prefabs.
    const std::string path =
        std::string(SLING_CONTENT_ROOT) + "/scenes/prefabs/cars/" + car.file + ".prefab.json";
    std::ifstream in(path);
    // The last argument turns exceptions off: a file that is absent, empty or malformed gives a
    // discarded value instead of a throw.
    ordered_json prefab = ordered_json::parse(in, nullptr, false);
    // The order of the tests matters. DrawnParts calls value(), which throws on anything but a
    // json object, so it must run only after the discarded result has been ruled out. A prefab
    // with no drawn part ends in the same message.
    if (!in || prefab.is_discarded() || !DrawnParts(prefab, model)) {
        std::fprintf(stderr, "menugen: cannot read the car prefab %s (run cargen first)\n", path.c_str());
        return false;
    }
    return true;
}

// Everything inside the model is placed in the fork's own unscaled units; the scale on the root
// shrinks it all together.
Obj SlingModel(int s) {
    // The gameplay sling's fork, scaled to the stand and centred on it (its posts stand 2.3 behind its
    // origin), with its two bands hanging from the knobs to the pad in front.
    const float scale = 0.52f;
    Obj model(kSlingList[s].name);
    // The z offset cancels the posts' distance after scaling: 2.3 * 0.52 = 1.196 forward against
    // -2.3 * 0.52 = -1.196, so the posts stand over the stand's axis. The 0.06 is the height of
    // the turning disc, the same lift the cars get.
    model.At({0, 0.06f, 2.3f * scale}).Scale({scale, scale, scale});
    if (s != 0) model.Inactive();
    model.Child(Shaped("Fork", "mesh:sling/fork", "garage/sling" + std::to_string(s)));
    const Vector3 pad(0, 2.5f, -0.6f);
    // Each band is a box as long as the gap from knob to pad, put at the midpoint and turned so
    // its z axis lies along the gap. For side 1 the gap is (-3.41, -0.9, 1.7), so the box is about
    // 3.92 long and centred on (1.705, 2.95, -1.45).
    for (float side : {1.0f, -1.0f}) {
        const Vector3 knob(side * 3.41f, 3.4f, -2.3f);
        const Vector3 along = pad - knob;
        Obj band = Shaped(side > 0 ? "BandR" : "BandL", gen::BoxMesh({0.16f, 0.16f, along.magnitude()}),
                          "sling/band");
        sling::Vector3 e = sling::Quaternion::LookRotation(along).eulerAngles();
        // The angles are rounded to a tenth of a degree (13.29 becomes 13.3), which moves a band's
        // ends by less than 0.002 units. Roll is written as 0, since the band's square section
        // needs none.
        band.At((knob + pad) * 0.5f).Rot({std::round(e.x * 10) / 10, std::round(e.y * 10) / 10, 0});
        model.Child(band);
    }
    Obj padModel = Shaped("Pad", "mesh:primitive/beveledbox?size=1.4,0.6,0.24&bevel=0.08", "sling/pad");
    padModel.At(pad);
    model.Child(padModel);
    return model;
}

// Appends the light, the camera and the room to the scene's objects. If a car can't be read it
// returns false with the light and camera already in the array, so the caller must drop the array,
// as Write does.
bool Showroom(ordered_json& objects) {
    Obj light("Sun");
    light.Rot({42, 200, 0});
    light.Add(Comp("Light", {{"intensity", 1.25}, {"shadowDistance", 25}, {"shadowStrength", 0.6}}));
    light.Add(Comp("SceneLighting", {{"skybox", gen::Mat("sky/city")},
                                     {"ambientSkyColor", gen::Col({0.62f, 0.66f, 0.78f})},
                                     {"ambientGroundColor", gen::Col({0.36f, 0.34f, 0.34f})},
                                     {"ambientIntensity", 1.1}}));
    objects.push_back(light.j);

    Obj camera("Main Camera");
    // The camera stands on the +z side and is turned 180 degrees to look towards -z, past the
    // stand at the origin to the wall at z = -11. The slings' pad is on their +z side, so it faces
    // the camera when the stand is unturned.
    camera.Tag("MainCamera").At({0, 2.4f, 8.0f}).Rot({14, 180, 0});
    camera.Add(Comp("Camera", {{"fieldOfView", 40}, {"farClipPlane", 200}}));
    camera.Add(Comp("AudioListener"));
    objects.push_back(camera.j);

    Obj room("Showroom");
    Obj floor = Shaped("Floor", "mesh:primitive/plane?size=60,60&uvScale=0.5", "garage/floor");
    room.Child(floor);
    Obj wall = Shaped("Wall", gen::BoxMesh({60, 16, 1}), "garage/wall");
    wall.At({0, 8, -11});
    room.Child(wall);
    for (float x : {-15.0f, -5.0f, 5.0f, 15.0f}) {
        Obj strip = Shaped("LightStrip", gen::BoxMesh({7, 0.2f, 0.1f}), "garage/strip");
        // The wall is 1 deep around z = -11, so its front face is at -10.5. A strip 0.1 deep
        // centred on -10.45 reaches from that face to -10.4 and so sits on the wall instead of
        // inside it.
        strip.At({x, 2.3f, -10.45f});
        room.Child(strip);
    }
    Obj base = Shaped("Base", "mesh:primitive/cylinder?radius=3.1&height=0.2&segments=64", "garage/stand");
    base.At({0, 0.1f, 0});
    room.Child(base);
    Obj rim = Shaped("Rim", "mesh:primitive/cylinder?radius=3.2&height=0.08&segments=64", "garage/rim");
    // The rim's radius is 0.1 more than the base's, so it shows as a thin ring around the foot of
    // the stand.
    rim.At({0, 0.06f, 0});
    room.Child(rim);

    // The turning part: its disc, the cars and (for the sling picker) the slings.
    Obj stand("Stand");
    // The base is 0.2 high, so the stand's origin lies on its top, and the heights of the disc and
    // models below are measured from there.
    stand.At({0, 0.2f, 0}).Rot({0, -40, 0});
    stand.Add(Comp("TurnStand", {{"degreesPerSecond", 18}}));
    Obj disc =
        Shaped("Disc", "mesh:primitive/cylinder?radius=2.9&height=0.06&segments=64", "garage/standtop");
    disc.At({0, 0.03f, 0});
    stand.Child(disc);
    ordered_json cars = ordered_json::array();
    for (int c = 0; c < 4; ++c) {
        ordered_json model;
        if (!CarModel(kCars[c], model)) return false;
        // Only the position is replaced, to put the car on the disc's centre at the disc's height
        // of 0.06. Any rotation or scale the prefab's root has is kept.
        model["transform"]["position"] = gen::Vec({0, 0.06f, 0});
        if (c != 0) model["active"] = false;
        cars.push_back(model);
    }
    Obj carGroup("Cars");
    // The car models are plain json, not Obj, so they are set as the group's children directly.
    // Their order is the car index.
    carGroup.j["children"] = cars;
    stand.Child(carGroup);
    Obj slings("Slings");
    // The group is off as a whole until the Select button of the car picker switches it on and the
    // Cars group off. Inside it, sling 0 is already active, so one sling shows as soon as the
    // group does.
    slings.Inactive();
    for (int s = 0; s < 4; ++s) slings.Child(SlingModel(s));
    stand.Child(slings);
    room.Child(stand);
    objects.push_back(room.j);
    return true;
}

// ---- Pieces of the interface ----------------------------------------------------------------------

/// A label that shows the name of the car or sling on screen.
Obj NameLabel(const std::string& path, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize,
              const char* key, const std::vector<std::string>& names) {
    // The object's name is the last part of the path: "Canvas/CarPanel/Stats/Name" gives "Name". A
    // path without a slash is used whole, since npos + 1 wraps to 0. The caller has to place the
    // label where the path says, because PrefChoiceLabel is given that path, and names must not be
    // empty.
    Obj o = Ui::Label(path.substr(path.rfind('/') + 1), anchor, pos, size, names[0], fontSize, kGold);
    o.Add(Comp("PrefChoiceLabel", {{"key", key}, {"texts", names}, {"label", path}}));
    return o;
}

/// A bar row: icon, caption, and the track with its fill (`<name>/Fill` is the bar).
Obj BarRow(const std::string& name, const char* icon, const char* caption, float y, float fill, Color color) {
    Obj row = Ui::Rect(name, {0, 1}, {170, y}, {320, 36});
    row.Child(Ui::Icon("Icon", {0, 0.5f}, {18, 0}, 28, icon, color));
    row.Child(Ui::Label("Caption", {0, 0.5f}, {84, 0}, {90, 30}, caption, 18, Color::white(), "MiddleLeft"));
    row.Child(Ui::Image("Track", {0, 0.5f}, {230, 0}, {170, 18}, "pill", {0, 0, 0, 0.45f}, false));
    Obj bar = Ui::Image("Fill", {0, 0.5f}, {230, 0}, {170, 18}, "pill", color, false);
    // The fill settings are added to the Image component that Ui::Image has just made. The fill
    // amount is only the starting value; Write gives the pickers the path of this object as their
    // bar.
    for (auto& c : bar.j["components"])
        if (c["type"] == "Image") {
            c["imageType"] = "Filled";
            c["fillMethod"] = "Horizontal";
            c["fillAmount"] = fill;
        }
    // Added after the track, which has the same place and size, so that the fill is drawn over it.
    row.Child(bar);
    return row;
}

/// The coin balance at the top right.
Obj CoinBox() {
    Obj p = Ui::Panel("Coins", {1, 1}, {-140, -52}, {240, 60});
    p.Child(Ui::Icon("Coin", {0, 0.5f}, {32, 0}, 44, "coin"));
    p.Child(Ui::Label("Value", {0, 0.5f}, {140, 0}, {150, 60}, "0", 30, Color::white(), "MiddleLeft"));
    return p;
}

/// The coin video at the top right, beside the balance.
Obj FreeCoins(const std::string& target) {
    return Ui::IconButton("FreeCoins", {1, 1}, {-370, -52}, {200, 56}, "video", "FREE COINS",
                          {Ui::Call(target, "WatchVideo")}, kBlue, 18);
}

/// The back button and the screen's title at the top left; the panel is at `path`.
void TopLeft(Obj& panel, const std::string& path, const std::string& title, const std::string& target) {
    panel.Child(BackButton(path + "/Back", {Ui::Call(target, "backbtn")}));
    panel.Child(Ui::Label("Title", {0, 1}, {260, -52}, {280, 60}, title, 40, kGold, "MiddleLeft"));
}

/// The page arrows either side of the stand; the previous one is hidden on the first page.
void Arrows(Obj& panel, const std::string& target) {
    // Write hands this arrow to the pickers as "backBtn". It is a different button from "Back" at
    // the top left, which calls "backbtn".
    panel.Child(Ui::Round("Prev", {0.5f, 0.5f}, {-420, 50}, 84, "arrowLeft", {Ui::Call(target, "PrevPlayer")})
                    .Inactive());
    panel.Child(
        Ui::Round("Next", {0.5f, 0.5f}, {420, 50}, 84, "arrowRight", {Ui::Call(target, "NextPlayer")}));
}

/// The price box (hidden while the thing on screen is owned) and the unlock button in the same place
/// as the confirm button.
void PriceAndUnlock(Obj& panel, const std::string& target) {
    // The object names here are part of the wiring: Write builds the pickers' fields from
    // "PriceBox/Price" and "Unlock" under each panel.
    Obj box = Ui::Panel("PriceBox", {0.5f, 0}, {0, 155}, {250, 50});
    box.Child(Ui::Icon("Coin", {0, 0.5f}, {30, 0}, 32, "coin"));
    box.Child(Ui::Label("Price", {0.5f, 0.5f}, {18, 0}, {190, 50}, "Price: 0", 24, kGold));
    panel.Child(box.Inactive());
    panel.Child(Ui::IconButton("Unlock", {0.5f, 0}, {0, 72}, {280, 80}, "lock", "UNLOCK",
                               {Ui::Call(target, "UnlockPlayer")}, kOrange, 30)
                    .Inactive());
}

/// The no-cash panel: what the player has (where a label of the picker shows it), and the button that
/// closes it.
Obj NoCash(const std::string& name, const std::string& what, const std::string& target, bool balance) {
    Popup panel("Canvas/" + name, {540, 340}, "NOT ENOUGH COINS");
    // The text moves up from 30 to 60 to leave the middle of the box for the balance. Only the car
    // picker asks for that row, as it alone is given a field for a second balance label.
    panel.Add(Ui::Label("About", {0.5f, 0.5f}, {0, balance ? 60.0f : 30.0f}, {480, 36}, what, 22));
    if (balance) {
        Obj coins = Ui::Panel("Coins", {0.5f, 0.5f}, {0, 0}, {300, 54}, kCard);
        coins.Child(Ui::Label("Caption", {0, 0.5f}, {80, 0}, {130, 54}, "YOU HAVE", 18, Color::white(),
                              "MiddleLeft"));
        coins.Child(Ui::Icon("Coin", {0, 0.5f}, {168, 0}, 34, "coin"));
        coins.Child(Ui::Label("Value", {0, 0.5f}, {242, 0}, {100, 54}, "0", 26, kGold, "MiddleLeft"));
        panel.Add(coins);
    }
    panel.Ok({Ui::Call(target, "CloseNoCashPanel")});
    return panel.obj;
}

// ---- The car picker -------------------------------------------------------------------------------

std::vector<std::string> CarNames() {
    std::vector<std::string> names;
    for (const Car& c : kCars) names.push_back(c.label);
    return names;
}

Obj CarPanel() {
    Obj panel = Ui::Stretch("CarPanel");
    panel.Add(Comp("CanvasGroup"));
    const std::string p = "Canvas/CarPanel";
    TopLeft(panel, p, "GARAGE", kGarage);
    panel.Child(FreeCoins(kGarage));
    Arrows(panel, kGarage);

    Obj stats = Ui::Panel("Stats", {0, 0}, {200, 122}, {360, 194});
    stats.Child(NameLabel(p + "/Stats/Name", {0.5f, 1}, {0, -36}, {330, 44}, 30, "selectedCar", CarNames()));
    stats.Child(BarRow("Power", "bolt", "POWER", -96, kCars[0].power, kOrange));
    stats.Child(BarRow("Speed", "gauge", "SPEED", -150, kCars[0].speed, kGreen));
    panel.Child(stats);

    PriceAndUnlock(panel, kGarage);
    // Confirming the car leads on to the sling picker in the same scene.
    panel.Child(Ui::IconButton(
        "Select", {0.5f, 0}, {0, 72}, {280, 80}, "check", "SELECT",
        {Ui::Call(kGarage, "playlevel"), Ui::SetActive(p, false), Ui::SetActive("Showroom/Stand/Cars", false),
         Ui::SetActive("Canvas/SlingPanel", true), Ui::SetActive("Showroom/Stand/Slings", true)},
        kGreen, 30));

    // The click first calls the garage and then opens the popup. The button's path also goes to
    // InApp as "engineupbtn".
    Obj upgrade = Ui::IconButton(
        "Upgrade", {1, 0}, {-160, 150}, {260, 70}, "spanner", "UPGRADE",
        {Ui::Call(kGarage, "upgardeenginebtn"), Ui::SetActive("Canvas/UpgradePopup", true)}, kOrange, 26);
    panel.Child(Ui::GreyWhenOff(upgrade));
    Obj all = Ui::Button("UnlockAll", {1, 0}, {-160, 70}, {260, 70}, "", {Ui::Call(kGarage, "UnLockAll")},
                         "button", kPurple);
    all.Child(Ui::Label("Caption", {0.5f, 0.5f}, {0, 14}, {240, 30}, "UNLOCK ALL CARS", 20));
    all.Child(Ui::Icon("Coin", {0.5f, 0.5f}, {-34, -14}, 24, "coin"));
    // The price is fixed text: it isn't worked out from the car table, whose prices add up to
    // 8000, and it isn't among the fields Write gives to InApp. Changing it here changes only what
    // is shown.
    all.Child(Ui::Label("Price", {0.5f, 0.5f}, {16, -14}, {80, 28}, "3500", 20, kGold, "MiddleLeft"));
    panel.Child(all);
    return panel;
}

/// One car's upgrade panel: the level strip, the buy button with the next level's price and, at the
/// top level, a plate over the button. Car 0's component writes its price and level into labels;
/// the others carry them in their level pictures.
Obj CarDetails(int car) {
    // This path spells out where UpgradePopup hangs the panel. The buy button, the level pictures
    // and the labels are all addressed through it, so a change to the nesting or names there must
    // be made here too.
    const std::string p = "Canvas/UpgradePopup/Box/Details/Car" + std::to_string(car);
    Obj details = Ui::Stretch("Car" + std::to_string(car));
    if (car != 0) details.Inactive();
    details.Child(Ui::Label("PerLevel", {0.5f, 0.5f}, {0, -28}, {500, 30}, kCars[car].perLevel, 18,
                            {0.75f, 0.82f, 1.0f}));
    // The one button serves every level by calling the same method. Its target is the upgrade
    // component added to this panel at the end, so both must take the type from the same entry of
    // kUpgradeTypes.
    Obj buy = Ui::Button("Buy", {0.5f, 0.5f}, {0, -96}, {300, 84}, "",
                         {Ui::Call(p + "#" + kUpgradeTypes[car], "buylvl1")}, "button", kGreen);
    buy.Child(Ui::Label("Caption", {0.5f, 0.5f}, {0, 16}, {280, 34}, "UPGRADE", 26));
    buy.Child(Ui::Icon("Coin", {0.5f, 0.5f}, {-32, -18}, 26, "coin"));
    if (car == 0)
        buy.Child(Ui::Label("Price", {0.5f, 0.5f}, {32, -18}, {90, 30},
                            std::to_string(kCars[0].upgradePrices[0]), 22, kGold, "MiddleLeft"));
    details.Child(buy);

    ordered_json pictures = ordered_json::array();
    // Three purchases give four states, so there are four pictures and only level 0 starts active.
    // Level 2, for example, has pips 0 and 1 in gold and pip 2 pale.
    for (int level = 0; level <= 3; ++level) {
        Obj picture = Ui::Rect("Level" + std::to_string(level), {0.5f, 0.5f}, {0, 55}, {560, 110});
        if (level != 0) picture.Inactive();
        Obj card = Ui::Panel("Card", {0.5f, 0.5f}, {0, 0}, {560, 110}, kCard);
        for (int pip = 0; pip < 3; ++pip) {
            bool bought = pip < level;
            // The pips' centres are at -160, 0 and 160; at 140 wide they leave gaps of 20.
            card.Child(Ui::Image("Pip" + std::to_string(pip), {0.5f, 0.5f}, {(pip - 1) * 160.0f, -22},
                                 {140, 26}, "pill", bought ? kGold : Color{1, 1, 1, 0.18f}, false));
        }
        if (car != 0)
            card.Child(Ui::Label("Level", {0.5f, 0.5f}, {0, 26}, {400, 36},
                                 level < 3 ? "Level No " + std::to_string(level) : "MAX LEVEL", 24));
        picture.Child(card);
        // The picture's centre is at 55, so the label lands at 55 - 169 = -114, the same spot as
        // car 0's price inside the button at -96 - 18 = -114. Level 3 gets no price because the
        // table has no fourth entry.
        if (level < 3 && car != 0)
            picture.Child(Ui::Label("Price", {0.5f, 0.5f}, {32, -169}, {90, 30},
                                    std::to_string(kCars[car].upgradePrices[level]), 22, kGold,
                                    "MiddleLeft"));
        if (level == 3) {
            // Covers the buy button: there is nothing left to buy.
            Obj plate = Ui::Panel("Plate", {0.5f, 0.5f}, {0, -151}, {300, 84}, {0.85f, 0.62f, 0.12f, 1});
            plate.Child(Ui::Icon("Star", {0.5f, 0.5f}, {-114, 0}, 40, "star"));
            plate.Child(Ui::Label("Caption", {0.5f, 0.5f}, {22, 0}, {236, 40}, "FULLY UPGRADED", 22));
            picture.Child(plate);
        }
        pictures.push_back(picture.j);
    }
    // The pictures are added after the buy button, so their prices and the top level's plate are
    // drawn over it.
    for (auto& picture : pictures) details.j["children"].push_back(picture);
    // Added after the pictures, whose cards are opaque and would otherwise cover it. Its height of
    // 81 is the 55 + 26 at which the other cars' cards show their level.
    if (car == 0) details.Child(Ui::Label("LevelNo", {0.5f, 0.5f}, {0, 81}, {400, 36}, "Level No 0", 24));

    ordered_json images = ordered_json::array();
    // An entry's index is the level it shows, so the list has one more entry than the prices.
    for (int level = 0; level <= 3; ++level) images.push_back(p + "/Level" + std::to_string(level));
    ordered_json fields = {{"shoppanel", "Canvas/UpgradePopup/ShopPanel"},
                           {"lvlsprice", kCars[car].upgradePrices},
                           {"enginelvlimgs", images},
                           {"upsource", "Garage/Sound#AudioSource"},
                           {"upsound", "clip:sounds/reward"}};
    if (car == 0) {
        fields["price"] = p + "/Buy/Price#Text";
        fields["levelno"] = p + "/LevelNo#Text";
    }
    // The type is looked up and not built from the index, because the numbers don't follow the car
    // order: car 2 has carupgrades3 and car 3 has carupgrades2.
    details.Add(Comp(kUpgradeTypes[car], fields));
    return details;
}

Obj UpgradePopup() {
    Popup popup("Canvas/UpgradePopup", {640, 460}, "UPGRADE");
    const std::string& p = popup.path;
    popup.Add(NameLabel(p + "/Box/Name", {0.5f, 1}, {0, -92}, {500, 36}, 26, "selectedCar", CarNames()));
    // Closing takes two steps, hiding the popup and then calling the garage's SetSpecs; any other
    // way of closing it needs both.
    popup.Close({Ui::SetActive(p, false), Ui::Call(kGarage, "SetSpecs")});
    Obj details = Ui::Stretch("Details");
    for (int car = 0; car < 4; ++car) details.Child(CarDetails(car));
    popup.Add(details);
    // The car's own coins, which pay for its upgrades.
    Obj coins = Ui::Rect("CarCoins", {0.5f, 0}, {0, 36}, {320, 40});
    coins.Child(
        Ui::Label("Caption", {0, 0.5f}, {100, 0}, {140, 40}, "CAR COINS", 18, Color::white(), "MiddleRight"));
    coins.Child(Ui::Icon("Coin", {0, 0.5f}, {192, 0}, 28, "coin"));
    // The component is given the path of the very label it sits on, so renaming the row or the
    // label means changing that path as well.
    coins.Child(Ui::Label("Value", {0, 0.5f}, {264, 0}, {100, 40}, "0", 24, kGold, "MiddleLeft")
                    .Add(Comp("CarBalanceLabel", {{"label", p + "/Box/CarCoins/Value"}})));
    popup.Add(coins);

    // Over the popup, so the back key closes it first.
    Popup shop(p + "/ShopPanel", {520, 320}, "NOT ENOUGH COINS");
    shop.Add(Ui::Paragraph(
        "About", {0.5f, 0.5f}, {0, 20}, {440, 110},
        "This car has too few coins for the upgrade. Each level it completes earns it coins.", 22));
    shop.Ok({Ui::SetActive(shop.path, false)});
    // The shop panel becomes a child of the popup's root and not of its box, which gives it the
    // path "Canvas/UpgradePopup/ShopPanel" that CarDetails passes to each upgrade component. Being
    // added last, it is drawn over the box.
    popup.obj.Child(shop.obj);
    return popup.obj;
}

// ---- The sling picker -----------------------------------------------------------------------------

Obj SlingPanel() {
    // The panel starts inactive and is opened by the car picker's Select button. It reuses the car
    // picker's helpers with kSlings as the target, so the sling component has to answer to the
    // same method names.
    Obj panel = Ui::Stretch("SlingPanel");
    panel.Add(Comp("CanvasGroup"));
    panel.Inactive();
    const std::string p = "Canvas/SlingPanel";
    TopLeft(panel, p, "SLINGS", kSlings);
    panel.Child(FreeCoins(kSlings));
    Arrows(panel, kSlings);

    std::vector<std::string> names;
    for (const Sling& s : kSlingList) names.push_back(s.label);
    Obj stats = Ui::Panel("Stats", {0, 0}, {200, 122}, {360, 194});
    stats.Child(NameLabel(p + "/Stats/Name", {0.5f, 1}, {0, -36}, {330, 44}, 30, "selectedsling", names));
    stats.Child(BarRow("Speed", "gauge", "SPEED", -96, kSlingList[0].speed, kGreen));
    stats.Child(Ui::Paragraph("About", {0.5f, 1}, {0, -150}, {320, 60},
                              "The sling you shoot from in every level.", 18));
    panel.Child(stats);

    PriceAndUnlock(panel, kSlings);
    panel.Child(Ui::IconButton("Play", {0.5f, 0}, {0, 72}, {280, 80}, "play", "PLAY",
                               {Ui::Call(kSlings, "playlevel")}, kGreen, 30));
    return panel;
}

// ---- The scene ------------------------------------------------------------------------------------

bool Write(const std::string& root) {
    // A failure here or in the showroom ends the run before the scene file is written, but
    // materials saved by then stay on disk.
    if (!WriteMaterials(root)) return false;
    ordered_json objects = ordered_json::array();
    if (!Showroom(objects)) return false;

    Obj canvas = ScreenCanvas();
    canvas.Child(CarPanel());
    canvas.Child(SlingPanel());
    // Both pickers show the balance here, the car picker every frame.
    canvas.Child(CoinBox());
    // The popups come after both pickers and the coin box, because later children of a canvas are
    // drawn on top.
    canvas.Child(UpgradePopup());
    canvas.Child(NoCash("NoCashPanel", "Unlocking this car takes more coins.", kGarage, true));
    canvas.Child(NoCash("SlingNoCashPanel", "Unlocking this sling takes more coins.", kSlings, false));
    objects.push_back(canvas.j);

    const std::string cp = "Canvas/CarPanel/";
    ordered_json cars = ordered_json::array(), details = ordered_json::array(), power = ordered_json::array(),
                 speed = ordered_json::array(), prices = ordered_json::array();
    // These are the names of the prefabs' root objects, which DrawnParts copies into the models,
    // and not the file names: "musclecar" holds "MuscleCar". They must match the prefabs and keep
    // the order of kCars.
    const char* modelNames[] = {"Hatchback", "MuscleCar", "Pickup", "SportsCar"};
    // The five lists are read side by side by car index, so each car adds one entry to each of
    // them.
    for (int c = 0; c < 4; ++c) {
        cars.push_back(std::string("Showroom/Stand/Cars/") + modelNames[c]);
        details.push_back("Canvas/UpgradePopup/Box/Details/Car" + std::to_string(c));
        power.push_back(kCars[c].power);
        speed.push_back(kCars[c].speed);
        prices.push_back(kCars[c].price);
    }
    Obj garage("Garage");
    // The component gets its objects as scene paths, which have to agree with the names given in
    // CarPanel, NoCash and the helpers. "backBtn" is the previous-page arrow and "playBtn" the
    // Select button.
    garage.Add(Comp("InApp", {{"power", cp + "Stats/Power/Fill"},
                              {"speed", cp + "Stats/Speed/Fill"},
                              {"backBtn", cp + "Prev"},
                              {"nextBtn", cp + "Next"},
                              {"playBtn", cp + "Select"},
                              {"unlockBtn", cp + "Unlock"},
                              {"priceText", cp + "PriceBox/Price"},
                              {"unlockAll", cp + "UnlockAll"},
                              {"myScore", "Canvas/Coins/Value"},
                              {"myscore2", "Canvas/NoCashPanel/Box/Coins/Value"},
                              {"noCashPan", "Canvas/NoCashPanel"},
                              {"mainPan", "Canvas/CarPanel"},
                              {"cars", cars},
                              {"cardetails", details},
                              {"carsPower", power},
                              {"carsSpeed", speed},
                              {"engineupbtn", cp + "Upgrade"},
                              {"carprices", prices}}));
    // The garage's sound: the upgrades' purchase sound plays on it; the garage switches it on.
    garage.Child(Obj("Sound").Add(Comp("AudioSource", {{"enabled", false}, {"playOnAwake", false}})));
    objects.push_back(garage.j);

    const std::string sp = "Canvas/SlingPanel/";
    ordered_json slings = ordered_json::array(), slingSpeed = ordered_json::array(),
                 slingPrices = ordered_json::array();
    for (int s = 0; s < 4; ++s) {
        slings.push_back(std::string("Showroom/Stand/Slings/") + kSlingList[s].name);
        slingSpeed.push_back(kSlingList[s].speed);
        slingPrices.push_back(kSlingList[s].price);
    }
    Obj picker("SlingPicker");
    // The fields "carsSpeed" and "carprices" hold the slings' speeds and prices here. "myScore" is
    // the same coin label the garage uses, and there is no power bar or second balance label to
    // pass.
    picker.Add(Comp("sling_selection", {{"speed", sp + "Stats/Speed/Fill"},
                                        {"backBtn", sp + "Prev"},
                                        {"nextBtn", sp + "Next"},
                                        {"playBtn", sp + "Play"},
                                        {"unlockBtn", sp + "Unlock"},
                                        {"priceText", sp + "PriceBox/Price"},
                                        {"myScore", "Canvas/Coins/Value"},
                                        {"noCashPan", "Canvas/SlingNoCashPanel"},
                                        {"mainPan", "Canvas/SlingPanel"},
                                        {"slings", slings},
                                        {"carsSpeed", slingSpeed},
                                        {"carprices", slingPrices}}));
    objects.push_back(picker.j);
    return gen::WriteJson(root, "scenes/inapp.scene.json", {{"objects", objects}});
}

// Constructed during static initialisation, before main runs, which is how Write gets registered
// under this name without a direct call.
const Register reg("inapp", &Write);

}  // namespace
}  // namespace menus
