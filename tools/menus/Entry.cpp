// The entry scene (build index 0): the splash. Two panels, the engine's credits and the game's title,
// play while the main menu loads in the background held back; a tap moves on to the title, the skip
// button (after two seconds) or the end of the title fades to black and lets the main menu in.
// Also writes the panels' show and hide clips. The main menu's own load is the splash's: see
// docs/game-decisions.md for why the entry carries no GameLoading.
#include "tools/menus/MenuScenes.h"

namespace menus {
namespace {

const Color kNight{0.05f, 0.07f, 0.15f};

/// A splash panel: hidden until its turn, faded and scaled in by its show clip, out by its hide clip.
Obj Panel(const std::string& name, const char* showSound) {
    const std::string path = "Canvas/" + name;
    Obj p = Ui::Stretch(name);
    p.Add(Comp("CanvasGroup", {{"alpha", 0}, {"blocksRaycasts", false}}));
    p.Add(Comp("Animation",
               {{"clips", {"anim:splash/show", "anim:splash/hide"}}, {"playAutomatically", false}}));
    ordered_json splash = {{"DelayStart", 0.2},
                           {"m_Type", "Animation"},
                           {"CanvasAlpha", path + "#CanvasGroup"},
                           {"m_animation", path + "#Animation"},
                           {"ShowAnimation", "anim:splash/show"},
                           {"HideAnimation", "anim:splash/hide"},
                           {"m_volume", 0.8}};
    if (showSound) splash["ShowSound"] = showSound;
    p.Add(Comp("USplash", splash));
    return p.Inactive();
}

Obj Credits() {
    Obj p = Panel("Credits", nullptr);
    Obj content = Ui::Rect("Content", {0.5f, 0.5f}, {0, 0}, {1100, 300});
    content.Child(
        Ui::Label("Caption", {0.5f, 0.5f}, {0, 90}, {600, 40}, "POWERED BY", 26, {0.62f, 0.7f, 0.9f}));
    const char* names[] = {"SDL2", "BULLET PHYSICS", "OPENAL SOFT"};
    float x = -360;
    for (const char* n : names) {
        Obj pill = Ui::Image(n, {0.5f, 0.5f}, {x, -10}, {320, 86}, "pill", {0.16f, 0.22f, 0.4f}, false);
        pill.Child(Ui::Label("Name", {0.5f, 0.5f}, {0, 2}, {300, 86}, n, 30));
        content.Child(pill);
        x += 360;
    }
    p.Child(content);
    return p;
}

Obj Title() {
    Obj p = Panel("Title", "clip:sounds/release");
    Obj content = Ui::Rect("Content", {0.5f, 0.5f}, {0, 0}, {1000, 420});
    content.Child(Ui::Icon("Car", {0.5f, 0.5f}, {0, 120}, 170, "car", kOrange));
    content.Child(Ui::Label("Name", {0.5f, 0.5f}, {0, -10}, {900, 120}, "SLING STUNT", 104, kGold));
    content.Child(Ui::Label("Tagline", {0.5f, 0.5f}, {0, -100}, {900, 44},
                            "PULL  \xC2\xB7  LAUNCH  \xC2\xB7  FLIP", 30));
    p.Child(content);
    return p;
}

ordered_json Clip(float length, float from, float to, float scaleFrom, float scaleTo) {
    return {{"length", length},
            {"curves",
             {{{"type", "CanvasGroup"},
               {"property", "alpha"},
               {"keys", {{0, from}, {length, to}}},
               {"interpolation", "linear"}},
              {{"path", "Content"},
               {"type", "Transform"},
               {"property", "localScale.x"},
               {"keys", {{0, scaleFrom}, {length, scaleTo}}}},
              {{"path", "Content"},
               {"type", "Transform"},
               {"property", "localScale.y"},
               {"keys", {{0, scaleFrom}, {length, scaleTo}}}}}}};
}

bool Write(const std::string& root) {
    Obj canvas = ScreenCanvas();
    canvas.Child(Flat("Background", kNight, false));
    canvas.Child(Credits());
    canvas.Child(Title());
    // The skip button shows once skipping is allowed; the back key skips from then on too.
    Obj skip = Ui::IconButton("Skip", {1, 0}, {-110, 60}, {170, 62}, "arrowRight", "SKIP",
                              {Ui::Call("Splash#USplashScreen", "Skip")}, kBlue, 24);
    skip.Add(BackKey("Canvas/Skip"));
    canvas.Child(skip.Inactive());
    canvas.Child(Flat("Black", {0, 0, 0, 0}, false));  // faded in by the skip, over everything

    Obj splash("Splash");
    splash.Add(Comp("FPS60"));  // a phone runs the game as fast as it can from the first scene on
    splash.Add(
        Comp("USplashScreen", {{"NextLevel", "mainmenu"},
                               {"m_SplashScreens",
                                {{{"SplashUI", "Canvas/Credits"}, {"m_time", 1.6}, {"WaitForNext", 0.3}},
                                 {{"SplashUI", "Canvas/Title"}, {"m_time", 2.2}, {"WaitForNext", 0.3}}}},
                               {"ShowBrands", false},
                               {"SkipWhenLoadLevel", false},
                               {"TimeForSkip", 2},
                               {"SkipFadeSpeed", 2},
                               {"SkipUI", "Canvas/Skip"},
                               {"Black", "Canvas/Black#Image"}}));

    ordered_json objects = {MenuCamera(), canvas.j, splash.j};
    return gen::WriteJson(root, "scenes/entry.scene.json", {{"objects", objects}}) &&
           gen::WriteJson(root, "assets/anim/splash/show.anim.json", Clip(0.5f, 0, 1, 0.86f, 1)) &&
           gen::WriteJson(root, "assets/anim/splash/hide.anim.json", Clip(0.4f, 1, 0, 1, 1.06f));
}

const Register reg("entry", &Write);

}  // namespace
}  // namespace menus
