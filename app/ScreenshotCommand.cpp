// `slingstunt screenshot SCENE|PATH --out FILE.png [--frames N]`: opens a scene of the build list
// (a name or an index) or a scene file (an argument with "/" or ending ".json"), runs N frames of
// 1/60 s drawing offscreen at the global --size, and writes the last frame as a PNG. Prints one JSON
// line on stdout: the scene, the file written, its size, the frames run and the last frame's draw
// calls. A scene that cannot be opened, or an --out file that cannot be written (checked before the
// run), is one line on stderr and exit status 2; no GL context at all is exit status 1.
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Output.h"
#include "app/SceneArgument.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"

namespace {

class ScreenshotCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ = app.add_subcommand("screenshot", "Render a scene offscreen after N frames and write a PNG");
        sub_->add_option("scene", target_,
                         "Build-list name or index, or a scene file (has \"/\" or ends .json)")
            ->required();
        sub_->add_option("--out", out_, "The PNG file to write (checked before the run)")
            ->required()
            ->check(CommandLine::OutputFile());
        sub_->add_option("--frames", frames_, "Frames to run first, 1/60 s each (default 60)")
            ->check(CLI::Range(0, 1000000));
    }

    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        AppOptions o = options;
        o.headless = true;  // virtual time and no sound device; the picture comes from the offscreen target
        GameSession session(o);
        std::string error;
        if (!session.Start(error)) return Refuse(error, 2);
        if (!sling::InstallOffscreenRender(session.runtime(), error))
            return Refuse("screenshot: " + error, 1);
        if (!OpenSceneArgument(target_, error)) return Refuse(error, 2);
        session.runtime().RunFrames(frames_);
        // With no frames run there is still a picture: the scene as it stands.
        if (frames_ == 0) sling::RenderFrameNow();
        auto frame = sling::CaptureFrame();
        if (!frame) return Refuse("screenshot: nothing was drawn", 1);
        if (!frame->WritePng(out_, error)) return Refuse("screenshot: " + error, 2);

        const sling::FrameStats* stats = sling::LastFrameStats();
        nlohmann::json result = {{"scene", sling::SceneManager::GetActiveScene().name()},
                                 {"out", out_},
                                 {"width", frame->width()},
                                 {"height", frame->height()},
                                 {"frames", frames_},
                                 {"drawCalls", stats ? stats->drawCalls : 0}};
        std::cout << JsonLine(result) << std::endl;
        return 0;
    }

private:
    CLI::App* sub_ = nullptr;
    std::string target_, out_;
    int frames_ = 60;
};

}  // namespace

SLING_COMMAND(ScreenshotCommand)
