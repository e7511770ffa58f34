#include "game/core/NewGamesBots.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/game/GameBoards.h"

namespace {

using Bots = NewGamesBots;
using Place = Bots::Place;

const Bots::Accepts Any = [](Place) { return true; };

// On the quiet board a +1 merges three ways: at (0, 2) into three 2s (60), at (1, 2) and (3, 2) into three 4s
// (120 each) and at (2, 2) into three 6s (180).
TEST(NewGamesBotsTest, GreedyTakesTheBestScoringMergeAndCautiousTheLowestNumber) {
  const auto board = GameBoards::Quiet();
  Bots greedy(Bots::Kind::Greedy);
  Bots cautious(Bots::Kind::Cautious);
  EXPECT_EQ(greedy.ChooseDrop(board, 1, Any), (Place{2, 2}));
  EXPECT_EQ(cautious.ChooseDrop(board, 1, Any), (Place{0, 2}));
  // Ties go to the first cell in column order.
  const auto notTheSixes = [](Place p) { return !(p == Place{2, 2}); };
  EXPECT_EQ(greedy.ChooseDrop(board, 1, notTheSixes), (Place{1, 2}));
  EXPECT_EQ(greedy.ChooseDrop(board, 1, [](Place) { return false; }), std::nullopt);
}

// A checkerboard of 1s and 5s with a 4 in the corner: a -1 merges nowhere. It removes a 1, or turns a 5 into a
// 4; only the 5s beside the corner make a pair with it, and (0, 1) comes first.
TEST(NewGamesBotsTest, CautiousKeepsItsCellsAndBuildsPairs) {
  GameBoards::Board board(5, std::vector<int>(5));
  for (int c = 0; c < 5; ++c) {
    for (int l = 0; l < 5; ++l) board[c][l] = (c + l) % 2 == 0 ? 1 : 5;
  }
  board[0][0] = 4;
  Bots cautious(Bots::Kind::Cautious);
  EXPECT_EQ(cautious.ChooseDrop(board, -1, Any), (Place{0, 1}));
  // Where every drop removes a cell but one, that one is taken.
  const auto onesAndTheLast = [](Place p) {
    return ((p.column + p.line) % 2 == 0 && !(p == Place{0, 0})) || p == Place{4, 3};
  };
  EXPECT_EQ(cautious.ChooseDrop(board, -1, onesAndTheLast), (Place{4, 3}));
}

TEST(NewGamesBotsTest, TheRandomBotDrawsAcceptedCellsFromItsOwnSeed) {
  const auto board = GameBoards::Quiet();
  const auto leftHalf = [](Place p) { return p.column < 2; };
  Bots first(Bots::Kind::Random, 7);
  Bots again(Bots::Kind::Random, 7);
  std::set<std::pair<int, int>> seen;
  for (int draw = 0; draw < 200; ++draw) {
    const auto a = first.ChooseDrop(board, 1, leftHalf);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, again.ChooseDrop(board, 1, leftHalf));
    EXPECT_LT(a->column, 2);
    seen.insert({a->column, a->line});
  }
  EXPECT_EQ(seen.size(), 10u);  // every accepted cell comes up
}

TEST(NewGamesBotsTest, BotsAreNamedOnTheCommandLine) {
  for (const auto kind : {Bots::Kind::Greedy, Bots::Kind::Random, Bots::Kind::Cautious}) {
    EXPECT_EQ(Bots::Parse(Bots::Name(kind)), kind);
  }
  EXPECT_EQ(Bots::Parse("Greedy"), std::nullopt);
  EXPECT_EQ(Bots::Parse(""), std::nullopt);
}

}  // namespace
