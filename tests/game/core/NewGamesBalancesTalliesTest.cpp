#include "game/core/NewGamesBalancesTallies.h"

#include <gtest/gtest.h>

namespace {

using Tallies = NewGamesBalancesTallies;
using Round = Tallies::Round;

std::shared_ptr<const NewLevelsDatasTable> Table(std::initializer_list<int> needs) {
  auto table = std::make_shared<NewLevelsDatasTable>();
  int level = 0;
  for (const int need : needs) {
    ++level;
    table->Add(NewLevelsDatas(level, level, need));
  }
  return table;
}

Round Merging(std::vector<int> scores) {
  Round round;
  round.mergeScores = std::move(scores);
  for (const int s : round.mergeScores) round.score += s;
  return round;
}

// One player plays the rounds in order: experience beyond a level's requirement is lost at the level-up, and
// at the table's last level it adds up without one.
TEST(NewGamesBalancesTalliesTest, TheLevelFollowsOnePlayerRoundAfterRound) {
  Tallies tallies(Table({100, 200, 300}));
  struct Step {
    std::vector<int> scores;
    int before;
    int after;
  };
  const Step steps[] = {
      {{90, 30}, 1, 2},        // 120 reaches 100: level 2, the 20 beyond are lost
      {{150}, 2, 2},           // 150 of 200
      {{60, 400}, 2, 3},       // 210: level 3 at the first merge; 400 of 300 at the last level: no level 4
      {{1000}, 3, 3},
  };
  for (const Step& step : steps) {
    const auto career = tallies.Add(Merging(step.scores));
    EXPECT_EQ(career.levelBefore, step.before);
    EXPECT_EQ(career.levelAfter, step.after);
  }
  const auto summary = tallies.Summary();
  EXPECT_EQ(summary["levels"]["final"], 3);
  EXPECT_EQ(summary["levels"]["finalExp"], 1400);
  EXPECT_EQ(summary["levels"]["reachedInRound"], (Tallies::Json{{"2", 1}, {"3", 3}}));
  EXPECT_EQ(summary["rounds"], 4);
  EXPECT_EQ(summary["score"]["max"], 1000);
  EXPECT_EQ(summary["score"]["min"], 120);
}

TEST(NewGamesBalancesTalliesTest, TheSummaryCountsMergesChainsDiamondsAndCards) {
  Tallies tallies(nullptr);
  Round a = Merging({30, 30});
  a.mergesBySize[3] = 2;
  a.chainLengths = {4, 0, 1};  // four drops without a merge, one that set off two
  a.diamondsEarned = 3;
  a.revivesUsed = 1;
  a.cardsDrawn = {8, 1, 0, 1};
  a.highestNumber = 7;
  Round b = Merging({});
  b.chainLengths = {2};
  b.cardsDrawn = {0, 0, 0, 0};
  b.highestNumber = 5;
  b.end = NewGamesSimulationsRooms::End::Capped;
  EXPECT_EQ(tallies.Add(a).levelAfter, 1);  // no table: the level stays
  tallies.Add(b);
  const auto summary = tallies.Summary();
  EXPECT_EQ(summary["ends"], (Tallies::Json{{"lost", 1}, {"capped", 1}, {"stuck", 0}}));
  EXPECT_EQ(summary["mergesBySize"], (Tallies::Json{{"3", 2}}));
  EXPECT_EQ(summary["chainLengths"], (Tallies::Json{{"0", 6}, {"2", 1}}));
  EXPECT_EQ(summary["diamonds"]["earnedOnTheBoard"], 3);
  EXPECT_DOUBLE_EQ(summary["diamonds"]["perRound"].get<double>(), 1.5);
  EXPECT_EQ(summary["revivesUsed"], (Tallies::Json{{"0", 1}, {"1", 1}, {"2", 0}}));
  EXPECT_EQ(summary["highestNumber"]["rounds"], (Tallies::Json{{"5", 1}, {"7", 1}}));
  EXPECT_DOUBLE_EQ(summary["cards"]["+1"]["observed"].get<double>(), 0.8);
  EXPECT_DOUBLE_EQ(summary["cards"]["+1"]["configured"].get<double>(), 0.8);
  EXPECT_DOUBLE_EQ(summary["cards"]["-2"]["configured"].get<double>(), 0.05);
  EXPECT_EQ(summary["cards"]["-1"]["drawn"], 1);
}

}  // namespace
