/*
 * Builds the solver's fixed grid and reads the wins and losses recorded for its cells. Summarise
 * and Map condense a filled GridWins into figures and text, while Candidates ranks the winning
 * cells and Checks lists the extra plays that put one of them to the test. The functions share no
 * state, but those that read a GridWins need one flag per cell, as its At does not check the
 * index.
 */
#include "app/SolveGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace SolveGrid {

namespace {
// kNeighbour is half the grid's step of 10, so unclamped neighbours fall between the grid's own
// cells.
constexpr int kMaxPull = 150, kMaxAim = 150, kNeighbour = 5;
}

Grid Grid::Full() {
    Grid g;
    for (int p = 0; p <= kMaxPull; p += 10) g.pulls.push_back(p);
    for (int a = -kMaxAim; a <= kMaxAim; a += 10) g.aims.push_back(a);
    return g;
}

Summary Summarise(const GridWins& g) {
    Summary s;
    const int rows = static_cast<int>(g.grid.pulls.size()), columns = static_cast<int>(g.grid.aims.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (!g.At(r, c)) continue;
            ++s.wins;
            // Rows run from the smallest pull up, so the first win met gives the minimum. A pull
            // of 0 still counts as set, since the optional is tested and not its value.
            if (!s.minPull) s.minPull = g.grid.pulls[r];
            if (r == rows - 1) {
                if (!s.aimRange) s.aimRange = std::make_pair(g.grid.aims[c], g.grid.aims[c]);
                s.aimRange->second = g.grid.aims[c];
            }
        }
    s.winShare = g.grid.cells() > 0 ? static_cast<double>(s.wins) / g.grid.cells() : 0.0;
    return s;
}

std::vector<Shot> Candidates(const GridWins& g) {
    struct Ranked {
        Shot cell;
        double clearance;
    };
    std::vector<Shot> losses, wins;
    const int rows = static_cast<int>(g.grid.pulls.size()), columns = static_cast<int>(g.grid.aims.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) (g.At(r, c) ? wins : losses).push_back(g.grid.At(r, c));
    std::vector<Ranked> ranked;
    for (const Shot& w : wins) {
        double nearest = std::numeric_limits<double>::infinity();
        // With losses at (90,10) and (100,20), a win at (100,0) gets min(14.1, 20) = 14.1. Without
        // a single loss the clearance stays infinite, and the tie-breaks alone set the order.
        for (const Shot& l : losses) nearest = std::min(nearest, std::hypot(w.pull - l.pull, w.aim - l.aim));
        ranked.push_back({w, nearest});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.clearance != b.clearance) return a.clearance > b.clearance;
        if (a.cell.pull != b.cell.pull) return a.cell.pull < b.cell.pull;
        if (std::abs(a.cell.aim) != std::abs(b.cell.aim)) return std::abs(a.cell.aim) < std::abs(b.cell.aim);
        return a.cell.aim < b.cell.aim;
    });
    std::vector<Shot> out;
    for (const Ranked& r : ranked) out.push_back(r.cell);
    return out;
}

std::vector<Shot> Checks(const Shot& cell) {
    std::vector<Shot> out;
    for (int dp : {-kNeighbour, 0, kNeighbour})
        for (int da : {-kNeighbour, 0, kNeighbour}) {
            if (dp == 0 && da == 0) continue;
            // Clamping can fold neighbours together: from pull 150 a step of +5 gives 150 again,
            // so the list keeps its ten entries but some repeat.
            out.push_back(
                {std::clamp(cell.pull + dp, 0, kMaxPull), std::clamp(cell.aim + da, -kMaxAim, kMaxAim), 0});
        }
    out.push_back({cell.pull, cell.aim, 1});
    out.push_back({cell.pull, cell.aim, 2});
    return out;
}

std::string Map(const GridWins& g) {
    std::string out;
    const int rows = static_cast<int>(g.grid.pulls.size()), columns = static_cast<int>(g.grid.aims.size());
    for (int r = rows - 1; r >= 0; --r) {
        std::string label = std::to_string(g.grid.pulls[r]);
        out += std::string(4 - std::min<std::size_t>(4, label.size()), ' ') + label + " ";
        for (int c = 0; c < columns; ++c) out += g.At(r, c) ? '#' : '.';
        out += '\n';
    }
    if (columns > 0)
        out += "     aim " + std::to_string(g.grid.aims.front()) + " to " +
               std::to_string(g.grid.aims.back()) + "\n";
    return out;
}

std::optional<std::vector<int>> ParseList(const std::string& text, int min, int max) {
    std::vector<int> out;
    std::size_t at = 0;
    // at may equal the size, so an empty text or a trailing comma still yields an empty item,
    // which is refused. For "10,20" at goes 0, 3, 6 and the loop ends, 6 being past the size of 5.
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        int value = 0;
        const char* first = text.data() + at;
        const char* last = text.data() + comma;
        auto [stop, ec] = std::from_chars(first, last, value);
        if (first == last || ec != std::errc() || stop != last || value < min || value > max)
            return std::nullopt;
        if (!out.empty() && value <= out.back()) return std::nullopt;
        out.push_back(value);
        at = comma + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace SolveGrid
