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

ordered_json MenuCamera() {
    Obj camera("Main Camera");
    camera.Tag("MainCamera").At({0, 6, 14}).Rot({12, 180, 0});
    camera.Add(Comp("Camera", {{"fieldOfView", 55}}));
    camera.Add(Comp("AudioListener"));
    return camera.j;
}

ordered_json MenuSun(const std::string& skybox) {
    Obj light("Sun");
    light.Rot({48, -30, 0});
    light.Add(Comp("Light", {{"intensity", 1.1}}));
    light.Add(Comp("SceneLighting", {{"skybox", gen::Mat(skybox)}}));
    return light.j;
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
