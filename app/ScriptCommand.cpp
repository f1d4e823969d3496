// `slingstunt script FILE|-`: plays the game through its screens from a script, one command per
// line (app/Script.h for the text, app/ScriptRunner.h for the playing, docs/scripting.md for both).
// Headless unless --window; the game starts at build index 0 unless --scene names another scene.
// The whole script is read and checked before the first frame: a malformed line, a scene name that
// is not in the build list or a screenshot that cannot be written is one line and status 2. A
// command that fails while the game plays is one line and status 1. A script played to its end
// prints one JSON line on stdout: the script, the commands and logical frames run, the active scene,
// and the game clock (its offset and its reading).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Output.h"
#include "app/PlayWindow.h"
#include "app/SceneArgument.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"

namespace {

/// Scripts are short; a file past this is not one (and /dev/zero does not hang the run).
constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

/// The whole of `file` ("-": standard input) in `text`; false with the reason in `error`.
bool ReadScript(const std::string& file, std::string& text, std::string& error) {
    std::FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    while (true) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
        text.append(buffer, n);
        if (text.size() > kMaxScriptBytes) {
            error = "larger than 4 MiB, which no script is";
            ok = false;
            break;
        }
        if (n < sizeof buffer) {
            if (std::ferror(in)) {
                error = std::strerror(errno);
                ok = false;
            }
            break;
        }
    }
    if (in != stdin) std::fclose(in);
    return ok;
}

/// The name the scene a command line names will have once open (SceneManager::OpenScene): a build
/// index's scene, a name as it is, a file's name without its folder and extensions.
std::string SceneNameOf(const std::string& argument) {
    if (sling::SceneManager::IsScenePath(argument)) {
        const std::string file = argument.substr(argument.find_last_of('/') + 1);
        return file.substr(0, file.find('.'));
    }
    const std::vector<std::string>& build = sling::Project::Current().buildScenes;
    if (!argument.empty() && argument.size() < 6 &&
        argument.find_first_not_of("0123456789") == std::string::npos) {
        const std::size_t index = std::stoul(argument);
        return index < build.size() ? build[index] : std::string();
    }
    return argument;
}

class ScriptCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ =
            app.add_subcommand("script",
                               "Play the game through its screens from a script of taps, drags, keys, waits "
                               "and checks, one per line (docs/scripting.md); FILE - reads standard input");
        sub_->add_option("file", file_, "The script, or - for standard input")->required();
        sub_->add_flag("--window", window_, "Play it in a window, frame for frame as headless");
        sub_->add_option("--scene", scene_,
                         "Start in this scene (a build-list name or index, or a scene file) instead of "
                         "build index 0")
            ->check(CommandLine::NotEmpty());
    }

    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        const std::string label = file_ == "-" ? "<stdin>" : file_;
        std::string text, error;
        if (!ReadScript(file_, text, error)) return Refuse("script: cannot read " + label + ": " + error);
        std::vector<script::Command> commands;
        if (auto bad = script::Parse(text, commands))
            return Refuse(PrintableText(label) + ":" + std::to_string(bad->line) + ": " + bad->message);

        AppOptions o = options;
        o.headless = !window_;
        GameSession session(o);
        if (!session.Start(error)) return Refuse(error);
        sling::Runtime& rt = session.runtime();
        bool pictures = false;
        for (const script::Command& c : commands) pictures = pictures || c.op == script::Op::Screenshot;
        if (pictures && o.headless) {
            if (!sling::InstallOffscreenRender(rt, error)) return Refuse("script: " + error);
            sling::RenderSystem::Get()->SetDrawOnDemand(true);  // draw only the frames written
        }
        if (window_ && !sling::GameWindow()) return Refuse("script: no game window could be opened");

        ScriptRunner runner(rt, label, [&rt, this] {
            if (window_) return RunScriptedWindowFrame(rt);
            rt.RunFrames(1);
            return true;
        });
        // Checked before the first scene wakes: its Start may already write to the store.
        const std::string start = scene_.empty() ? "0" : scene_;
        if (auto bad = runner.Check(commands, SceneNameOf(start))) return Refuse(*bad);
        if (!OpenSceneArgument(start, error)) return Refuse(error);

        const int status = runner.Run(commands);
        if (status != 0) return status;
        nlohmann::json result = {{"script", label},
                                 {"commands", commands.size()},
                                 {"frames", runner.frames()},
                                 {"scene", sling::SceneManager::GetActiveScene().name()},
                                 {"clockOffset", CommandLine::DurationText(sling::DateTime::ClockOffset())},
                                 {"clock", sling::DateTime::Now().ToRoundTrip()}};
        std::cout << JsonLine(result) << std::endl;
        return 0;
    }

private:
    CLI::App* sub_ = nullptr;
    std::string file_, scene_;
    bool window_ = false;
};

}  // namespace

SLING_COMMAND(ScriptCommand)
