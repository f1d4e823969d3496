// `slingstunt solve`: which shots win a level, on the store of a player reaching it. The store is
// prepared once by `play --reach` (and, for the replay, the level won once by its first-play witness),
// then every cell of the grid (app/SolveGrid.h) is played on a copy of it by worker processes
// (app/PlayPool.h), the upgrades bought by the fixed rule before each pull. `solve --all` solves every
// level of every mode in order, each on the store the witnesses found so far make, and writes the
// witness file and the levels document.
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/PlayPool.h"
#include "app/SolveGrid.h"
#include "app/Witnesses.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/platform/Paths.h"

using namespace sling;
namespace fs = std::filesystem;
using SolveGrid::Shot;

namespace {

constexpr const char* kCourseIndex = "scenes/courses/index.json";

struct LevelSolve {
    int mode = 0, level = 0, car = 0;
    bool replay = false;
    SolveGrid::GridWins wins;
    SolveGrid::Summary summary;
    std::optional<Shot> witness;
    int plays = 0;
};

std::string Size(const AppOptions& o) {
    return std::to_string(o.width) + "x" + std::to_string(o.height);
}

std::string LevelName(int mode, int level) {
    return "mode " + std::to_string(mode) + " level " + std::to_string(level);
}

/// The last line a run wrote on stderr, without the log's level tag.
std::string ErrorLine(const std::string& file) {
    std::string line = LastLine(file);
    const std::size_t at = line.find("play: ");
    return at == std::string::npos ? line : line.substr(at);
}

class Solver {
public:
    Solver(const AppOptions& options, SolveGrid::Grid grid, int jobs, std::string scratch)
        : options_(options), grid_(std::move(grid)), jobs_(jobs), scratch_(std::move(scratch)) {}

    /// 0 solved (won or not: see out.witness), 1 with `message` when the store cannot be prepared (an
    /// earlier level is not won by its witness), 2 with `message` when the plays cannot be run.
    int Solve(int mode, int level, int car, bool replay, const WitnessTable& table, LevelSolve& out,
              std::string& message) {
        out = LevelSolve{};
        out.mode = mode;
        out.level = level;
        out.car = car;
        out.replay = replay;
        const std::string store = scratch_ + "/store" + std::to_string(stores_++);
        if (int status = Prepare(mode, level, car, replay, table, store, message); status != 0) return status;

        PlayPool pool(options_, {mode, level, car}, store, scratch_, jobs_);
        std::vector<Shot> cells;
        for (std::size_t r = 0; r < grid_.pulls.size(); ++r)
            for (std::size_t c = 0; c < grid_.aims.size(); ++c)
                cells.push_back(grid_.At(static_cast<int>(r), static_cast<int>(c)));
        if (!pool.Play(cells, message)) return 2;
        out.wins.grid = grid_;
        for (const Shot& cell : cells) out.wins.won.push_back(pool.Won(cell));
        out.summary = SolveGrid::Summarise(out.wins);

        // The candidates in their order, a batch at a time so the workers stay busy; the first of the
        // order whose checks all win is the witness.
        const std::vector<Shot> candidates = SolveGrid::Candidates(out.wins);
        const std::size_t batch = static_cast<std::size_t>(std::max(1, jobs_ / 10));
        for (std::size_t at = 0; at < candidates.size() && !out.witness; at += batch) {
            std::vector<Shot> checks;
            const std::size_t end = std::min(candidates.size(), at + batch);
            for (std::size_t i = at; i < end; ++i)
                for (const Shot& s : SolveGrid::Checks(candidates[i])) checks.push_back(s);
            if (!pool.Play(checks, message)) return 2;
            for (std::size_t i = at; i < end && !out.witness; ++i) {
                bool all = true;
                for (const Shot& s : SolveGrid::Checks(candidates[i])) all = all && pool.Won(s);
                if (all) out.witness = candidates[i];
            }
        }
        out.plays = pool.plays() + preparePlays_;
        std::error_code ec;
        fs::remove_all(store, ec);
        return 0;
    }

    const SolveGrid::Grid& grid() const { return grid_; }

private:
    int Prepare(int mode, int level, int car, bool replay, const WitnessTable& table,
                const std::string& store, std::string& message) {
        const std::string witnesses = scratch_ + "/witnesses.json";
        {
            std::ofstream file(witnesses);
            file << table.Text();
            if (!file) {
                message = "solve: cannot write " + witnesses;
                return 2;
            }
        }
        std::vector<std::string> args = {"--data-dir",  store,
                                         "--seed",      std::to_string(options_.seed),
                                         "--size",      Size(options_),
                                         "play",        "--reach",
                                         "--mode",      std::to_string(mode),
                                         "--level",     std::to_string(level),
                                         "--car",       std::to_string(car),
                                         "--witnesses", witnesses};
        std::optional<ShotWitness> first;
        if (replay) {
            std::string error;
            const LevelWitnesses* entry = table.Find(mode, level, error);
            if (!entry || !entry->first) {
                message =
                    "solve: " + LevelName(mode, level) + " has no first-play witness to replay it after";
                return 1;
            }
            first = entry->first;
            // Won as a player wins it, moving on through the continue button.
            for (const std::string& a :
                 {std::string("--pull"), NumberText::Shortest(first->pull), std::string("--aim"),
                  NumberText::Shortest(first->aim), std::string("--then"), std::string("continue"),
                  std::string("--json")})
                args.push_back(a);
        } else {
            args.push_back("--prepare-only");
        }
        const std::string out = scratch_ + "/prepare.out", err = scratch_ + "/prepare.err";
        const int status = RunSelf(args, out, err);
        preparePlays_ = level + (replay ? 1 : 0);
        if (status == 1) {
            message = "solve: " + ErrorLine(err);
            return 1;
        }
        if (status != 0) {
            message = "solve: the store for " + LevelName(mode, level) +
                      " could not be prepared: " + ErrorLine(err);
            return 2;
        }
        if (replay) {
            const auto result = nlohmann::json::parse(LastLine(out), nullptr, false);
            if (!result.is_object() || result.value("result", "") != "won") {
                message = "solve: " + LevelName(mode, level) + " was not won by its first-play witness (" +
                          ShotText(*first) + "); no replay store";
                return 1;
            }
        }
        return 0;
    }

    static std::string ShotText(const ShotWitness& s) {
        return "pull " + NumberText::Shortest(s.pull) + ", aim " + NumberText::Shortest(s.aim);
    }

    AppOptions options_;
    SolveGrid::Grid grid_;
    int jobs_;
    std::string scratch_;
    int stores_ = 0, preparePlays_ = 0;
};

nlohmann::json ResultJson(const LevelSolve& s) {
    nlohmann::json j;
    j["mode"] = s.mode;
    j["level"] = s.level;
    j["car"] = s.car;
    j["replay"] = s.replay;
    j["won"] = s.witness.has_value();
    j["minPull"] = s.summary.minPull ? nlohmann::json(*s.summary.minPull) : nlohmann::json(nullptr);
    j["aimRange"] = s.summary.aimRange
                        ? nlohmann::json::array({s.summary.aimRange->first, s.summary.aimRange->second})
                        : nlohmann::json(nullptr);
    j["winShare"] = std::round(s.summary.winShare * 10000.0) / 10000.0;
    j["witness"] = s.witness ? nlohmann::json({{"pull", s.witness->pull}, {"aim", s.witness->aim}})
                             : nlohmann::json(nullptr);
    j["plays"] = s.plays;
    return j;
}

std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100.0);
    return text;
}

std::string Summary(const LevelSolve& s) {
    std::string out = LevelName(s.mode, s.level) + ", car " + std::to_string(s.car) +
                      (s.replay ? ", replay: " : ", first play: ");
    out += s.witness ? "won, witness pull " + std::to_string(s.witness->pull) + " aim " +
                           std::to_string(s.witness->aim)
                     : std::string("no witness");
    out += "; min pull " + (s.summary.minPull ? std::to_string(*s.summary.minPull) : std::string("-"));
    out += "; aims " + (s.summary.aimRange ? std::to_string(s.summary.aimRange->first) + " to " +
                                                 std::to_string(s.summary.aimRange->second)
                                           : std::string("-"));
    out += " at the top pull; wins " + std::to_string(s.summary.wins) + " of " +
           std::to_string(s.wins.grid.cells()) + " cells (" + Percent(s.summary.winShare) + "); " +
           std::to_string(s.plays) + " plays\n";
    return out;
}

/// Title and main pieces of each level, from the course generator's index when there is one.
struct CourseText {
    std::string title = "-", pieces = "-";
};

std::map<std::pair<int, int>, CourseText> ReadCourseIndex() {
    std::map<std::pair<int, int>, CourseText> out;
    auto text = Paths::ReadAsset(kCourseIndex);
    if (!text) return out;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        Log::Warning(std::string("solve: ") + kCourseIndex + " has no \"levels\" list; titles are left out");
        return out;
    }
    for (const auto& e : doc["levels"]) {
        if (!e.is_object() || !e.contains("mode") || !e.contains("level") || !e["mode"].is_number_integer() ||
            !e["level"].is_number_integer())
            continue;
        CourseText t;
        if (e.contains("title") && e["title"].is_string() && !e["title"].get<std::string>().empty())
            t.title = e["title"].get<std::string>();
        if (e.contains("pieces")) {
            const auto& p = e["pieces"];
            std::string joined;
            if (p.is_string()) joined = p.get<std::string>();
            if (p.is_array())
                for (const auto& piece : p)
                    if (piece.is_string()) joined += (joined.empty() ? "" : ", ") + piece.get<std::string>();
            if (!joined.empty()) t.pieces = joined;
        }
        out[{e["mode"].get<int>(), e["level"].get<int>()}] = t;
    }
    return out;
}

/// A table cell: `|` would end it.
std::string Cell(std::string text) {
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

std::string WitnessCell(const std::optional<ShotWitness>& w) {
    if (!w) return "-";
    return NumberText::Shortest(w->pull) + " / " + NumberText::Shortest(w->aim);
}

struct DocRow {
    std::optional<LevelSolve> first, replay;
    std::string note;  ///< why a level was not solved
};

std::string ListText(const std::vector<int>& values) {
    std::string out;
    for (int v : values) out += (out.empty() ? "" : ", ") + std::to_string(v);
    return out;
}

std::string LevelsDoc(const std::map<std::pair<int, int>, DocRow>& rows, const WitnessTable& table,
                      const SolveGrid::Grid& grid) {
    const auto index = ReadCourseIndex();
    std::string out =
        "# Levels: what wins them\n\n"
        "Generated by `slingstunt solve --all --write-witnesses scenes/witnesses.json --write-doc "
        "docs/levels.md` (run it again after a course changes; do not edit this file by hand). For each "
        "mode, "
        "levels 0 to 19 in order, the solver prepares the store of a player reaching the level: a fresh "
        "store, "
        "then every earlier level of the mode played with car 0 by its first-play witness found so far (the "
        "level pick keys as the level selection writes them, the upgrades below, the win through the success "
        "sequence). On a copy of that store it plays, with car 0, every cell of the grid: pulls 0, 10, ..., "
        "150 "
        "by aims -150, -140, ..., 150 (16 x 31 = 496 cells), headless on the fixed timeline of `play`. The "
        "replay is solved the same way on the store after the level was won once by its first-play witness, "
        "so its completion flag pins the launch tuning and locks the upgrades.\n\n"
        "**Witness rule.** A witness is a winning cell whose eight neighbours at pull +-5 and aim +-5 (a "
        "neighbour past the knob's range is clamped to it, as the joystick clamps the knob) and whose "
        "releases one and two frames later also win. Among such cells the solver takes the most robust: the "
        "largest distance to the nearest losing grid cell (in knob units; none losing counts as the "
        "largest), "
        "then the smaller pull, then the smaller |aim|, then the smaller aim. A level without such a cell "
        "has "
        "no witness (\"-\").\n\n"
        "## Reaching a level\n\n"
        "**Upgrade rule.** In the gameplay scene, before the pull of every level played (earlier levels and "
        "the "
        "asked one alike): repeat { if the engine is below its top level and the car's balance "
        "(\"TotalScore\" "
        "+ car) affords its next level, buy it (`car_upgrade_new::UpgradeEngine`); else if the boost is "
        "below "
        "its top level and affordable, buy the boost; else stop }. A press is made only when it buys (never "
        "a "
        "video) and only on a button that takes presses (a completed level locks them). `play --reach` and "
        "`chain` follow the same rule.\n\n"
        "Columns: minPull is the smallest grid pull that wins at some aim; aimRange the smallest and largest "
        "winning aim at pull 150; winShare the winning share of the 496 cells, first play and replay; "
        "witnesses the first-play and the replay witness as pull / aim.\n";
    const SolveGrid::Grid full = SolveGrid::Grid::Full();
    if (grid.pulls != full.pulls || grid.aims != full.aims)
        out += "\n**This run used a reduced grid** (`--pulls`, `--aims`): pulls " + ListText(grid.pulls) +
               " by aims " + ListText(grid.aims) + " (" + std::to_string(grid.cells()) +
               " cells); the figures below are shares of that grid. Run the command without them for the "
               "full grid.\n";
    auto range = [](const std::optional<LevelSolve>& s) {
        if (!s || !s->summary.aimRange) return std::string("-");
        return std::to_string(s->summary.aimRange->first) + " to " +
               std::to_string(s->summary.aimRange->second);
    };
    for (int mode = 0; mode < 3; ++mode) {
        out += "\n## Mode " + std::to_string(mode) + "\n\n";
        out +=
            "| Level | Theme / title | Main pieces | minPull | aimRange | winShare first | winShare replay | "
            "Witnesses (first; replay) |\n";
        out += "|---|---|---|---|---|---|---|---|\n";
        for (int level = 0; level < 20; ++level) {
            CourseText text;
            if (auto it = index.find({mode, level}); it != index.end()) text = it->second;
            const DocRow* row = nullptr;
            if (auto it = rows.find({mode, level}); it != rows.end()) row = &it->second;
            const LevelWitnesses* w = nullptr;
            std::string ignored;
            w = table.Find(mode, level, ignored);
            std::optional<LevelSolve> first = row ? row->first : std::nullopt;
            std::optional<LevelSolve> replay = row ? row->replay : std::nullopt;
            out +=
                "| " + std::to_string(level) + " | " + Cell(text.title) + " | " + Cell(text.pieces) + " | ";
            out += (first && first->summary.minPull ? std::to_string(*first->summary.minPull) : "-");
            out += " | " + range(first) + " | " + (first ? Percent(first->summary.winShare) : "-") + " | " +
                   (replay ? Percent(replay->summary.winShare) : "-") + " | ";
            out +=
                WitnessCell(w ? w->first : std::nullopt) + "; " + WitnessCell(w ? w->replay : std::nullopt);
            if (row && !row->note.empty()) out += " (" + Cell(row->note) + ")";
            out += " |\n";
        }
    }
    return out;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.flush();
        if (!file) {
            error = "solve: cannot write " + path;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "solve: cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

CLI::Validator ListIn(int min, int max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            if (SolveGrid::ParseList(text, min, max)) return {};
            return "expected rising whole numbers from " + std::to_string(min) + " to " +
                   std::to_string(max) + " such as 0,50,150, got \"" + text + "\"";
        },
        "LIST");
}

class SolveCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ = app.add_subcommand(
            "solve",
            "Play the grid of pulls 0..150 (step 10) by aims -150..150 (step 10) of a level on the store of "
            "a "
            "player reaching it and find the most robust winning shot, its witness. Exit status 0 whether or "
            "not the level can be won.");
        AddLevelOptions(*sub_, mode_, level_);
        sub_->add_option("--car", car_, "Car 0..3 of the asked level (default 0)")->check(CLI::Range(0, 3));
        CLI::Option* replay =
            sub_->add_flag("--replay", replay_,
                           "Solve the replay: the store after the level was won by its first-play witness");
        sub_->add_flag("--json", json_, "Print the result as one JSON line (default: a summary and a map)");
        sub_->add_option("--jobs", jobs_,
                         "Plays at once, each in a worker process (default: hardware threads)")
            ->check(CLI::Range(1, 1024));
        sub_->add_option("--witnesses", witnesses_,
                         "The witness file the earlier levels are played by (default scenes/witnesses.json)")
            ->check(CommandLine::NotEmpty());
        CLI::Option* all = sub_->add_flag("--all", all_,
                                          "Solve every level of every mode in order, first play and replay, "
                                          "each on the store the witnesses "
                                          "found so far make");
        all->excludes(replay);
        sub_->add_option("--write-witnesses", writeWitnesses_, "With --all: write the witness file here")
            ->check(CommandLine::OutputFile())
            ->needs(all);
        sub_->add_option("--write-doc", writeDoc_, "With --all: write the levels document here")
            ->check(CommandLine::OutputFile())
            ->needs(all);
        // A smaller grid for quick checks; the solver's figures are made on the full one.
        sub_->add_option("--pulls", pulls_, "Grid pulls, e.g. 0,50,150")->check(ListIn(0, 150))->group("");
        sub_->add_option("--aims", aims_, "Grid aims, e.g. -50,0,50")->check(ListIn(-150, 150))->group("");
        // A course designer's loop: solve one level and put its witness (or null) into a witness file.
        sub_->add_option("--set-witness", setWitness_, "Write this level's witness into FILE's entry")
            ->check(CommandLine::OutputFile())
            ->excludes(all)
            ->group("");
    }

    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        SolveGrid::Grid grid = SolveGrid::Grid::Full();
        if (!pulls_.empty()) grid.pulls = *SolveGrid::ParseList(pulls_, 0, 150);
        if (!aims_.empty()) grid.aims = *SolveGrid::ParseList(aims_, -150, 150);
        const int jobs =
            jobs_ > 0 ? jobs_ : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

        std::string scratch = (fs::temp_directory_path() / "slingstunt-solve-XXXXXX").string();
        if (!mkdtemp(scratch.data()))
            return Refuse("solve: cannot make a scratch folder in the temporary folder");
        struct Cleanup {
            std::string dir;
            ~Cleanup() {
                std::error_code ec;
                fs::remove_all(dir, ec);
            }
        } cleanup{scratch};

        if (all_) return RunAll(options, grid, jobs, scratch);
        Solver solver(options, grid, jobs, scratch);

        WitnessTable table;
        std::string error;
        // The first play of a mode's first level needs no earlier witness.
        if (!table.Load(WitnessPath(), error) && (level_ > 0 || replay_ || !witnesses_.empty()))
            return Refuse("solve: " + error);
        LevelSolve result;
        const int status = solver.Solve(mode_, level_, car_, replay_, table, result, error);
        if (status != 0) return Refuse(error, status);
        if (json_) {
            std::cout << ResultJson(result).dump() << std::endl;
        } else {
            std::cout << Summary(result) << SolveGrid::Map(result.wins) << std::flush;
        }
        if (!setWitness_.empty()) return SetWitness(result);
        return 0;
    }

private:
    /// The three modes are solved side by side (each a chain of its own), the workers shared out.
    int RunAll(const AppOptions& options, const SolveGrid::Grid& grid, int jobs, const std::string& scratch) {
        const auto start = std::chrono::steady_clock::now();
        WitnessTable table;
        std::map<std::pair<int, int>, DocRow> rows;
        std::mutex lock;
        std::string failure;
        int plays = 0;
        auto solveMode = [&](int mode) {
            Solver solver(options, grid, std::max(1, (jobs + 2) / 3),
                          scratch + "/mode" + std::to_string(mode));
            std::error_code ec;
            fs::create_directories(scratch + "/mode" + std::to_string(mode), ec);
            WitnessTable own;  // this mode's witnesses found so far: its chain is played by them
            for (int level = 0; level < 20; ++level) {
                DocRow row;
                LevelWitnesses found;
                found.mode = mode;
                found.level = level;
                for (bool replay : {false, true}) {
                    if (replay && !found.first) break;
                    LevelSolve result;
                    std::string error;
                    const int status = solver.Solve(mode, level, 0, replay, own, result, error);
                    std::lock_guard<std::mutex> held(lock);
                    if (status == 2) {
                        if (failure.empty()) failure = error;
                        return;
                    }
                    if (status == 1) {
                        Log::Warning(error);
                        row.note = replay ? "replay store not made" : "not reached";
                        break;
                    }
                    plays += result.plays;
                    if (result.witness)
                        (replay ? found.replay : found.first) =
                            ShotWitness{static_cast<float>(result.witness->pull),
                                        static_cast<float>(result.witness->aim)};
                    (replay ? row.replay : row.first) = result;
                    if (json_)
                        std::cout << ResultJson(result).dump() << std::endl;
                    else
                        std::cout << Summary(result) << std::flush;
                    own.Set(found);
                }
                own.Set(found);
                std::lock_guard<std::mutex> held(lock);
                rows[{mode, level}] = row;
                table.Set(found);
                std::string error;
                if (!writeWitnesses_.empty() && !WriteText(writeWitnesses_, table.Text(), error) &&
                    failure.empty())
                    failure = error;
            }
        };
        std::vector<std::thread> modes;
        for (int mode = 0; mode < 3; ++mode) modes.emplace_back(solveMode, mode);
        for (std::thread& t : modes) t.join();
        if (!failure.empty()) return Refuse(failure);
        std::string error;
        if (!writeDoc_.empty() && !WriteText(writeDoc_, LevelsDoc(rows, table, grid), error))
            return Refuse(error);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Log::Info("solve: all 60 levels in " + NumberText::Shortest(static_cast<float>(seconds)) + " s, " +
                  std::to_string(plays) + " plays");
        return 0;
    }

    int SetWitness(const LevelSolve& result) {
        WitnessTable target;
        std::string error;
        if (fs::exists(setWitness_) && !target.Load(setWitness_, error)) return Refuse("solve: " + error);
        LevelWitnesses entry;
        entry.mode = mode_;
        entry.level = level_;
        if (const LevelWitnesses* had = target.Find(mode_, level_, error)) entry = *had;
        std::optional<ShotWitness> shot;
        if (result.witness)
            shot = ShotWitness{static_cast<float>(result.witness->pull),
                               static_cast<float>(result.witness->aim)};
        (replay_ ? entry.replay : entry.first) = shot;
        target.Set(entry);
        if (!WriteText(setWitness_, target.Text(), error)) return Refuse(error);
        return 0;
    }

    std::string WitnessPath() const {
        if (witnesses_.empty()) return WitnessTable::kDefaultPath;
        std::error_code ec;
        auto path = fs::absolute(witnesses_, ec);
        return ec ? witnesses_ : path.string();
    }

    CLI::App* sub_ = nullptr;
    int mode_ = 0, level_ = 0, car_ = 0, jobs_ = 0;
    bool replay_ = false, json_ = false, all_ = false;
    std::string witnesses_, writeWitnesses_, writeDoc_, pulls_, aims_, setWitness_;
};

}  // namespace

SLING_COMMAND(SolveCommand)
