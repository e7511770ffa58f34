/*
 * Checks the pages that close a round, and the pop-ups that close themselves, against the fixed 60
 * frames a second clock. EndGame sets a score and enters the Over state; the best score stored
 * beforehand decides whether the record page comes before the results. Timing is checked from both
 * sides: a page must still be open shortly before its stay ends and gone shortly after.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvUIsGamesLeveslUps.h"
#include "game/screens/NewvUIsGamesMaxsBoxs.h"
#include "game/screens/NewvUIsGamesNewsRecords.h"
#include "game/screens/NewvsUIsGamesResults.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using States = NewGamesStatesManagers;

class RoundEndTest : public ScreensFixture {
 protected:
  // Each test begins with a real round whose board has come to rest, because leaving the results
  // has to clear actual cells and cards.
  void SetUp() override {
    ScreensFixture::SetUp();
    ASSERT_TRUE(StartGame());
  }
  // Ends the game the way the game page does when no revive follows.
  static void EndGame(int score) {
    // The score is set before the state changes, since entering Over is what compares it with the
    // best and picks the page.
    Game().curScore = score;
    States::Instance().EnterNextState(NewGamesStatesEnums::Over);
    Frames(1);
  }
};

TEST_F(RoundEndTest, NewBestShowsTheRecordForAboutThreeSecondsThenTheResults) {
  NewGamesDatas::MaxGameScore = 100;
  EndGame(250);
  EXPECT_TRUE(Open<NewvUIsGamesNewsRecords>());
  EXPECT_FALSE(Open<NewvsUIsGamesResults>());
  engine::Text* score = Pages().GetPage<NewvUIsGamesNewsRecords>()->scorelText.Get();
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->GetText(), "250");
  // With the frame run in EndGame this is frame 205, and the half second below ends at frame 235.
  // The record must hand over to the results somewhere between the two.
  Seconds(3.4);
  EXPECT_TRUE(Open<NewvUIsGamesNewsRecords>());
  EXPECT_FALSE(Open<NewvsUIsGamesResults>());
  Seconds(0.5);  // the record's animations and its three seconds are over
  EXPECT_FALSE(Open<NewvUIsGamesNewsRecords>());
  EXPECT_TRUE(Open<NewvsUIsGamesResults>());
  EXPECT_EQ(States::Instance().CurrentState(), NewGamesStatesEnums::Over);
}

TEST_F(RoundEndTest, WithoutANewBestTheResultsOpenAtOnce) {
  NewGamesDatas::MaxGameScore = 500;
  Game().curMaxNumber = 12;
  EndGame(250);
  EXPECT_FALSE(Open<NewvUIsGamesNewsRecords>());
  ASSERT_TRUE(Open<NewvsUIsGamesResults>());
  const NewvsUIsGamesResults& results = *Pages().GetPage<NewvsUIsGamesResults>();
  EXPECT_EQ(results.scoreText->GetText(), "250");
  EXPECT_EQ(results.maxNumber->GetSprite()->Name(), "Num_12");
}

// Home and Continue both recycle the old board and hand before they leave.
TEST_F(RoundEndTest, ResultsButtonsClearTheBoardAndTheHandBeforeLeaving) {
  // Home is tried first and ends in Start, so the loop starts a round again itself; Continue
  // already leads into a new one.
  for (const auto& [button, next] : {std::pair{"Button_Home", NewGamesStatesEnums::Start},
                                     std::pair{"Button_Continue", NewGamesStatesEnums::Run}}) {
    // A best of 1000 keeps the score of 10 from being a record, so the results and their buttons
    // are there at once.
    NewGamesDatas::MaxGameScore = 1000;
    EndGame(10);
    // A weak pointer, so that the test does not keep the cell alive. Afterwards the cell may be
    // destroyed or merely stripped of its object; both count as cleared.
    const std::weak_ptr<NewvMergesItemControllers> oldCell = Game().NewvMergesItemControllerss.at(0).at(0);
    ASSERT_FALSE(oldCell.expired());
    EXPECT_EQ(Click(std::string("NewvsUIsGamesResults:Static_Image_Bg/") + button), "");
    EXPECT_EQ(States::Instance().CurrentState(), next) << button;
    EXPECT_TRUE(oldCell.expired() || !oldCell.lock()->CtrlObject()) << button << " left the old board in play";
    if (next == NewGamesStatesEnums::Start) {
      EXPECT_TRUE(Game().NewvMergesItemControllerss.empty());
      EXPECT_TRUE(Game().NewCardControllers.empty());
      States::Instance().EnterNextState(NewGamesStatesEnums::Run);
    }
    ASSERT_TRUE(RunUntil([] { return Game().isDrag; }));
  }
}

// The level-up and max-box pop-ups stay their three seconds plus animations and close themselves; due
// together, the second waits for the first.
TEST_F(RoundEndTest, PopUpsCloseThemselvesAfterTheirStay) {
  NewGamesDatas::Level = 7;
  Game().curMaxNumber = 15;
  Pages().ShowPage<NewvUIsGamesLeveslUps>();
  Pages().ShowPage<NewvUIsGamesMaxsBoxs>();
  // Both were asked for in the same frame: the first is on screen, the second is held back.
  Frames(1);
  EXPECT_EQ(Pages().GetPage<NewvUIsGamesLeveslUps>()->levelText->GetText(), "7");
  EXPECT_FALSE(Open<NewvUIsGamesMaxsBoxs>());
  Seconds(3.5);
  EXPECT_TRUE(Open<NewvUIsGamesLeveslUps>());
  Seconds(0.3);
  EXPECT_FALSE(Open<NewvUIsGamesLeveslUps>());
  EXPECT_TRUE(Open<NewvUIsGamesMaxsBoxs>());
  EXPECT_EQ(Pages().GetPage<NewvUIsGamesMaxsBoxs>()->numberImage->GetSprite()->Name(), "Num_15");
  // The box opened at some point in the last 0.3 seconds, so it is now between 3.4 and 3.7 seconds
  // old and must still be up; 0.4 seconds later it is at least 3.8 and must be gone.
  Seconds(3.4);
  EXPECT_TRUE(Open<NewvUIsGamesMaxsBoxs>());
  Seconds(0.4);
  EXPECT_FALSE(Open<NewvUIsGamesMaxsBoxs>());
}

TEST_F(RoundEndTest, APopUpShownAgainWhileOpenStaysItsFullTimeAndClosesOnce) {
  NewGamesDatas::Level = 3;
  Pages().ShowPage<NewvUIsGamesLeveslUps>();
  Seconds(2);
  NewGamesDatas::Level = 4;
  Pages().ShowPage<NewvUIsGamesLeveslUps>();
  Seconds(2);  // 4 s after the first show: the first stay would be over
  EXPECT_TRUE(Open<NewvUIsGamesLeveslUps>());
  // 5.5 seconds after the first show but 3.5 after the second, which restarted the stay. The last
  // 0.3 seconds bring it to 3.8, past the end.
  Seconds(1.5);
  EXPECT_TRUE(Open<NewvUIsGamesLeveslUps>());
  EXPECT_EQ(Pages().GetPage<NewvUIsGamesLeveslUps>()->levelText->GetText(), "4");
  Seconds(0.3);
  EXPECT_FALSE(Open<NewvUIsGamesLeveslUps>());
}

// Only the latest show's chain ends the game: the record never comes back over the results.
TEST_F(RoundEndTest, ARecordShownTwiceEndsTheGameOnce) {
  NewGamesDatas::MaxGameScore = 100;
  EndGame(250);
  Seconds(1);
  Pages().ShowPage<NewvUIsGamesNewsRecords>();
  bool resultsSeen = false;
  // 400 frames are over six seconds, long enough for the chains of both shows to run out. The
  // record is checked before resultsSeen is updated, so the ban applies from the frame after the
  // results first appear.
  for (int frame = 0; frame < 400; ++frame) {
    Frames(1);
    if (resultsSeen) {
      ASSERT_FALSE(Open<NewvUIsGamesNewsRecords>()) << "frame " << frame;
    }
    resultsSeen = resultsSeen || Open<NewvsUIsGamesResults>();
  }
  EXPECT_TRUE(resultsSeen);
}

}  // namespace
