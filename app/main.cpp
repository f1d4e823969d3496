// slingstunt: the game's executable. For now it carries the global options and the prefs command;
// the game loop and the other subcommands join it as they are built.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/PrefsCommand.h"
#include "engine/core/Random.h"
#include "engine/platform/Paths.h"

int main(int argc, char** argv) {
    CLI::App app{"slingstunt: a car-stunt game"};
    app.fallthrough();
    app.set_version_flag("--version", "slingstunt 0.1.0");
    std::string dataDir;
    bool headless = false;
    int seed = sling::Random::kDefaultSeed;
    std::string size = "1280x720";
    app.add_option("--data-dir", dataDir, "Directory for prefs.db, log.txt and events.jsonl");
    app.add_flag("--headless", headless, "No window, no audio device");
    app.add_option("--seed", seed, "Seed of the random generator");
    app.add_option("--size", size, "Headless screen size WxH");
    PrefsCommand prefs(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "slingstunt: " << e.what() << "\n";
        return 2;
    }
    if (!dataDir.empty() && !sling::Paths::SetDataDir(dataDir)) return 2;
    sling::Random::InitState(seed);
    if (prefs.Chosen()) return prefs.Run(sling::Paths::DataDir());
    std::cerr << "slingstunt: the game itself is not built yet; try --help\n";
    return 1;
}
