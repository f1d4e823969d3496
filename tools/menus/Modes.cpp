// The "modes" screen: three cards, one per mode, each showing its world (jungle, city, beach); a
// card stores its mode and opens the level selection. Back at the top left returns to the garage;
// the title sits under the top banner's place.
#include <string>

#include "tools/menus/MenuScenes.h"

namespace menus {
namespace {

const char* const kModes = "Modes#modes";

Obj ModeCard(const char* name, const char* picture, const char* title, const char* event, int mode, float x) {
    const sling::Vector2 size{330, 400};
    Obj card = Ui::Image(name, {0.5f, 0.5f}, {x, -10}, size, picture);
    card.Add(Comp("Button", {{"onClick",
                              {Ui::Call(kModes, "SendActionButtonPressedEvent", event),
                               Ui::Call(kModes, "ModeSelection", mode)}}}));
    Obj plate = Ui::Image("Plate", {0.5f, 0}, {0, 92}, {size.x - 30, 96}, "panel", {0, 0, 0, 0.6f}, false);
    plate.Child(Ui::Label("Title", {0.5f, 0.5f}, {0, 16}, {size.x - 30, 50}, title, 40, kGold));
    plate.Child(Ui::Label("Levels", {0.5f, 0.5f}, {0, -24}, {size.x - 30, 30}, "20 LEVELS", 20));
    card.Child(plate);
    // The play pill on the card's lower edge: part of the card's button.
    Obj play = Ui::Image("Play", {0.5f, 0}, {0, 0}, {180, 60}, "button", kGreen);
    play.Child(Ui::Icon("Icon", {0, 0.5f}, {40, 3}, 32, "play"));
    play.Child(Ui::Label("Label", {0.5f, 0.5f}, {18, 3}, {110, 60}, "PLAY", 28));
    card.Child(play);
    return card;
}

bool Write(const std::string& root) {
    Obj canvas = ScreenCanvas();
    canvas.Child(Backdrop());
    canvas.Child(BackButton("Canvas/Back", {Ui::Call(kModes, "backbtn")}));
    canvas.Child(Ui::Label("Title", {0.5f, 1}, {0, -104}, {600, 70}, "SELECT MODE", 52, kGold));
    canvas.Child(ModeCard("Jungle", "jungleCard", "JUNGLE", "Jungle", 0, -370));
    canvas.Child(ModeCard("City", "cityCard", "CITY", "City", 1, 0));
    canvas.Child(ModeCard("Beach", "beachCard", "BEACH", "Beach", 2, 370));

    Obj screen("Modes");
    screen.Add(Comp("modes"));
    ordered_json objects = {MenuSun(), MenuCamera(), canvas.j, screen.j};
    return gen::WriteJson(root, "scenes/modes.scene.json", {{"objects", objects}});
}

const Register reg("modes", &Write);

}  // namespace
}  // namespace menus
