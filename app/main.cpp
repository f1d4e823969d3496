// slingstunt: the game's executable. Global options may stand before or after the subcommand; each
// subcommand lives in its own file (see Commands.h). Without a subcommand the game starts at build
// index 0.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Output.h"
#include "app/PlayWindow.h"
#include "app/PrefsCommand.h"
#include "app/Session.h"
#include "engine/ads/AdsService.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"

namespace {

constexpr const char* kVersion = SLING_VERSION;  // written once, in the top-level CMakeLists.txt

// CLI11's messages may run over several lines; the values quoted in them are printed as PrintableText.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return PrintableText(text);
}

// The game itself: build index 0 in a window (or one headless frame with --headless).
int RunGame(AppOptions options) {
    GameSession session(options);
    std::string error;
    if (!session.Start(error) || !sling::SceneManager::OpenScene("0", error)) {
        sling::Log::Error(error);
        return 2;
    }
    if (options.headless) {
        session.runtime().RunFrames(1);
        return 0;
    }
    return RunPlayWindow(session.runtime());
}

}  // namespace

int main(int argc, char** argv) {
    PrintLogPrintable();
    CLI::App app{"slingstunt: a car-stunt game"};
    app.fallthrough();
    app.set_version_flag("--version", std::string("slingstunt ") + kVersion);
    std::string dataDir;
    bool headless = false;
    int seed = sling::Random::kDefaultSeed;
    std::string size = "1280x720";
    app.add_option("--data-dir", dataDir, "Directory for prefs.db, log.txt and events.jsonl")
        ->check(CommandLine::NotEmpty());
    app.add_flag("--headless", headless, "No window, no audio device");
    app.add_option("--seed", seed, "Seed of the random generator")->check(CommandLine::NotEmpty());
    app.add_option("--size", size, "Screen size for headless runs and screenshots, WxH (default 1280x720)")
        ->check(CommandLine::ScreenSize());
    std::string clockOffset;
    app.add_option("--clock-offset", clockOffset,
                   "Moves the game clock that locks, countdowns and daily rewards read, e.g. +26h, -90m, "
                   "+7d, +1d2h (default +0s)")
        ->check(CommandLine::Duration());
    std::string ads;
    app.add_option("--ads", ads,
                   "How the local ad networks answer: off, or fill=F,latency=FRAMES,show-fail=F,"
                   "consent=required|obtained|not-required (default: ads.json in the data directory, else "
                   "fill=1,latency=90,show-fail=0,consent=required; play, solve, soak and script: off)")
        ->check(CLI::Validator(
            [](std::string& text) {
                std::string error;
                return sling::ads::AdsSettings::Parse(text, error) ? std::string() : error;
            },
            ""));
    PrefsCommand prefs(app);
    std::vector<std::unique_ptr<Command>> commands = Commands::MakeAll();
    for (auto& c : commands) c->Define(app);
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "slingstunt: " << OneLine(e.what()) << "\n";
        return 2;
    }

    try {
        AppOptions options;
        if (!dataDir.empty() && !sling::Paths::SetDataDir(dataDir)) return 2;
        options.dataDir = sling::Paths::DataDir();
        options.headless = headless;
        options.seed = seed;
        options.ads = ads;
        for (const CLI::App* sub : app.get_subcommands())
            options.adsOffByDefault = options.adsOffByDefault || AdsOffByDefault(sub->get_name());
        CommandLine::ParseSize(size, options.width, options.height);
        sling::Platform::SetVersion(kVersion);
        sling::Random::InitState(seed);
        if (!clockOffset.empty())
            sling::DateTime::SetClockOffset(
                CommandLine::ParseDuration(clockOffset).value_or(sling::TimeSpan()));

        if (prefs.Chosen()) return prefs.Run(options.dataDir);
        for (auto& c : commands)
            if (c->Chosen()) return c->Run(options);
        return RunGame(options);
    } catch (const std::exception& e) {
        // Nothing should get here; if something does, it is one line, not a crash.
        std::cerr << "slingstunt: " << OneLine(e.what()) << "\n";
        return 1;
    }
}
