#include <string>

#include "engine/ui/Text.h"
#include "game/core/NewCardController.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewvMergesScoreControllers.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using GameBoards::Quiet;
using GameBoards::With;
using Prefs = NewGamesPlayersPrefsManagers;

class MergeResolutionTest : public GameFixture {
 protected:
  // Frames until the game's score first changes; the score then.
  static int FirstScore(int limit = 200) {
    for (int frame = 0; frame < limit && Game().curScore == 0; ++frame) Frames(1);
    return Game().curScore;
  }
  static std::string Text(const std::string& path) {
    std::string error;
    return engine::UiConsoleCommands::Resolve(path, error)->GetComponent<engine::Text>()->GetText();
  }
  // The texts of the score popups on screen.
  static std::vector<std::string> Popups() {
    std::vector<std::string> texts;
    engine::GameObject* layer = Page<NewvsUIsGamesRuns>()->MergeEffectFrame();
    for (engine::GameObject* child : layer->Children()) {
      if (!child->ActiveSelf() || child->Name() != "MergeScore") continue;
      texts.push_back(child->Find("Text_Score")->GetComponent<engine::Text>()->GetText());
    }
    return texts;
  }
};

TEST_F(MergeResolutionTest, ThreeFoursScoreFortyAPopupAndAHundredAndTwenty) {
  // +1 on the 3 between the 4s at (1, 1) and (1, 3).
  Reboot(SavedGame(Quiet(), {1, 1, 1}));
  Play();
  ASSERT_TRUE(Drop(1, 2));
  EXPECT_EQ(FirstScore(), 120);
  EXPECT_EQ(Popups(), (std::vector<std::string>{"40", "40", "40"}));
  EXPECT_EQ(Prefs().GetIntData(Prefs::GameScore), 0);  // the round's score is stored when the board rests
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerExp), 120);
  // The counters catch up: the score text in about a second, the level bar (120 of 250) in half of one.
  Frames(70);
  EXPECT_EQ(Text("NewvsUIsGamesRuns:Anchors_Up/Text_Score"), std::to_string(Game().curScore));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Prefs().GetIntData(Prefs::GameScore), Game().curScore);
  EXPECT_NEAR(Page<NewvsUIsGamesRuns>()->LevelBarFill(), NewGamesManagers::LevelProgress(), 1e-4);
}

TEST_F(MergeResolutionTest, FiveTwosScoreSixtyAPopupAndThreeHundred) {
  // A 1 in the middle of a plus of 2s.
  auto board = With(With(With(With(Quiet(), 2, 2, 1), 1, 2, 2), 3, 2, 2), 2, 1, 2);
  board = With(board, 2, 3, 2);
  Reboot(SavedGame(board, {1, 1, 1}));
  Play();
  ASSERT_EQ(Board(), board);  // nothing merges before the drop
  ASSERT_TRUE(Drop(2, 2));
  EXPECT_EQ(FirstScore(), 300);
  EXPECT_EQ(Popups(), (std::vector<std::string>(5, "60")));
}

TEST_F(MergeResolutionTest, TheMergedCellRisesByOneTheOthersGoAndTheColumnRefills) {
  Reboot(SavedGame(Quiet(), {1, 1, 1, 1, 1}));
  Play();
  ASSERT_TRUE(Drop(1, 2));
  FirstScore();
  // The 4s above and below collapse onto (1, 2), which becomes a 5; the column keeps three cells until
  // it refills.
  const std::vector<int> collapsed{3, 5, 3};
  for (int frame = 0; frame < 60 && Board()[1] != collapsed; ++frame) Frames(1);
  EXPECT_EQ(Board()[1], collapsed);
  ASSERT_TRUE(Idle());
  for (const auto& column : Board()) EXPECT_EQ(column.size(), 5u);
  EXPECT_EQ(Hand().size(), 5u);  // the dropped card came back as the merge's card
}

TEST_F(MergeResolutionTest, OfTwoGroupsTheOneHigherOnTheBoardResolvesFirst) {
  // Three 1s across line 4 (worth 30) and three 3s across line 0 (worth 90).
  auto board = With(With(Quiet(), 1, 4, 1), 2, 4, 1);
  board = With(board, 2, 0, 3);
  Reboot(SavedGame(board, {1, 1}));
  Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start");
  EXPECT_EQ(FirstScore(), 30);
  ASSERT_TRUE(Idle());
  EXPECT_GE(Game().curScore, 120);  // the 3s merged in a later scan
}

TEST_F(MergeResolutionTest, ACellBroughtToZeroIsRemovedWithoutScore) {
  Reboot(SavedGame(Quiet(), {-1, 1}));
  Play();
  ASSERT_TRUE(Drop(0, 0));
  for (int frame = 0; frame < 120 && Game().NewvMergesItemControllerss[0].size() == 5; ++frame) Frames(1);
  EXPECT_EQ(Game().NewvMergesItemControllerss[0].size(), 4u);
  EXPECT_EQ(Board()[0], (std::vector<int>{2, 1, 2, 1}));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Board()[0].size(), 5u);
  EXPECT_EQ(Game().curScore, 0);
  EXPECT_EQ(Game().curMaxNumber, 5);
}

TEST_F(MergeResolutionTest, APlusTwoOnFortyNineMakesFiftyOneAndANewLargestNumber) {
  Reboot(SavedGame(With(Quiet(), 2, 2, 49), {2, 1}, {{"GameMaxNumber", 49}}));
  Play();
  ASSERT_TRUE(Drop(2, 2));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Board()[2][2], 51);
  EXPECT_EQ(Game().curMaxNumber, 51);
  EXPECT_EQ(Prefs().GetIntData(Prefs::GameMaxNumber), 51);
  EXPECT_EQ(Game().curScore, 0);
}

TEST_F(MergeResolutionTest, ReachingTenForTheFirstTimeShowsTheBestNumberPopUp) {
  // A +1 on the 8 between two 9s: three 9s make a 10, above the best number ever (5).
  const auto board = With(With(With(Quiet(), 2, 2, 8), 1, 2, 9), 3, 2, 9);
  Reboot(SavedGame(board, {1, 1}, {{"GameMaxNumber", 9}}));
  Play();
  ASSERT_TRUE(Drop(2, 2));
  for (int frame = 0; frame < 120 && Game().curMaxNumber < 10; ++frame) Frames(1);
  EXPECT_EQ(Game().curMaxNumber, 10);
  EXPECT_TRUE(PageShown("NewvUIsGamesMaxsBoxs"));
}

TEST_F(MergeResolutionTest, ANewLargestNumberOffTheListShowsNoPopUp) {
  Reboot(SavedGame(With(Quiet(), 2, 2, 11), {1, 1}, {{"GameMaxNumber", 11}}));
  Play();
  ASSERT_TRUE(Drop(2, 2));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Game().curMaxNumber, 12);
  EXPECT_FALSE(PageShown("NewvUIsGamesMaxsBoxs"));
}

TEST_F(MergeResolutionTest, TwoMergesFromOneDropWithAFullHandEarnOneCardAndItsStarRevealsIt) {
  // The +1 on (1, 0) makes three 2s in line 0; the 3 it becomes meets the 3s that fall into columns 0 and 2
  // and the 3 at (3, 0). The first merge finds four cards in hand and earns the fifth, the second a full hand.
  const GameBoards::Board board{{2, 3, 1, 2, 1}, {1, 4, 3, 4, 3}, {2, 3, 5, 6, 5}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};
  Reboot(SavedGame(board, {1, 1, 1, 1, 1}));
  Play();
  ASSERT_EQ(Board(), board);
  ASSERT_TRUE(Drop(1, 0));
  ASSERT_TRUE(Idle());
  EXPECT_GE(Game().curScore, 60 + 240);
  ASSERT_EQ(Hand().size(), 5u);
  for (const auto& card : Game().NewCardControllers) EXPECT_TRUE(card->CtrlObject()->ActiveSelf());
  EXPECT_EQ(StoredDocument()["CardNumberList"].size(), 5u);
}

TEST_F(MergeResolutionTest, TheGameIsSavedOnlyWhenTheBoardRests) {
  Reboot(SavedGame(Quiet(), {1, 1, 1}));
  Play();
  ASSERT_TRUE(Drop(1, 2));
  Frames(10);
  EXPECT_EQ(StoredDocument()["MergeNumberList"], Json(Quiet()));  // still the board before the move
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(Game().isDrag);
  EXPECT_EQ(StoredDocument()["MergeNumberList"], Json(Board()));
  EXPECT_EQ(StoredDocument()["CardNumberList"], Json(Hand()));
}

}  // namespace
