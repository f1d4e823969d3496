// The executable's whole command line: the global options (which may stand before or after the
// subcommand), the prefs command and every subcommand of Commands.h. The executable and the
// command-line fuzz target define it through this one function, so what is fuzzed is what ships.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/PrefsCommand.h"
#include "engine/core/Random.h"

/// The global options as parsed.
struct GlobalOptions {
    std::string dataDir;
    bool headless = false;
    int seed = sling::Random::kDefaultSeed;
    std::string size = "1280x720";
    std::string clockOffset;
    std::string ads;
};

/// What the definitions live in: CLI11 keeps pointers into these, so they outlive the parse.
struct CommandLineSetup {
    std::unique_ptr<PrefsCommand> prefs;
    std::vector<std::unique_ptr<Command>> commands;
};

/// Defines the whole command line on `app`, reading the global options into `options`.
CommandLineSetup DefineCommandLine(CLI::App& app, GlobalOptions& options, const std::string& version);
