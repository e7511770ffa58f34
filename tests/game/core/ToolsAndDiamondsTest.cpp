/*
 * Plays on a fixed saved board to check what the tools and board diamonds do to cells, hand and
 * balance. PlaySaved boots such a game; clicks, taps and drops then act on it, and the results are
 * read from the live game, the balance in NewGamesDatas, the stored preferences and the saved
 * document. Several tests compare these before and after Idle, because payments and collected
 * diamonds must be stored before their animations finish.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using GameBoards::Quiet;
using GameBoards::With;
using Prefs = NewGamesPlayersPrefsManagers;

class ToolsAndDiamondsTest : public GameFixture {
 protected:
  static constexpr const char* Hammer = "NewvsUIsGamesRuns:Anchors_Right/Button_Hammer";
  static constexpr const char* Rainbow = "NewvsUIsGamesRuns:Anchors_Right/Button_Rainbow";
  static constexpr const char* Fill = "NewvsUIsGamesRuns:Anchors_Right/Button_FillUp";

  // `extra` adds members to the save, such as a diamond's cell, but `tokens` decides the balance
  // even if `extra` names one.
  void PlaySaved(int tokens, std::vector<int> hand = {1, 1}, const Json& extra = Json::object()) {
    Json more = extra;
    more["PlayerToken"] = tokens;
    Reboot(SavedGame(Quiet(), hand, more));
    Play();
  }
  // Counts the cells of the live board that show `number`, in all columns.
  static int Count(int number) {
    int found = 0;
    for (const auto& column : Board()) found += static_cast<int>(std::count(column.begin(), column.end(), number));
    return found;
  }
};

TEST_F(ToolsAndDiamondsTest, WithAHundredAndFiftyDiamondsTheHammerRemovesACell) {
  PlaySaved(150);
  Click(Hammer);
  EXPECT_TRUE(Game().isHammer);
  EXPECT_FALSE(Game().isDrag);
  EXPECT_TRUE(PageShown("NewvUIsGamesMasks"));
  EXPECT_FALSE(Drop(0, 0));  // cards wait while a tool is armed

  Tap(2, 2);
  // The hammer is paid for at the tap, not when it is armed: 150 - 100 = 50.
  EXPECT_EQ(NewGamesDatas::GameToken, 50);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerToken), 50);
  EXPECT_FALSE(Game().isHammer);
  // Stops in the short time between the removal and the refill, when column 2 has four cells.
  // After Idle it has five again and the gap could not be seen.
  for (int frame = 0; frame < 120 && Game().NewvMergesItemControllerss[2].size() == 5; ++frame) Frames(1);
  EXPECT_EQ(Board()[2], (std::vector<int>{5, 6, 6, 5}));
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(PageShown("NewvUIsGamesMasks"));
  EXPECT_EQ(Board()[2].size(), 5u);
  EXPECT_TRUE(Game().isDrag);
  EXPECT_EQ(State()["tokens"], 50);
  std::string error;
  EXPECT_EQ(engine::UiConsoleCommands::Resolve("NewvsUIsGamesRuns:Anchors_UpRight/Diamond/Text_Num", error)
                ->GetComponent<engine::Text>()
                ->GetText(),
            "50");  // the counter ran down to the new balance
}

TEST_F(ToolsAndDiamondsTest, TheRainbowWithTooFewDiamondsOpensTheShopAndArmsNothing) {
  PlaySaved(150);
  // The rainbow costs 200, so 150 diamonds do not reach.
  Click(Rainbow);
  EXPECT_TRUE(PageShown("NewvsUIsGameShops"));
  EXPECT_FALSE(Game().isRainbow);
  EXPECT_TRUE(Game().isDrag);
  EXPECT_EQ(NewGamesDatas::GameToken, 150);
}

TEST_F(ToolsAndDiamondsTest, PressingAToolTwiceDisarmsItAndSpendsNothing) {
  PlaySaved(300);
  Click(Hammer);
  // The second press puts the tool away; since payment waits for the tap, there is nothing to give
  // back.
  Click(Hammer);
  EXPECT_FALSE(Game().isHammer);
  EXPECT_TRUE(Game().isDrag);
  EXPECT_EQ(NewGamesDatas::GameToken, 300);
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(PageShown("NewvUIsGamesMasks"));
  Tap(0, 0);  // a plain tap does nothing
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Board(), Quiet());
}

TEST_F(ToolsAndDiamondsTest, TheRainbowRemovesEveryCellOfTheTappedNumber) {
  PlaySaved(250, {1, 1}, {{"DiamondList", Json::array({{{"DiamondColumnIndex", 3}, {"DiamondLineIndex", 2}}})}});
  ASSERT_EQ(Count(3), 6);
  Click(Rainbow);
  Tap(1, 0);
  // 250 - 200 = 50 at the tap; the collected diamond makes it 51 once the 3s go.
  EXPECT_EQ(NewGamesDatas::GameToken, 50);
  for (int frame = 0; frame < 120 && Count(3) > 0; ++frame) Frames(1);
  EXPECT_EQ(Count(3), 0);
  EXPECT_EQ(Board()[1], (std::vector<int>{4, 4}));
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerToken), 51);  // the diamond on a removed 3 was collected
  ASSERT_TRUE(Idle());
  for (const auto& column : Board()) EXPECT_EQ(column.size(), 5u);
  EXPECT_EQ(NewGamesDatas::GameToken, 51);
}

TEST_F(ToolsAndDiamondsTest, ABoardDiamondCountsInTheStoredBalanceBeforeItsFlightEnds) {
  // The diamond sits on the 5 between two 6s: the +1 collects it and merges the three 6s.
  PlaySaved(200, {1, 1}, {{"DiamondList", Json::array({{{"DiamondColumnIndex", 2}, {"DiamondLineIndex", 2}}})}});
  EXPECT_TRUE(Game().isHaveDiamond);
  ASSERT_TRUE(Drop(2, 2));
  // Read straight after the drop, with no frames run in between: 200 + 1 is already stored and the
  // diamond's cell is out of the save. A restart at this point would neither lose the diamond nor
  // offer it again.
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerToken), 201);
  EXPECT_EQ(NewGamesDatas::GameToken, 201);
  EXPECT_EQ(Game().rewardDiamond, 1);
  EXPECT_EQ(State()["toasts"], Json::array({"coin +1"}));
  EXPECT_FALSE(StoredDocument().contains("DiamondList"));
  EXPECT_FALSE(Game().isHaveDiamond);
  EXPECT_EQ(Game().mergeStep, 0);
  ASSERT_TRUE(Idle());
  // Still 201 after the flight, so the landing adds nothing more.
  EXPECT_EQ(NewGamesDatas::GameToken, 201);
  EXPECT_EQ(Game().rewardDiamond, 1);
  EXPECT_EQ(Prefs().GetIntData(Prefs::RewardDiamond), 1);
  EXPECT_EQ(State()["tokens"], 201);
}

// The last card lands on a diamond: the revive offer opens while the diamond still flies, and paying it
// must neither lose the diamond (a kill before the landing) nor count it twice.
TEST_F(ToolsAndDiamondsTest, ARevivePaidWhileADiamondFliesKeepsTheDiamond) {
  // The hand has a single card, so this drop empties it and leads to the revive offer.
  PlaySaved(200, {1}, {{"DiamondList", Json::array({{{"DiamondColumnIndex", 0}, {"DiamondLineIndex", 0}}})}});
  ASSERT_TRUE(Drop(0, 0));
  for (int frame = 0; frame < 600 && !PageShown("NewvsUIsGamesResurrections"); ++frame) Frames(1);
  ASSERT_TRUE(PageShown("NewvsUIsGamesResurrections"));
  ASSERT_TRUE(Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes"));
  // 200 + 1 for the diamond - 150 for the revive = 51. After Idle, 50 would mean a lost diamond
  // and 52 one counted twice.
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerToken), 51) << "what a kill now would keep";
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerToken), 51);
  EXPECT_EQ(State()["tokens"], 51);
  EXPECT_EQ(Game().rewardDiamond, 1);
}

TEST_F(ToolsAndDiamondsTest, ANewDiamondAppearsOnlyAfterEnoughDropsAndARefill) {
  PlaySaved(200, {1, 1, 1, 1, 1});
  // Set once the round is running, in place of the countdown it started with.
  Game().diamondNeedStep = 1;  // the next refill after one placement
  ASSERT_TRUE(Drop(1, 2));     // a merge, so the columns refill
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(Game().isHaveDiamond);
  ASSERT_FALSE(State()["diamond"].is_null());
  EXPECT_EQ(StoredDocument()["DiamondList"].size(), 1u);
  // The appearance draws a new countdown, between 25 and 34 placements.
  EXPECT_GE(Game().diamondNeedStep, 25);
  EXPECT_LE(Game().diamondNeedStep, 34);
}

TEST_F(ToolsAndDiamondsTest, ADiamondThatFallsALineIsSavedAndResumedOnItsNewCell) {
  // The +1 on (1, 2) merges the three 4s of column 1 onto (1, 2); the diamond on top falls to line 2.
  PlaySaved(200, {1, 1}, {{"DiamondList", Json::array({{{"DiamondColumnIndex", 1}, {"DiamondLineIndex", 4}}})}});
  ASSERT_TRUE(Drop(1, 2));
  ASSERT_TRUE(Idle());
  ASSERT_EQ(State()["diamond"], Json::array({1, 2}));
  // The saved cell has to follow the fall, or the restart below would put the diamond on its old
  // line.
  EXPECT_EQ(StoredDocument()["DiamondList"],
            Json::array({{{"DiamondColumnIndex", 1}, {"DiamondLineIndex", 2}}}));
  const auto board = Board();
  Reboot();
  Play();
  EXPECT_EQ(Board(), board);
  EXPECT_EQ(State()["diamond"], Json::array({1, 2}));
}

TEST_F(ToolsAndDiamondsTest, FillTopsTheHandUpForFreeAndAFullHandShowsTheTip) {
  PlaySaved(200, {1, -1});
  // Compares the tint the button shows with its disabled colour. The tint follows the hand a frame
  // later, hence the Frames(1) before each reading.
  const auto greyed = [] {
    std::string error;
    auto* button = engine::UiConsoleCommands::Resolve(Fill, error)->GetComponent<engine::Button>();
    return button->TargetGraphic()->StateTint() == button->Colors().disabled;
  };
  Frames(1);
  EXPECT_FALSE(greyed());
  Click(Fill);
  const std::vector<int> hand = Hand();
  ASSERT_EQ(hand.size(), 5u);
  // The cards already held keep their places; the new ones are added behind them.
  EXPECT_EQ(hand[0], 1);
  EXPECT_EQ(hand[1], -1);
  EXPECT_EQ(StoredDocument()["CardNumberList"], Json(hand));
  EXPECT_EQ(NewGamesDatas::GameToken, 200);
  Frames(1);
  EXPECT_TRUE(greyed()) << "a full hand has nothing to fill";
  // A greyed button still takes the click, and answers with the tip instead of cards.
  Click(Fill);
  EXPECT_TRUE(PageShown("NewvsUIsGamesTipss"));
}

}  // namespace
