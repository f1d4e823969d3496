// The solver's reading of a grid of outcomes: the figures of a level (smallest winning pull, the aims
// that win at the top pull, the winning share), the order of the witness candidates, the ten checks of a
// candidate with their clamping at the knob's range, the map, and the hidden grid lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SolveGrid.h"

namespace {

using SolveGrid::Grid;
using SolveGrid::GridWins;
using SolveGrid::Shot;

/// A grid from rows of '#' (win) and '.' (loss), the first row the first pull.
GridWins From(std::vector<int> pulls, std::vector<int> aims, const std::vector<std::string>& rows) {
    GridWins g;
    g.grid.pulls = std::move(pulls);
    g.grid.aims = std::move(aims);
    for (const std::string& row : rows)
        for (char c : row) g.won.push_back(c == '#');
    return g;
}

TEST(SolveGrid, TheFullGridIsSixteenPullsByThirtyOneAims) {
    Grid g = Grid::Full();
    EXPECT_EQ(g.cells(), 496);
    EXPECT_EQ(g.pulls.front(), 0);
    EXPECT_EQ(g.pulls.back(), 150);
    EXPECT_EQ(g.aims.front(), -150);
    EXPECT_EQ(g.aims.back(), 150);
    EXPECT_EQ(g.aims[15], 0);
}

TEST(SolveGrid, SummaryFigures) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // pulls 0, 50, 100, 150 by aims -20, -10, 0, 10, 20
        std::optional<int> minPull;
        std::optional<std::pair<int, int>> aimRange;
        int wins;
    } cases[] = {
        {"nothing wins", {".....", ".....", ".....", "....."}, std::nullopt, std::nullopt, 0},
        {"only the top pull", {".....", ".....", ".....", ".###."}, 150, std::make_pair(-10, 10), 3},
        {"a lower pull, off centre", {".....", "#....", ".....", "..##."}, 50, std::make_pair(0, 10), 3},
        {"wins below, none at the top", {".....", ".....", "...##", "....."}, 100, std::nullopt, 2},
        {"one aim at the top", {".....", ".....", ".....", "....#"}, 150, std::make_pair(20, 20), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = SolveGrid::Summarise(From({0, 50, 100, 150}, {-20, -10, 0, 10, 20}, c.rows));
        EXPECT_EQ(s.minPull, c.minPull);
        EXPECT_EQ(s.aimRange, c.aimRange);
        EXPECT_EQ(s.wins, c.wins);
        EXPECT_DOUBLE_EQ(s.winShare, c.wins / 20.0);
    }
}

TEST(SolveGrid, CandidatesTheFarthestFromALossFirstThenSmallerPullAndAim) {
    // pulls 0..40 by aims -20..20, step 10.
    GridWins g = From({0, 10, 20, 30, 40}, {-20, -10, 0, 10, 20},
                      {".....",  //
                       ".###.",  //
                       "#####",  //
                       "#####",  //
                       "#####"});
    std::vector<Shot> c = SolveGrid::Candidates(g);
    ASSERT_EQ(c.size(), 18u);
    // The nearest losses of (40, 0) are (10, -20) and (10, 20), 36 away; (40, -10) and (40, 10) are 32
    // from theirs: the top middle first, then its two sides, the negative aim before the positive.
    EXPECT_EQ(c[0], (Shot{40, 0, 0}));
    EXPECT_EQ(c[1], (Shot{40, -10, 0}));
    EXPECT_EQ(c[2], (Shot{40, 10, 0}));
    // Cells next to a loss come last; among equals the smaller pull, then the smaller |aim|, then the
    // smaller aim.
    EXPECT_EQ(c[c.size() - 1], (Shot{20, 20, 0}));
    EXPECT_EQ(c[c.size() - 2], (Shot{20, -20, 0}));
    EXPECT_EQ(c[c.size() - 3], (Shot{10, 10, 0}));
    EXPECT_EQ(c[c.size() - 4], (Shot{10, -10, 0}));
}

TEST(SolveGrid, WithoutALossTheSmallestPullAndAimComeFirst) {
    std::vector<Shot> c = SolveGrid::Candidates(From({100, 150}, {-10, 0, 10}, {"###", "###"}));
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0], (Shot{100, 0, 0}));
    EXPECT_EQ(c[1], (Shot{100, -10, 0}));
    EXPECT_EQ(c[2], (Shot{100, 10, 0}));
    EXPECT_EQ(c[3], (Shot{150, 0, 0}));
}

TEST(SolveGrid, ChecksAreTheEightNeighboursClampedThenTwoLateReleases) {
    struct Case {
        Shot cell;
        std::vector<Shot> expected;
    } cases[] = {
        {{100, 0, 0},
         {{95, -5, 0},
          {95, 0, 0},
          {95, 5, 0},
          {100, -5, 0},
          {100, 5, 0},
          {105, -5, 0},
          {105, 0, 0},
          {105, 5, 0},
          {100, 0, 1},
          {100, 0, 2}}},
        {{150, 150, 0},
         {{145, 145, 0},
          {145, 150, 0},
          {145, 150, 0},
          {150, 145, 0},
          {150, 150, 0},
          {150, 145, 0},
          {150, 150, 0},
          {150, 150, 0},
          {150, 150, 1},
          {150, 150, 2}}},
        {{0, -150, 0},
         {{0, -150, 0},
          {0, -150, 0},
          {0, -145, 0},
          {0, -150, 0},
          {0, -145, 0},
          {5, -150, 0},
          {5, -150, 0},
          {5, -145, 0},
          {0, -150, 1},
          {0, -150, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell.pull) + "," + std::to_string(c.cell.aim));
        EXPECT_EQ(SolveGrid::Checks(c.cell), c.expected);
    }
}

TEST(SolveGrid, TheMapShowsTheTopPullFirst) {
    std::string map = SolveGrid::Map(From({0, 150}, {-10, 0, 10}, {"...", ".#."}));
    EXPECT_EQ(map, " 150 .#.\n   0 ...\n     aim -10 to 10\n");
}

TEST(SolveGrid, GridLists) {
    struct Case {
        const char* text;
        std::optional<std::vector<int>> expected;
    } cases[] = {
        {"0,50,150", std::vector<int>{0, 50, 150}},
        {"-150", std::vector<int>{-150}},
        {"", std::nullopt},
        {"0,,10", std::nullopt},
        {"0,10,", std::nullopt},
        {"10,0", std::nullopt},   // not rising
        {"10,10", std::nullopt},  // a repeat
        {"0,151", std::nullopt},  // past the range
        {"0, 10", std::nullopt},  // a space
        {"0.5", std::nullopt},    // not whole
        {"+10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SolveGrid::ParseList(c.text, -150, 150), c.expected);
    }
}

}  // namespace
