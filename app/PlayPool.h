// Plays of one level spread over worker processes: each play is this executable run again as
// `play ... --upgrade --json` on its own copy of a prepared store (the data directory's prefs.db), at
// most `jobs` at a time. Outcomes are kept, so a shot asked for twice is played once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/SolveGrid.h"

class PlayPool {
public:
    struct Level {
        int mode = 0, level = 0, car = 0;
    };

    /// `store`: the data directory whose prefs.db each play starts from; `scratch`: a folder for the
    /// plays' own data directories.
    PlayPool(const AppOptions& options, Level level, std::string store, std::string scratch, int jobs);

    /// Plays every shot not played yet; false with one line in `error` when a play did not run to its
    /// result.
    bool Play(const std::vector<SolveGrid::Shot>& shots, std::string& error);
    /// Whether a played shot won.
    bool Won(const SolveGrid::Shot& shot) const;
    int plays() const { return plays_; }

private:
    std::vector<std::string> Arguments(const SolveGrid::Shot& shot, const std::string& dataDir) const;

    AppOptions options_;
    Level level_;
    std::string store_, scratch_;
    int jobs_;
    int plays_ = 0, next_ = 0;
    std::map<SolveGrid::Shot, bool> won_;
};

/// This executable run with `args` (without the program name), stdout to `out` and stderr to `err`;
/// its exit status, or -1 when it could not start or was killed.
int RunSelf(const std::vector<std::string>& args, const std::string& out, const std::string& err);

/// Copies the store files of data directory `from` (prefs.db and its journal) into `to`, created.
bool CopyStore(const std::string& from, const std::string& to, std::string& error);

/// The last line of a file, or "".
std::string LastLine(const std::string& file);
/// The first line of a file, or "".
std::string FirstLine(const std::string& file);
