// The subcommands of `slingstunt`. Each lives in its own file app/<Name>Command.cpp and registers
// itself with SLING_COMMAND; main defines every registered command on the command line, parses, and
// runs the one that was named.
//
//   class PlayCommand final : public Command {
//   public:
//       void Define(CLI::App& app) override { sub_ = app.add_subcommand("play", "..."); ... }
//       bool Chosen() const override { return sub_->parsed(); }
//       int Run(const AppOptions& options) override { ... }
//   private:
//       CLI::App* sub_ = nullptr;
//   };
//   SLING_COMMAND(PlayCommand)
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

/// The global options, valid before or after the subcommand.
struct AppOptions {
    std::string dataDir;             ///< the data directory in use (prefs.db, log.txt, events.jsonl)
    bool headless = false;           ///< no window, no audio device
    int seed = 12345;                ///< the run's random seed
    int width = 1280, height = 720;  ///< screen size for headless runs and screenshots
    std::string ads;                 ///< the `--ads` text as given; empty when the line gave none
    /// Without `--ads` the ads are off (the commands whose screens no ad may cover: play, solve,
    /// soak, script); otherwise ads.json in the data directory, or the defaults, decide.
    bool adsOffByDefault = false;
};

/// Whether the subcommand called `name` runs with the ads off unless `--ads` says otherwise.
bool AdsOffByDefault(const std::string& name);

class Command {
public:
    virtual ~Command() = default;
    /// Adds the subcommand and its own options to the command line.
    virtual void Define(CLI::App& app) = 0;
    /// Whether the parsed command line named this subcommand.
    virtual bool Chosen() const = 0;
    /// Carries the command out; returns the exit status.
    virtual int Run(const AppOptions& options) = 0;

protected:
    /// Logs `line` (one line: what was wrong) and gives the exit status to return.
    static int Refuse(const std::string& line, int status = 2);
    /// The `--mode` and `--level` options of the commands that open a level.
    static void AddLevelOptions(CLI::App& sub, int& mode, int& level);
};

namespace Commands {

using Factory = std::unique_ptr<Command> (*)();

/// Adds a command (at static initialisation, through SLING_COMMAND).
bool Register(const char* name, Factory make);
/// One instance of every registered command, in name order.
std::vector<std::unique_ptr<Command>> MakeAll();

}  // namespace Commands

#define SLING_COMMAND(Type)                                                                                 \
    namespace {                                                                                             \
    const bool kRegistered##Type =                                                                          \
        ::Commands::Register(#Type, []() -> std::unique_ptr<Command> { return std::make_unique<Type>(); }); \
    }
