#include "game/core/NewvMergesBoardsRules.h"

#include <gtest/gtest.h>

#include "game/core/RoundRandom.h"

namespace {

using Rules = NewvMergesBoardsRules;
using Place = Rules::Place;

TEST(NewvMergesBoardsRulesTest, DealtBoardsHoldOneToFiveWithNoEqualNeighbours) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    RoundRandom stream(seed);
    const Rules::Columns board = Rules::Deal(stream);
    ASSERT_EQ(board.size(), 5u);
    for (int c = 0; c < 5; ++c) {
      ASSERT_EQ(board[c].size(), 5u);
      for (int l = 0; l < 5; ++l) {
        const int n = board[c][l];
        EXPECT_GE(n, 1) << "seed " << seed;
        EXPECT_LE(n, 5) << "seed " << seed;
        if (c < 4) {
          EXPECT_NE(n, board[c + 1][l]) << "seed " << seed << " at " << c << "," << l;
        }
        if (l < 4) {
          EXPECT_NE(n, board[c][l + 1]) << "seed " << seed << " at " << c << "," << l;
        }
      }
    }
  }
}

TEST(NewvMergesBoardsRulesTest, DealUsesEveryAllowedValue) {
  // The cell (1, 1) may take any value but the ones below and to its left; over many deals each of the
  // others shows up, so the draw is not stuck on the first candidates.
  int seen[6] = {};
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    RoundRandom stream(seed);
    seen[Rules::Deal(stream)[1][1]] += 1;
  }
  for (int n = 1; n <= 5; ++n) EXPECT_GT(seen[n], 20) << n;
}

// Board literals below are written as columns, each from line 0 up.
TEST(NewvMergesBoardsRulesTest, GroupIsEveryCellConnectedByEqualNumbers) {
  struct Case {
    const char* name;
    Rules::Columns board;
    Place start;
    std::size_t size;
  };
  const Case cases[] = {
      {"two equal neighbours", {{7, 7, 1}, {1, 2, 3}}, {0, 0}, 2},
      {"an L of three", {{7, 7, 1}, {7, 2, 3}}, {0, 1}, 3},
      {"diagonal cells are not neighbours", {{7, 1}, {1, 7}}, {0, 0}, 1},
      {"a snake around a corner", {{4, 4, 4}, {1, 2, 4}, {4, 4, 4}}, {2, 0}, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::FindGroup(c.board, c.start.column, c.start.line).cells.size(), c.size) << c.name;
  }
}

TEST(NewvMergesBoardsRulesTest, StepsFollowTheDepthFirstTreeRightBelowLeftAbove) {
  // A 2 x 2 square from its bottom-left cell: right first, then from there above, then left: the fourth
  // cell is three steps deep although it touches the start cell.
  const Rules::Group square = Rules::FindGroup({{2, 2, 5}, {2, 2, 6}}, 0, 0);
  ASSERT_EQ(square.steps.size(), 3u);
  EXPECT_EQ(square.steps[0].merge, (Place{1, 0}));
  EXPECT_EQ(square.steps[0].target, (Place{0, 0}));
  EXPECT_EQ(square.steps[0].StepNumber, 1);
  EXPECT_EQ(square.steps[1].merge, (Place{1, 1}));
  EXPECT_EQ(square.steps[1].target, (Place{1, 0}));
  EXPECT_EQ(square.steps[1].StepNumber, 2);
  EXPECT_EQ(square.steps[2].merge, (Place{0, 1}));
  EXPECT_EQ(square.steps[2].target, (Place{1, 1}));
  EXPECT_EQ(square.steps[2].StepNumber, 3);
  EXPECT_EQ(square.stepCount, 3);

  // A line of three from its middle: both ends are one step away.
  const Rules::Group line = Rules::FindGroup({{1}, {3}, {3}, {3}, {1}}, 2, 0);
  ASSERT_EQ(line.steps.size(), 2u);
  EXPECT_EQ(line.steps[0].merge, (Place{3, 0}));
  EXPECT_EQ(line.steps[1].merge, (Place{1, 0}));
  EXPECT_EQ(line.stepCount, 1);
}

TEST(NewvMergesBoardsRulesTest, TheStepCountIsTheDeepestStepNotTheLastOneFound) {
  // A T of 3s from (1, 0): right, then up from there (two deep); the left cell is found last, one deep.
  const Rules::Group tee = Rules::FindGroup({{3, 1}, {3, 2}, {3, 3}}, 1, 0);
  ASSERT_EQ(tee.steps.size(), 3u);
  EXPECT_EQ(tee.steps.back().merge, (Place{0, 0}));
  EXPECT_EQ(tee.steps.back().StepNumber, 1);
  EXPECT_EQ(tee.stepCount, 2);
}

TEST(NewvMergesBoardsRulesTest, MissingCellsAreNeverPartOfAGroup) {
  EXPECT_TRUE(Rules::FindGroup({{1}, {}}, 1, 0).cells.empty());
  // A shorter neighbouring column (a column that is being refilled) is not read past its top.
  EXPECT_EQ(Rules::FindGroup({{1, 2, 2}, {1}}, 0, 2).cells.size(), 2u);
}

TEST(NewvMergesBoardsRulesTest, ScoresGrowWithTheNumberAndTheGroupSize) {
  struct Case {
    int number;
    int steps;
    int popup;
    int total;
  };
  // Three 4s, five 2s, three 1s, four 3s.
  for (const Case c : {Case{4, 2, 40, 120}, Case{2, 4, 60, 300}, Case{1, 2, 10, 30}, Case{3, 3, 60, 240}}) {
    EXPECT_EQ(Rules::PopupScore(c.number, c.steps), c.popup) << c.number << "x" << c.steps + 1;
    EXPECT_EQ(Rules::MergeScore(c.number, c.steps), c.total) << c.number << "x" << c.steps + 1;
  }
}

TEST(NewvMergesBoardsRulesTest, EqualNeighbourTestLooksBelowAndLeft) {
  const Rules::Columns board{{3, 4}, {5}};
  EXPECT_TRUE(Rules::HasEqualNeighbour(board, 5, 1, 1));   // below
  EXPECT_TRUE(Rules::HasEqualNeighbour(board, 4, 1, 1));   // left
  EXPECT_FALSE(Rules::HasEqualNeighbour(board, 3, 1, 1));  // diagonal only
  EXPECT_FALSE(Rules::HasEqualNeighbour(board, 3, 0, 0));  // the first cell has no neighbour yet
}

}  // namespace
