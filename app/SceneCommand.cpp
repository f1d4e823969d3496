// `slingstunt scene NAME|PATH [--frames N]`: opens a scene of the build list (a name or an index) or
// a scene file (an argument with "/" or ending ".json"), runs N headless frames of 1/60 s, and
// prints one JSON line on stdout: the scene, its build index, the frames run and the objects alive.
// A scene that cannot be opened is one line on stderr and exit status 2.
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Output.h"
#include "app/SceneArgument.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {

int CountObjects(const sling::Scene& scene) {
    int n = 0;
    scene.ForEachObject([&](sling::GameObject&) { ++n; });
    return n;
}

class SceneCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ = app.add_subcommand("scene",
                                  "Run a scene of the build list, or a scene file, headless for N frames");
        sub_->add_option("scene", target_,
                         "Build-list name or index, or a scene file (has \"/\" or ends .json)")
            ->required();
        sub_->add_option("--frames", frames_, "Frames to run, 1/60 s each (default 1)")
            ->check(CLI::Range(0, 10000000));
    }

    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        AppOptions o = options;
        o.headless = true;
        GameSession session(o);
        std::string error;
        if (!session.Start(error)) return Refuse(error);
        if (!OpenSceneArgument(target_, error)) return Refuse(error);
        session.runtime().RunFrames(frames_);

        sling::Scene& scene = sling::SceneManager::GetActiveScene();
        nlohmann::json result = {{"scene", scene.name()},
                                 {"buildIndex", scene.buildIndex()},
                                 {"frames", frames_},
                                 {"objects", CountObjects(scene)},
                                 {"persistentObjects", CountObjects(session.runtime().persistentScene())}};
        std::cout << JsonLine(result) << std::endl;
        return 0;
    }

private:
    CLI::App* sub_ = nullptr;
    std::string target_;
    int frames_ = 1;
};

}  // namespace

SLING_COMMAND(SceneCommand)
