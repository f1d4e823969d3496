// The "loading" screen: the game's name, a progress bar with its caption, a tip for the shot and the
// version at the bottom right, while the gameplay scene loads in the background. The top banner's
// place at the top centre stays free. The loader's own sound is an engine revving up.
#include <string>

#include "tools/menus/MenuScenes.h"

namespace menus {
namespace {

bool Write(const std::string& root) {
    Obj canvas = ScreenCanvas();
    canvas.Child(Backdrop());

    Obj panel = Ui::Stretch("Panel");
    panel.Child(Ui::Label("Name", {0.5f, 0.5f}, {0, 150}, {900, 124}, "SLING STUNT", 96, kGold));
    panel.Child(Ui::Label("Caption", {0.5f, 0.5f}, {0, 40}, {500, 50}, "LOADING...", 34));
    Obj track = Ui::Image("Track", {0.5f, 0.5f}, {0, -30}, {720, 40}, "pill", {0, 0, 0, 0.5f}, false);
    Obj fill = Ui::Rect("Filler", {0.5f, 0.5f}, {0, 0}, {708, 28});
    fill.Add(Comp("Image", {{"sprite", "sprite:ui/pill"},
                            {"color", gen::Col(kOrange)},
                            {"raycastTarget", false},
                            {"imageType", "Filled"},
                            {"fillMethod", "Horizontal"},
                            {"fillOrigin", 0},
                            {"fillAmount", 0.25}}));
    track.Child(fill);
    panel.Child(track);
    panel.Child(Ui::Label("Tip", {0.5f, 0.5f}, {0, -120}, {1000, 40},
                          "TIP: pull the sling further back for a stronger launch", 24));
    panel.Child(Ui::Label("Tip2", {0.5f, 0.5f}, {0, -160}, {1000, 40},
                          "Swipe in the air to roll and flip for bonus coins", 22, {1, 1, 1, 0.8f}));
    panel.Child(Ui::Label("VersionCaption", {1, 0}, {-166, 34}, {120, 30}, "VERSION", 18, {1, 1, 1, 0.7f},
                          "MiddleRight"));
    panel.Child(Ui::Label("Version", {1, 0}, {-50, 34}, {80, 30}, "", 18, {1, 1, 1, 0.9f}, "MiddleLeft"));
    canvas.Child(panel);

    Obj loader("Loader");
    loader.Add(Comp("AudioSource", {{"clip", "clip:sounds/engine_start"}, {"volume", 0.5}}));
    loader.Add(Comp("loadingscene", {{"loadobj", "Canvas/Panel"},
                                     {"levelName", "mainscene"},
                                     {"loadingBarFiller", "Canvas/Panel/Track/Filler"},
                                     {"versionNum", "Canvas/Panel/Version#Text"}}));
    ordered_json objects = {MenuSun(), MenuCamera(), canvas.j, loader.j};
    return gen::WriteJson(root, "scenes/loading.scene.json", {{"objects", objects}});
}

const Register reg("loading", &Write);

}  // namespace
}  // namespace menus
