/*
 * Puts the global options and every subcommand on one CLI11 app before anything is parsed. Global
 * values land in the caller's GlobalOptions, while the returned setup owns the command objects.
 * The size, clock offset and ads values are only checked here and stay text.
 */
#include "app/GlobalOptions.h"

#include "app/CommandLine.h"
#include "engine/ads/AdsService.h"

CommandLineSetup DefineCommandLine(CLI::App& app, GlobalOptions& o, const std::string& version) {
    // Set before the subcommands are added, since a CLI11 subcommand takes this setting from its
    // parent when created.
    app.fallthrough();
    app.set_version_flag("--version", "slingstunt " + version);
    app.add_option("--data-dir", o.dataDir, "Directory for prefs.db, log.txt and events.jsonl")
        ->check(CommandLine::NotEmpty());
    app.add_flag("--headless", o.headless, "No window, no audio device");
    app.add_option("--seed", o.seed, "Seed of the random generator")->check(CommandLine::NotEmpty());
    app.add_option("--size", o.size, "Screen size for headless runs and screenshots, WxH (default 1280x720)")
        ->check(CommandLine::ScreenSize());
    app.add_option("--clock-offset", o.clockOffset,
                   "Moves the game clock that locks, countdowns and daily rewards read, e.g. +26h, -90m, "
                   "+7d, +1d2h (default +0s)")
        ->check(CommandLine::Duration());
    app.add_option("--ads", o.ads,
                   "How the local ad networks answer: off, or fill=F,latency=FRAMES,show-fail=F,"
                   "consent=required|obtained|not-required (default: ads.json in the data directory, else "
                   "fill=1,latency=90,show-fail=0,consent=required; play, solve, soak and script: off)")
        ->check(CLI::Validator(
            [](std::string& text) {
                std::string error;
                return sling::ads::AdsSettings::Parse(text, error) ? std::string() : error;
            },
            ""));
    // Returning this moves the unique_ptrs, not the commands, so member addresses bound in Define
    // stay valid.
    CommandLineSetup setup;
    setup.prefs = std::make_unique<PrefsCommand>(app);
    setup.commands = Commands::MakeAll();
    for (auto& c : setup.commands) c->Define(app);
    // A line without a subcommand is accepted; one naming two is refused.
    app.require_subcommand(0, 1);
    return setup;
}
