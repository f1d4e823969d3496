// menugen: writes the menu scenes (everything of the build list but the gameplay scene). The output
// depends only on this program: run it after changing a screen and commit what it writes (scenes/).
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/menus/MenuScenes.h"

namespace menus {
namespace {

std::vector<std::pair<std::string, WriteScene>>& Writers() {
    static std::vector<std::pair<std::string, WriteScene>> writers;
    return writers;
}

}  // namespace

Register::Register(const char* scene, WriteScene write) {
    Writers().emplace_back(scene, write);
}

gen::ordered_json MenuCamera() {
    gen::Obj camera("Main Camera");
    camera.Tag("MainCamera").At({0, 6, 14}).Rot({12, 180, 0});
    camera.Add(gen::Comp("Camera", {{"fieldOfView", 55}}));
    camera.Add(gen::Comp("AudioListener"));
    return camera.j;
}

gen::ordered_json MenuSun(const std::string& skybox) {
    gen::Obj light("Sun");
    light.Rot({48, -30, 0});
    light.Add(gen::Comp("Light", {{"intensity", 1.1}}));
    light.Add(gen::Comp("SceneLighting", {{"skybox", gen::Mat(skybox)}}));
    return light.j;
}

bool WritePlaceholder(const std::string& root, const std::string& scene, const std::string& title,
                      const std::string& about, const std::string& button, gen::ordered_json placeholder) {
    using gen::Obj;
    using gen::Ui;
    using namespace gen::palette;
    Obj canvas("Canvas");
    canvas.Layer("UI");
    canvas.Add(gen::Comp("RectTransform")).Add(gen::Comp("Canvas"));
    Obj box = Ui::Panel("Box", {0.5f, 0.5f}, {0, 20}, {640, 380});
    box.Child(Ui::Label("Title", {0.5f, 1}, {0, -50}, {600, 60}, title, 44, kGold));
    box.Child(Ui::Paragraph("About", {0.5f, 0.5f}, {0, 30}, {560, 110}, about, 22));
    box.Child(Ui::Label("Level", {0.5f, 0.5f}, {0, -50}, {560, 36}, "", 24));
    if (!button.empty())
        box.Child(Ui::IconButton("Go", {0.5f, 0}, {0, 60}, {280, 70}, "play", button,
                                 {Ui::Call("Screen#PlaceholderScene", "Go")}, kGreen, 26));
    canvas.Child(box);

    placeholder["levelLabel"] = "Canvas/Box/Level#Text";
    Obj screen("Screen");
    screen.Add(gen::Comp("PlaceholderScene", placeholder));
    gen::ordered_json objects = {MenuSun(), MenuCamera(), canvas.j, screen.j};
    return gen::WriteJson(root, "scenes/" + scene + ".scene.json", {{"objects", objects}});
}

}  // namespace menus

int main(int argc, char** argv) {
    std::string root = SLING_CONTENT_ROOT;
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::printf("usage: menugen [CONTENT_ROOT]   (default %s)\n", root.c_str());
        return argc > 2 ? 2 : 0;
    }
    if (argc == 2) root = argv[1];
    auto writers = menus::Writers();
    std::sort(writers.begin(), writers.end());
    std::string written;
    for (const auto& [scene, write] : writers) {
        if (!write(root)) {
            std::fprintf(stderr, "menugen: cannot write the scene \"%s\" under %s\n", scene.c_str(),
                         root.c_str());
            return 1;
        }
        written += (written.empty() ? "" : ", ") + scene;
    }
    std::printf("%s written under %s\n", written.c_str(), root.c_str());
    return 0;
}
