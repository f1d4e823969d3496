// `slingstunt chain`: a mode's 20 levels played in order on one fresh store, with car 0, by their
// committed witnesses (scenes/witnesses.json): each level's first play (the upgrades bought by the fixed
// rule before it, app/Reach.h) and, after a win, its replay. The replay is played on the store as the
// win left it and then taken back, so the next level meets the store of a player reaching it, the store
// its own witness was found on. Before the witness, the level's rules are tried, each in a play
// process of its own on a copy of that store: a pull of 20 must not win, nor from level 5 on the full
// straight pull (150, 0). Every level is played even after one fails; each level not won, or won by a rule's
// shot, is a line.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/PlayPool.h"
#include "app/Reach.h"
#include "app/Session.h"
#include "app/Witnesses.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

using namespace sling;
namespace fs = std::filesystem;

namespace {

/// Puts the store back as `entries` had it.
void RestoreStore(const std::vector<PrefEntry>& entries) {
    Prefs::DeleteAll();
    for (const PrefEntry& e : entries) switch (e.type) {
            case PrefType::Int: Prefs::SetInt(e.key, e.intValue); break;
            case PrefType::Float: Prefs::SetFloat(e.key, e.floatValue); break;
            case PrefType::String: Prefs::SetString(e.key, e.stringValue); break;
        }
}

class ChainCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ = app.add_subcommand(
            "chain",
            "Play a mode's 20 levels in order on one fresh store with car 0 by their witnesses, first play "
            "and (after a win) replay; one line per level not won, exit status 1 if any.");
        sub_->add_option("--mode", mode_, "Mode 0..2 (default 0)")->check(CLI::Range(0, 2));
        sub_->add_option("--witnesses", witnesses_, "The witness file (default scenes/witnesses.json)")
            ->check(CommandLine::NotEmpty());
        sub_->add_flag("--json", json_, "Also print one JSON line per level with its two outcomes");
        sub_->add_flag("--allow-unsolved", allowUnsolved_,
                       "Stop, without failing, at the first level the witness file has no first-play witness "
                       "for (a mode whose later levels are not solved yet); every level before it is checked "
                       "as usual");
    }

    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        WitnessTable table;
        std::string error;
        std::string path = WitnessTable::kDefaultPath;
        if (!witnesses_.empty()) {
            std::error_code ec;
            auto absolute = fs::absolute(witnesses_, ec);
            path = ec ? witnesses_ : absolute.string();
        }
        if (!table.Load(path, error)) return Refuse("chain: " + error);
        for (int level = 0; level < 20; ++level)
            if (!table.Find(mode_, level, error)) return Refuse("chain: " + error);

        // A fresh store of its own, whatever the data directory holds.
        std::string store = (fs::temp_directory_path() / "slingstunt-chain-XXXXXX").string();
        if (!mkdtemp(store.data())) return Refuse("chain: cannot make a fresh store in the temporary folder");
        struct Cleanup {
            std::string dir;
            ~Cleanup() {
                std::error_code ec;
                fs::remove_all(dir, ec);
            }
        } cleanup{store};
        const std::string scratch = store + "/plays";  // the rules' plays, each on a copy of the store

        const auto start = std::chrono::steady_clock::now();
        int failures = 0;
        {
            AppOptions o = options;
            o.headless = true;
            o.dataDir = store;
            GameSession session(o);
            if (!session.Start(error)) return Refuse(error);
            for (int level = 0; level < 20; ++level) {
                const LevelWitnesses* w = table.Find(mode_, level, error);
                const std::string name = "mode " + std::to_string(mode_) + " level " + std::to_string(level);
                if (allowUnsolved_ && !w->first) {
                    // No store of a player arriving at the later levels can be made past it.
                    std::cout << "chain: " << name << " has no first-play witness yet (not solved); levels "
                              << level << " to 19 are not played" << std::endl;
                    break;
                }
                bool firstWon = false, replayWon = false;
                // The level's rules, each on a copy of the store the player arrives with, in a play
                // process of its own: a pull of 20 wins nothing, and from level 5 on neither does the
                // full straight pull.
                {
                    struct Rule {
                        SolveGrid::Shot shot;
                        bool applies;
                        const char* what;
                    };
                    const Rule rules[] = {{{20, 0, 0}, true, "a pull of 20"},
                                          {{150, 0, 0}, level >= 5, "the full straight pull (150, 0)"}};
                    std::vector<SolveGrid::Shot> shots;
                    for (const Rule& rule : rules)
                        if (rule.applies) shots.push_back(rule.shot);
                    PlayPool pool(options, {mode_, level, 0}, store, scratch, 2);
                    if (!pool.Play(shots, error)) return Refuse(error);
                    for (const Rule& rule : rules)
                        if (rule.applies && pool.Won(rule.shot)) {
                            std::cout << "chain: " << name << " is won by " << rule.what << std::endl;
                            ++failures;
                        }
                }
                if (!w->first) {
                    std::cout << "chain: " << name << " has no first-play witness" << std::endl;
                    ++failures;
                } else {
                    if (!PlayLevelShot(session.runtime(), mode_, level, 0, *w->first, firstWon, error))
                        return Refuse(error);
                    if (!firstWon) {
                        std::cout << "chain: " << name << " not won by its first-play witness ("
                                  << ShotText(*w->first) << ")" << std::endl;
                        ++failures;
                    }
                }
                if (firstWon && !w->replay) {
                    std::cout << "chain: " << name << " has no replay witness"
                              << (allowUnsolved_ ? " yet (not solved)" : "") << std::endl;
                    if (!allowUnsolved_) ++failures;
                } else if (firstWon) {
                    const std::vector<PrefEntry> won = Prefs::All();
                    if (!PlayLevelShot(session.runtime(), mode_, level, 0, *w->replay, replayWon, error))
                        return Refuse(error);
                    RestoreStore(won);
                    if (!replayWon) {
                        std::cout << "chain: " << name << " not won by its replay witness ("
                                  << ShotText(*w->replay) << ")" << std::endl;
                        ++failures;
                    }
                }
                if (json_)
                    std::cout << nlohmann::json({{"mode", mode_},
                                                 {"level", level},
                                                 {"first", firstWon},
                                                 {"replay", replayWon}})
                                     .dump()
                              << std::endl;
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Log::Info("chain: mode " + std::to_string(mode_) + ", 20 levels in " + std::to_string(seconds) +
                  " s, " + std::to_string(failures) + (failures == 1 ? " shot" : " shots") + " not won");
        return failures ? 1 : 0;
    }

private:
    CLI::App* sub_ = nullptr;
    int mode_ = 0;
    std::string witnesses_;
    bool allowUnsolved_ = false;
    bool json_ = false;
};

}  // namespace

SLING_COMMAND(ChainCommand)
