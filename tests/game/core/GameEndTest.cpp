/*
 * Plays rounds to their end and checks what the loss, the revive and the level-up leave on screen,
 * in the game's mirrored values and in the stored document. Most tests lose through a shared
 * helper that loads a saved round, plays its only card and waits for the board to rest. What
 * happens next depends on the revives left: with some, the state stays Run under an offer; with
 * none, it goes to Over.
 */
#include "game/core/NewGamesDatas.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using GameBoards::Quiet;
using GameBoards::With;
using Prefs = NewGamesPlayersPrefsManagers;

class GameEndTest : public GameFixture {
 protected:
  // A saved game whose last card, a +1 on (0, 0), merges nothing: the board rests with an empty hand.
  void LoseWith(const Json& extra) {
    Reboot(SavedGame(Quiet(), {1}, extra));
    Play();
    ASSERT_TRUE(Drop(0, 0));
    ASSERT_TRUE(Idle());
  }
};

TEST_F(GameEndTest, LosingWithRevivesLeftOffersTheRevive) {
  LoseWith({{"PlayerRevive", 2}});
  EXPECT_TRUE(Game().isFinish);
  EXPECT_TRUE(PageShown("NewvsUIsGamesResurrections"));
  EXPECT_EQ(State()["state"], "Run");
  // The loss clears this flag while the offer is still open, and buying the revive sets it to 1
  // again.
  EXPECT_EQ(Prefs().GetIntData(Prefs::HaveGame), 0);
}

TEST_F(GameEndTest, LosingWithoutRevivesEndsTheGame) {
  LoseWith({{"PlayerRevive", 0}});
  EXPECT_EQ(State()["state"], "Over");
  EXPECT_TRUE(PageShown("NewvsUIsGamesResults"));
  EXPECT_FALSE(PageShown("NewvsUIsGamesResurrections"));
}

TEST_F(GameEndTest, ALossWithANewBestStoresItAtOnceAndTheOverStateShowsTheRecord) {
  Reboot(SavedGame(Quiet(), {1}, {{"PlayerRevive", 0}, {"GameScore", 900}, {"PlayerScore", 500}}));
  Play();
  ASSERT_TRUE(Drop(0, 0));
  // Stops at the first frame of Over, so the pages are checked as that state opens; the limit of
  // 120 frames keeps a missing transition from hanging the test.
  for (int frame = 0; frame < 120 && State()["state"] != "Over"; ++frame) Frames(1);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerScore), 900);
  EXPECT_EQ(NewGamesDatas::MaxGameScore, 900);
  EXPECT_TRUE(PageShown("NewvUIsGamesNewsRecords"));
}

TEST_F(GameEndTest, AReviveRefillsTheHandAndTheGameGoesOnOnTheSameBoard) {
  LoseWith({{"PlayerRevive", 2}, {"PlayerToken", 150}});
  const auto board = Board();
  Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes");
  // The revive takes the whole balance: 150 - 150 = 0.
  EXPECT_EQ(NewGamesDatas::GameToken, 0);
  EXPECT_EQ(Hand().size(), 5u);
  EXPECT_EQ(Board(), board);
  EXPECT_TRUE(Game().isDrag);
  EXPECT_FALSE(Game().isFinish);
  EXPECT_EQ(Game().ReviveCount, 1);
  EXPECT_EQ(Prefs().GetIntData(Prefs::HaveGame), 1);
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(PageShown("NewvsUIsGamesResurrections"));
  EXPECT_TRUE(Drop(0, 4));
}

TEST_F(GameEndTest, ALevelUpDropsTheExperienceBeyondTheRequirement) {
  // Level 1 needs 250 in the shipped table; three 1s (a -1 on the 2 at (0, 1)) score 30 on top of 240.
  Reboot(SavedGame(Quiet(), {-1, 1}, {{"PlayerExp", 240}}));
  Play();
  ASSERT_TRUE(Drop(0, 1));
  for (int frame = 0; frame < 120 && NewGamesDatas::Level == 1; ++frame) Frames(1);
  EXPECT_EQ(NewGamesDatas::Level, 2);
  // 240 + 30 = 270 passes the 250 needed, and the 20 left over are dropped instead of counting
  // towards level 2.
  EXPECT_EQ(NewGamesDatas::Exp, 0);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerLevel), 2);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerExp), 0);
  Frames(40);  // the pop-up follows half a second later
  EXPECT_TRUE(PageShown("NewvUIsGamesLeveslUps"));
}

TEST_F(GameEndTest, AReloadRightAfterAReviveResumesWithTheLosingCardOnTheBoard) {
  LoseWith({{"PlayerRevive", 2}, {"PlayerToken", 150}});
  Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes");
  const auto hand = Hand();
  Reboot();  // killed: the next start reads the stored document
  Play();
  // The +1 turned the 1 at (0, 0) into a 2, and the revive has to store that board together with
  // the new hand.
  EXPECT_EQ(Board(), With(Quiet(), 0, 0, 2));
  EXPECT_EQ(Hand(), hand);
  EXPECT_EQ(Game().ReviveCount, 1);
}

TEST_F(GameEndTest, AGrantWhileTheReviveIsOfferedKeepsTheNewRecordPopUp) {
  LoseWith({{"PlayerRevive", 2}, {"PlayerToken", 0}, {"GameScore", 900}, {"PlayerScore", 500}});
  ASSERT_TRUE(PageShown("NewvsUIsGamesResurrections"));
  // The best is already 900 while the offer is open. After the reload below, comparing score and
  // best finds 900 against 900, so the record must be remembered apart from them.
  ASSERT_EQ(Prefs().GetIntData(Prefs::PlayerScore), 900);
  std::string error;
  bool already = false;
  std::int64_t granted = 0;
  ASSERT_TRUE(Brambly::Sdk::VeltoSdkWallet::ApplyRewards("tx-1", "account", {{1, 100}}, error, already, granted))
      << error;
  Brambly::Sdk::VeltoSdkWallet::RefreshGameState(true);  // the mirrors are reloaded from the document
  EXPECT_EQ(NewGamesDatas::GameToken, 100);
  Frames(130);  // the decline button shows after two seconds
  Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close");
  EXPECT_EQ(State()["state"], "Over");
  EXPECT_TRUE(PageShown("NewvUIsGamesNewsRecords"));
  EXPECT_FALSE(PageShown("NewvsUIsGamesResults"));
}

}  // namespace
