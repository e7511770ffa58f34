// The statistics of real rounds: counted from crafted boards whose moves are known, kept across a restart,
// and never given a count that arrives after its round or its account has gone.
#include "game/screens/NewGamesStatisticsRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/NewGamesStatistics.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using Board = GameBoards::Board;
using Prefs = NewGamesPlayersPrefsManagers;

// 48 and 49 as on a chessboard: no two equal neighbours. With 50 the game's largest number, new cells come
// from 1 to 47, so they never join the board's own numbers and every merge below is the one written for it.
Board Chessboard() {
  Board board(5, std::vector<int>(5));
  for (int c = 0; c < 5; ++c) {
    for (int l = 0; l < 5; ++l) board[c][l] = 48 + (c + l) % 2;
  }
  return board;
}

// +1 onto (1, 4) makes three 48s in the top line: one merge, into a 49 between two new cells.
Board OneMerge() {
  Board board = GameBoards::With(Chessboard(), 1, 4, 47);
  return GameBoards::With(board, 1, 3, 50);
}

// As OneMerge, but the 49 it makes lands on two 49s below it: a second merge follows in the same move.
Board TwoMergeChain() {
  Board board = GameBoards::With(Chessboard(), 1, 4, 47);
  board = GameBoards::With(board, 1, 3, 49);  // over the 49 at (1, 2)
  board = GameBoards::With(board, 0, 3, 50);
  return GameBoards::With(board, 2, 3, 50);
}

class StatisticsRecorderTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine::Random::Seed(20);
  }
  static NewGamesStatistics Stats() {
    return NewGamesStatistics::FromJson(StoredDocument().value(NewGamesStatistics::Key, Json()));
  }
  static Json WithDiamondAt(int column, int line) {
    return Json{{"GameMaxNumber", 50},
                {"DiamondList", Json::array({{{"DiamondColumnIndex", column}, {"DiamondLineIndex", line}}})}};
  }
};

TEST_F(StatisticsRecorderTest, ScriptedMovesCountTheirMergesChainsAndDiamonds) {
  struct Case {
    const char* name;
    GameBoards::Board board;
    Json extra;
    std::int64_t merges, largest, chain, earned, highest;
  };
  const Case cases[] = {
      {"one merge of three", OneMerge(), {{"GameMaxNumber", 50}}, 1, 3, 1, 0, 49},
      {"a chain of two", TwoMergeChain(), {{"GameMaxNumber", 50}}, 2, 3, 2, 0, 50},
      {"a merge that collects a diamond", OneMerge(), WithDiamondAt(0, 4), 1, 3, 1, 1, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot(SavedGame(c.board, {1, 1, 1}, c.extra));
    Prefs().DelectData(NewGamesStatistics::Key);
    Play();
    ASSERT_EQ(Board(), c.board) << "nothing merges before the drop";
    ASSERT_TRUE(Drop(1, 4));
    ASSERT_TRUE(Idle());
    const NewGamesStatistics stats = Stats();
    EXPECT_EQ(stats.merges, c.merges);
    EXPECT_EQ(stats.largestMerge, c.largest);
    EXPECT_EQ(stats.longestChain, c.chain);
    EXPECT_EQ(stats.diamondsEarned, c.earned);
    EXPECT_EQ(stats.highestNumber, c.highest);
    EXPECT_EQ(stats.roundsPlayed, 0) << "the round goes on";
  }
}

TEST_F(StatisticsRecorderTest, AToolIsCountedAsSpentAndALostRoundAsPlayedAndBothSurviveARestart) {
  Reboot(SavedGame(GameBoards::Quiet(), {1}, {{"PlayerScore", 5000}, {"Statistics", {{"FromANewerBuild", "kept"}}}}));
  Play();
  ASSERT_TRUE(Click("NewvsUIsGamesRuns:Anchors_Right/Button_Hammer"));
  Frames(5);
  Tap(4, 4);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Stats().diamondsSpent, 100);

  Frames(120);  // two seconds of thought before the last card
  const NewGamesStatistics beforeLoss = Stats();
  const std::vector<int> hand = Hand();
  ASSERT_EQ(hand.size(), 1u);
  ASSERT_TRUE(Drop(0, 0));  // 1 + 1 = 2 next to a single 2: no merge, no card back
  for (int frame = 0; frame < 600 && !PageShown("NewvsUIsGamesResurrections"); ++frame) Frames(1);
  ASSERT_TRUE(PageShown("NewvsUIsGamesResurrections"));
  EXPECT_EQ(Stats().roundsPlayed, 0) << "a revive may still continue the round";
  Frames(150);
  ASSERT_TRUE(Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close"));
  for (int frame = 0; frame < 600 && !PageShown("NewvsUIsGamesResults"); ++frame) Frames(1);

  const NewGamesStatistics stats = Stats();
  EXPECT_EQ(stats.roundsPlayed, 1);
  EXPECT_EQ(stats.bestScore, Game().curScore) << "the round's own best, not the older record";
  EXPECT_EQ(stats.recentScores, std::vector<std::int64_t>{Game().curScore});
  EXPECT_GE(stats.secondsPlayed, beforeLoss.secondsPlayed + 2);
  EXPECT_EQ(stats.highestNumber, Game().curMaxNumber);

  EXPECT_EQ(StoredDocument()["Statistics"]["FromANewerBuild"], "kept");
  Reboot();
  EXPECT_EQ(Stats(), stats);
  EXPECT_EQ(NewGamesStatisticsRecorder::Load(), stats);
}

TEST_F(StatisticsRecorderTest, ACountAfterItsRoundWasLeftOrItsAccountLeftLandsNowhere) {
  Reboot(SavedGame(OneMerge(), {1, 1, 1}, {{"GameMaxNumber", 50}, {"SdkAccountId", "player-a"}}));
  Prefs().DelectData(NewGamesStatistics::Key);
  Play();
  NewvsUIsGamesRuns* page = Page<NewvsUIsGamesRuns>();
  ASSERT_NE(page, nullptr);
  NewGamesStatisticsRecorder::Merged(*page, 3, 9);
  ASSERT_EQ(Stats().merges, 1) << "the round at rest takes counts";

  // The round is left (the start page hides it): a late count of it is not the next round's.
  page->Suspend();
  NewGamesStatisticsRecorder::Merged(*page, 6, 20);
  NewGamesStatisticsRecorder::Spent(*page, 150);
  NewGamesStatisticsRecorder::RoundOver(*page, 999, 20);
  EXPECT_EQ(Stats().merges, 1);
  EXPECT_EQ(Stats().diamondsSpent, 0);
  EXPECT_EQ(Stats().roundsPlayed, 0);
}

TEST_F(StatisticsRecorderTest, ACountArrivingWithAnotherAccountsDocumentLoadedIsDropped) {
  Reboot(SavedGame(OneMerge(), {1, 1, 1}, {{"GameMaxNumber", 50}, {"SdkAccountId", "player-a"}}));
  Play();
  NewvsUIsGamesRuns* page = Page<NewvsUIsGamesRuns>();
  ASSERT_NE(page, nullptr);
  // Another account's document comes in under the same page and round.
  Json other = SavedGame(OneMerge(), {1, 1, 1}, {{"SdkAccountId", "player-b"}});
  ASSERT_TRUE(Prefs().ApplyRawJsonData(other.dump()));
  NewGamesStatisticsRecorder::Merged(*page, 3, 49);
  NewGamesStatisticsRecorder::Earned(*page, 1);
  NewGamesStatisticsRecorder::RoundOver(*page, 300, 49);
  EXPECT_FALSE(StoredDocument().contains(NewGamesStatistics::Key)) << "B's document got none of A's counts";
}

TEST_F(StatisticsRecorderTest, ARoundIsCountedOnceHoweverOftenItsEndArrives) {
  Reboot(SavedGame(GameBoards::Quiet(), {1, 1}));
  Prefs().DelectData(NewGamesStatistics::Key);
  Play();
  NewvsUIsGamesRuns* page = Page<NewvsUIsGamesRuns>();
  ASSERT_NE(page, nullptr);
  NewGamesStatisticsRecorder::RoundOver(*page, 300, 7);
  NewGamesStatisticsRecorder::RoundOver(*page, 300, 7);
  EXPECT_EQ(Stats().roundsPlayed, 1);
  EXPECT_EQ(Stats().recentScores, std::vector<std::int64_t>{300});
}

TEST_F(StatisticsRecorderTest, AnOlderDocumentWithoutStatisticsLoadsUnchangedAndReadsAsNone) {
  const Json older = SavedGame(GameBoards::Quiet(), {1, 1});
  Reboot(older);
  EXPECT_EQ(StoredDocument(), older) << "loading adds no key";
  EXPECT_EQ(NewGamesStatisticsRecorder::Load(), NewGamesStatistics{});
}

}  // namespace
