/*
 * Drives the pause page over a running round through its continue, home and reset buttons. The
 * fixture scores 77, stores the round and opens the page; each test then takes a snapshot of the
 * board's numbers and compares it once the button has done its work. Leaving and restarting go
 * through the game state and the stored prefs, so those are checked too. After a resume or
 * restart, frames run until isDrag is true before the board is read.
 */
#include "game/screens/NewvUIsGamesPauses.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvUIsGamesNewsRecords.h"
#include "game/screens/NewvsUIsGamesStarts.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using Keys = NewGamesPlayersPrefsManagers;
using States = NewGamesStatesManagers;

class PausePageTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    Brambly::Sdk::VeltoSdkBridge::SetReady(true);
    ASSERT_TRUE(StartGame());
    Game().SetCurScore(77);
    Game().SaveRound();  // as the rest after a scoring move stores it
    Pages().ShowPage<NewvUIsGamesPauses>();
    Frames(20);
  }
  // Copies the numbers out of the cells, column by column, so a snapshot keeps its values while
  // the live board changes. Comparing two snapshots also catches a column of another length.
  static std::vector<std::vector<int>> Board() {
    std::vector<std::vector<int>> numbers;
    for (const auto& column : Game().NewvMergesItemControllerss) {
      numbers.emplace_back();
      for (const auto& cell : column) numbers.back().push_back(cell->Number);
    }
    return numbers;
  }
  // Home on the pause page, then Play on the start page; runs until the board rests.
  static void HomeThenPlay() {
    EXPECT_EQ(Click("NewvUIsGamesPauses:Button_Home"), "");
    EXPECT_EQ(States::Instance().CurrentState(), NewGamesStatesEnums::Start);
    Frames(20);
    EXPECT_EQ(Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start"), "");
    EXPECT_TRUE(RunUntil([] { return Game().isDrag; }));
  }
};

TEST_F(PausePageTest, ContinueLeavesTheGameAsItWas) {
  const auto board = Board();
  EXPECT_EQ(Click("NewvUIsGamesPauses:Button_Continue"), "");
  Frames(20);
  EXPECT_FALSE(Open<NewvUIsGamesPauses>());
  EXPECT_EQ(Board(), board);
  EXPECT_EQ(Game().curScore, 77);
  EXPECT_EQ(States::Instance().CurrentState(), NewGamesStatesEnums::Run);
}

TEST_F(PausePageTest, HomeThenPlayResumesTheSameBoardAndScore) {
  const auto board = Board();
  HomeThenPlay();
  EXPECT_EQ(Board(), board);
  EXPECT_EQ(Game().curScore, 77);
}

TEST_F(PausePageTest, RestartKeepsTheRecordsAndNeverResumesTheDiscardedGame) {
  // Both records start below what the round has reached, 50 under 77 and 5 under 14, so the
  // restart has to raise them in memory and in the prefs.
  NewGamesDatas::MaxGameScore = 50;
  NewGamesDatas::MaxNumber = 5;
  Game().curMaxNumber = 14;
  const auto board = Board();
  EXPECT_EQ(Click("NewvUIsGamesPauses:Button_Reset"), "");
  EXPECT_EQ(NewGamesDatas::MaxGameScore, 77);
  EXPECT_EQ(Prefs().GetIntData(Keys::PlayerScore), 77);
  EXPECT_EQ(NewGamesDatas::MaxNumber, 14);
  EXPECT_EQ(Prefs().GetIntData(Keys::PlayerMaxNumber), 14);
  EXPECT_EQ(States::Instance().CurrentState(), NewGamesStatesEnums::Run);
  ASSERT_TRUE(RunUntil([] { return Game().isDrag; }));
  EXPECT_FALSE(Open<NewvUIsGamesNewsRecords>());
  EXPECT_EQ(Game().curScore, 0);
  const auto fresh = Board();
  // If the two boards were equal, the last comparison could not tell which game was resumed.
  EXPECT_NE(fresh, board);

  Pages().ShowPage<NewvUIsGamesPauses>();
  Frames(20);
  HomeThenPlay();
  EXPECT_EQ(Board(), fresh) << "the new game is the one resumed";
}

}  // namespace
