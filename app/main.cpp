// slingstunt: the game's executable. Global options may stand before or after the subcommand; each
// subcommand lives in its own file (see Commands.h). Without a subcommand the game starts at build
// index 0.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/GlobalOptions.h"
#include "app/Output.h"
#include "app/PlayWindow.h"
#include "app/Session.h"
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
    GlobalOptions global;
    CommandLineSetup setup = DefineCommandLine(app, global, kVersion);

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
        if (!global.dataDir.empty() && !sling::Paths::SetDataDir(global.dataDir)) return 2;
        options.dataDir = sling::Paths::DataDir();
        options.headless = global.headless;
        options.seed = global.seed;
        options.ads = global.ads;
        for (const CLI::App* sub : app.get_subcommands())
            options.adsOffByDefault = options.adsOffByDefault || AdsOffByDefault(sub->get_name());
        CommandLine::ParseSize(global.size, options.width, options.height);
        sling::Platform::SetVersion(kVersion);
        sling::Random::InitState(global.seed);
        if (!global.clockOffset.empty())
            sling::DateTime::SetClockOffset(
                CommandLine::ParseDuration(global.clockOffset).value_or(sling::TimeSpan()));

        if (setup.prefs->Chosen()) return setup.prefs->Run(options.dataDir);
        for (auto& c : setup.commands)
            if (c->Chosen()) return c->Run(options);
        return RunGame(options);
    } catch (const std::exception& e) {
        // Nothing should get here; if something does, it is one line, not a crash.
        std::cerr << "slingstunt: " << OneLine(e.what()) << "\n";
        return 1;
    }
}
