/*
 * Plays a saved game to its loss through the real game flow and follows what comes next: the
 * revive offer, the new record, the results and the next round. Each test resumes the same nearly
 * finished board with its own extra save values, drops the last card and checks pages, live state
 * and the stored document.
 */
#include <gtest/gtest.h>

#include "game/core/NewGamesDatas.h"
#include "tests/game/GameFixture.h"

namespace {

using Json = GameFixture::Json;

// A saved game one card from its end: the board alternates 10 and 20 (no merge can follow a +1) and the hand
// holds a single +1.
class RoundEndFlowTest : public GameFixture {
 protected:
  // Values in `extra` go into the saved game, so a test picks its branch by score, best, tokens or
  // revives left.
  void Resume(const Json& extra) {
    std::vector<std::vector<int>> board;
    for (int c = 0; c < 5; ++c) {
      board.emplace_back();
      // Side by side cells differ in the parity of c + l, so every 10 touches only 20s. The +1
      // dropped on (0, 0) makes an 11, which matches neither neighbour.
      for (int l = 0; l < 5; ++l) board.back().push_back((c + l) % 2 ? 20 : 10);
    }
    Reboot(SavedGame(board, {1}, extra));
    Play();
  }
  // Plays the last card; the game is lost once the board rests.
  void LoseTheGame() {
    ASSERT_TRUE(Drop(0, 0));
    ASSERT_TRUE(Idle());
  }
  static bool Shown(const std::string& page) { return PageShown(page); }
};

TEST_F(RoundEndFlowTest, DeclinedReviveWithANewBestShowsTheRecordThenTheResults) {
  // 50 beats the stored best of 20, which is what brings up the record page after the revive is
  // declined.
  Resume({{"GameScore", 50}, {"PlayerScore", 20}});
  LoseTheGame();
  EXPECT_TRUE(Shown("NewvsUIsGamesResurrections"));
  EXPECT_EQ(StoredDocument()["PlayerScore"], 50) << "the best is stored at the loss";
  EXPECT_EQ(StoredDocument()["HaveGame"], 0);
  Frames(125);
  ASSERT_TRUE(Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close"));
  Frames(20);
  EXPECT_TRUE(Shown("NewvUIsGamesNewsRecords"));
  EXPECT_FALSE(Shown("NewvsUIsGamesResults"));
  Frames(180);  // three seconds in: still there
  EXPECT_TRUE(Shown("NewvUIsGamesNewsRecords"));
  Frames(60);
  EXPECT_FALSE(Shown("NewvUIsGamesNewsRecords"));
  EXPECT_TRUE(Shown("NewvsUIsGamesResults"));
  EXPECT_EQ(State()["best"], 50);
}

TEST_F(RoundEndFlowTest, APaidReviveRefillsTheHandOnTheSameBoard) {
  Resume({{"PlayerToken", 150}});
  LoseTheGame();
  // Taken after the loss, so it includes the last card; the revive must leave exactly this board
  // and change only the hand.
  const auto board = Board();
  ASSERT_TRUE(Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes"));
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(Shown("NewvsUIsGamesResurrections"));
  EXPECT_EQ(Hand().size(), 5u);
  EXPECT_EQ(Board(), board);
  EXPECT_EQ(State()["tokens"], 0);
  EXPECT_EQ(StoredDocument()["PlayerRevive"], 1);
  EXPECT_EQ(StoredDocument()["HaveGame"], 1);
  EXPECT_TRUE(Drop(1, 1)) << "the game goes on";
}

TEST_F(RoundEndFlowTest, WithoutRevivesLeftTheResultsOpenAtOnce) {
  // With no revive left the offer is skipped, and 10 against a best of 400 means no record page
  // either, so the results come first.
  Resume({{"PlayerRevive", 0}, {"GameScore", 10}, {"PlayerScore", 400}});
  LoseTheGame();
  EXPECT_FALSE(Shown("NewvsUIsGamesResurrections"));
  EXPECT_TRUE(Shown("NewvsUIsGamesResults"));
  ASSERT_TRUE(Click("NewvsUIsGamesResults:Static_Image_Bg/Button_Continue"));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(State()["state"], "Run");
  EXPECT_EQ(Hand().size(), 5u);
  EXPECT_EQ(State()["score"], 0);
}

}  // namespace
