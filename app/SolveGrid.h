// The solver's grid and its reading, apart from the plays themselves. The grid is pulls 0, 10, ..., 150
// by aims -150, -140, ..., 150 (16 x 31 cells). A witness is a winning cell whose eight neighbours at
// pull +-5 and aim +-5 (clamped to the knob's range, as the joystick clamps it) and whose releases one
// and two frames later all win too. Among the cells that qualify the most robust one is taken: the
// largest distance to the nearest losing grid cell (in knob units), then the smaller pull, the smaller
// |aim|, the smaller aim.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SolveGrid {

/// One play of the solver: a knob position and how many frames late the release comes.
struct Shot {
    int pull = 0, aim = 0, releaseDelay = 0;
    bool operator==(const Shot&) const = default;
    bool operator<(const Shot& o) const {
        return pull != o.pull ? pull < o.pull : aim != o.aim ? aim < o.aim : releaseDelay < o.releaseDelay;
    }
};

struct Grid {
    std::vector<int> pulls, aims;  ///< rising
    /// The fixed grid of the solver.
    static Grid Full();
    int cells() const { return static_cast<int>(pulls.size() * aims.size()); }
    /// The cell of (row, column), row = pull index.
    Shot At(int row, int column) const { return {pulls[row], aims[column], 0}; }
};

/// The outcome of every cell, row-major (row = pull).
struct GridWins {
    Grid grid;
    std::vector<bool> won;
    bool At(int row, int column) const { return won[row * grid.aims.size() + column]; }
};

struct Summary {
    std::optional<int> minPull;                   ///< the smallest pull that wins at some aim
    std::optional<std::pair<int, int>> aimRange;  ///< smallest and largest winning aim at the top pull
    int wins = 0;
    double winShare = 0.0;  ///< wins / cells
};

Summary Summarise(const GridWins& g);

/// The winning cells, the most robust first.
std::vector<Shot> Candidates(const GridWins& g);

/// The ten plays that must also win for `cell` to be a witness: the eight neighbours, then the release
/// one and two frames late.
std::vector<Shot> Checks(const Shot& cell);

/// The grid as text: one row per pull from the top pull down, '#' a win and '.' a loss, with the pulls
/// on the left and the aims below.
std::string Map(const GridWins& g);

/// A list of whole numbers from `min` to `max` written "a,b,c", rising and without repeats; nullopt
/// for anything else.
std::optional<std::vector<int>> ParseList(const std::string& text, int min, int max);

}  // namespace SolveGrid
