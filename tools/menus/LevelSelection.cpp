// The "levelselection" screen: the level grid of the chosen mode over that mode's world.
//
// Behind everything, three background canvases show the worlds of the modes (jungle, city, beach);
// `modeon` enables the one of the stored mode. Over them the interface canvas holds one panel per
// mode (`LevelSelection`, `LevelSelection1`, `LevelSelection2`), of which `ModePanels` shows the one
// of the stored mode. A panel has back and home at the top left, its title under the top banner's
// place, a board with 5 pages of 4 level cards, the page arrows on the board's ends and the page dots
// under the cards; mode 0 adds the tutorial button at the bottom left. The sibling games' buttons sit
// at the bottom right, greyed (there is no store page to open).
#include <string>

#include "tools/menus/MenuScenes.h"

namespace menus {
namespace {

constexpr int kLevels = 20, kPages = 5, kPerPage = 4;
const float kCardX[kPerPage] = {-360, -120, 120, 360};  ///< card centres on the board
const sling::Vector2 kCard{210, 270};                   ///< a level card
const sling::Vector2 kBoard{1160, 430};                 ///< the board behind the cards
const float kBoardY = -40;                              ///< the board's centre below the middle

struct Mode {
    const char* panel;      ///< the panel's object
    const char* component;  ///< its level-selection component
    const char* title;
    const char* card;        ///< the picture of an unlocked level
    const char* background;  ///< the background canvas
    const char* world;       ///< its picture
    Color tint;              ///< the board's colour
};
const Mode kModes[] = {
    {"JunglePanel",
     "LevelSelection",
     "JUNGLE",
     "jungleCard",
     "Jungle",
     "jungleWorld",
     {0.06f, 0.2f, 0.12f, 0.82f}},
    {"CityPanel", "LevelSelection1", "CITY", "cityCard", "City", "cityWorld", {0.1f, 0.1f, 0.24f, 0.84f}},
    {"BeachPanel",
     "LevelSelection2",
     "BEACH",
     "beachCard",
     "Beach",
     "beachWorld",
     {0.04f, 0.2f, 0.34f, 0.82f}},
};

/// One level card: its picture is the button's image; child 0 is the next-level marker (a gold
/// outline, an arrow above and a play badge), then the plate with the level's number.
Obj LevelCard(const std::string& panelPath, const Mode& mode, int level, float x) {
    Obj card = Ui::Image("Level" + std::to_string(level + 1), {0.5f, 0.5f}, {x, 15}, kCard, mode.card);
    card.Add(Comp("Button", {{"onClick", {Ui::Call(panelPath + "#" + mode.component, "setLevel", level)}}}));
    Obj marker = Ui::Rect("Marker", {0.5f, 0.5f}, {0, 0}, kCard);
    marker.Child(
        Ui::Image("Frame", {0.5f, 0.5f}, {0, 0}, {kCard.x + 22, kCard.y + 22}, "frame", kGold, false));
    marker.Child(Ui::Icon("Arrow", {0.5f, 1}, {0, 36}, 48, "arrowDown", kGold));
    Obj play = Ui::Icon("Play", {0.5f, 0.5f}, {0, 28}, 78, "badge", kGreen);
    play.Child(Ui::Icon("Icon", {0.5f, 0.5f}, {3, 0}, 40, "play"));
    marker.Child(play);
    card.Child(marker.Inactive());
    Obj plate = Ui::Image("Plate", {0.5f, 0}, {0, 34}, {kCard.x - 24, 46}, "panel", {0, 0, 0, 0.6f}, false);
    plate.Child(Ui::Label("Number", {0.5f, 0.5f}, {0, 1}, {kCard.x - 24, 46},
                          "LEVEL " + std::to_string(level + 1), 24));
    card.Child(plate);
    return card;
}

/// A page: its four cards and the dots saying which of the five it is.
Obj Page(const std::string& panelPath, const Mode& mode, int page) {
    Obj o = Ui::Rect("Page" + std::to_string(page + 1), {0.5f, 0.5f}, {0, kBoardY}, kBoard);
    for (int i = 0; i < kPerPage; ++i) o.Child(LevelCard(panelPath, mode, page * kPerPage + i, kCardX[i]));
    Obj dots = Ui::Rect("Dots", {0.5f, 0}, {0, 34}, {200, 24});
    for (int d = 0; d < kPages; ++d) {
        bool here = d == page;
        dots.Child(Ui::Icon("Dot" + std::to_string(d + 1), {0.5f, 0.5f},
                            {(static_cast<float>(d) - 2) * 32, 0}, here ? 20.0f : 14.0f, "circle",
                            here ? kGold : Color{1, 1, 1, 0.4f}));
    }
    o.Child(dots);
    return o.Inactive();
}

Obj Panel(const Mode& mode, int index) {
    const std::string path = std::string("Canvas/") + mode.panel;
    const std::string self = path + "#" + mode.component;
    Obj panel = Ui::Stretch(mode.panel);
    panel.Add(Comp("AudioSource", {{"playOnAwake", false}}));

    // Child 0: the board, whose picture the page's background replaces.
    panel.Child(Ui::Panel("Board", {0.5f, 0.5f}, {0, kBoardY}, kBoard, mode.tint));
    Obj title = Ui::Panel("Title", {0.5f, 1}, {0, -102}, {380, 66}, kNavy);
    title.Child(
        Ui::Label("Text", {0.5f, 0.5f}, {0, 2}, {380, 66}, std::string(mode.title) + " MODE", 36, kGold));
    panel.Child(title);
    panel.Child(BackButton(path + "/Back", {Ui::Call(self, "GoBack")}));
    panel.Child(BesideBack("Home", "home", {Ui::Call(self, "GoHome")}));

    ordered_json stages = ordered_json::array(), buttons = ordered_json::array();
    for (int p = 0; p < kPages; ++p) {
        panel.Child(Page(path, mode, p));
        stages.push_back(path + "/Page" + std::to_string(p + 1));
        for (int i = 0; i < kPerPage; ++i)
            buttons.push_back(path + "/Page" + std::to_string(p + 1) + "/Level" +
                              std::to_string(p * kPerPage + i + 1));
    }
    // The page arrows on the ends of the board; greyed while there is no page that way.
    const float arrowX = kBoard.x / 2 - 52;
    Obj left = Ui::Round("LeftButton", {0.5f, 0.5f}, {-arrowX, kBoardY + 15}, 84, "arrowLeft",
                         {Ui::Call(self, "changeBtn", -1)});
    Obj right = Ui::Round("RightButton", {0.5f, 0.5f}, {arrowX, kBoardY + 15}, 84, "arrowRight",
                          {Ui::Call(self, "changeBtn", 1)});
    panel.Child(Ui::GreyWhenOff(left));
    panel.Child(Ui::GreyWhenOff(right));

    ordered_json icons = ordered_json::array(), locks = ordered_json::array(),
                 backgrounds = ordered_json::array();
    for (int j = 0; j < kLevels; ++j) {
        // Neighbouring levels get different views of the world.
        icons.push_back(std::string("sprite:ui/") + mode.card +
                        (j % 4 == 0 ? "" : std::to_string(j % 4 + 1)));
        locks.push_back("sprite:ui/lockedCard");
    }
    for (int p = 0; p < kPages; ++p) backgrounds.push_back("sprite:ui/panel");
    ordered_json fields = {{"levelIcons", icons},
                           {"lockImage", locks},
                           {"clickSound", "clip:sounds/click"},
                           {"allStages", stages},
                           {"LvlBtns", buttons},
                           {"RightBtn", path + "/RightButton#Button"},
                           {"LeftBtn", path + "/LeftButton#Button"},
                           {"bgImg", backgrounds}};
    if (index == 0) {
        panel.Child(Ui::IconButton("Tutorial", {0, 0}, {150, 56}, {240, 66}, "play", "TUTORIAL",
                                   {Ui::Call(self, "turorial")}, kGreen, 24));
        fields["tbtn"] = path + "/Tutorial";
    }
    panel.Add(Comp(mode.component, fields));
    return panel.Inactive();
}

/// A background canvas holding one mode's world; only mode 0's is on until `modeon` chooses.
Obj Background(const Mode& mode, bool on) {
    Obj o(mode.background);
    o.Layer("UI");
    o.Add(Comp("RectTransform")).Add(Comp("Canvas", {{"enabled", on}, {"sortingOrder", 0}}));
    Obj picture = Ui::Stretch("Picture");
    picture.Add(
        Comp("Image", {{"sprite", std::string("sprite:ui/") + mode.world}, {"raycastTarget", false}}));
    o.Child(picture);
    return o;
}

/// The sibling games' buttons, greyed: there is no store page to open.
Obj MoreGames() {
    Obj o = Ui::Panel("MoreGames", {1, 0}, {-140, 56}, {240, 70}, kNavy);
    o.Child(Ui::Label("Caption", {0, 0.5f}, {62, 0}, {110, 60}, "MORE\nGAMES", 16));
    Obj first = Ui::Round("Zorbit", {1, 0.5f}, {-96, 0}, 54, "play",
                          {Ui::Call("ModeBackground#modeon", "crospromozorbit1")}, kBlue);
    Obj second = Ui::Round("Mirrel", {1, 0.5f}, {-36, 0}, 54, "play",
                           {Ui::Call("ModeBackground#modeon", "crospromomirrel")}, kRed);
    o.Child(Ui::Disabled(first));
    o.Child(Ui::Disabled(second));
    return o;
}

bool Write(const std::string& root) {
    ordered_json objects = {MenuSun(), MenuCamera()};
    for (int m = 0; m < 3; ++m) objects.push_back(Background(kModes[m], m == 0).j);
    Obj selector("ModeBackground");
    selector.Add(Comp("modeon",
                      {{"citybg", "City#Canvas"}, {"beachbg", "Beach#Canvas"}, {"jungle", "Jungle#Canvas"}}));
    objects.push_back(selector.j);

    Obj canvas = ScreenCanvas({{"sortingOrder", 1}});
    ordered_json panels = ordered_json::array();
    for (int m = 0; m < 3; ++m) {
        canvas.Child(Panel(kModes[m], m));
        panels.push_back(std::string("Canvas/") + kModes[m].panel);
    }
    canvas.Child(MoreGames());
    canvas.Add(Comp("ModePanels", {{"panels", panels}}));
    objects.push_back(canvas.j);
    return gen::WriteJson(root, "scenes/levelselection.scene.json", {{"objects", objects}});
}

const Register reg("levelselection", &Write);

}  // namespace
}  // namespace menus
