/*
 * Checks the commands that drive the game from text: how a cell argument is parsed, what the state
 * reports and which error a drop or tap gives. A test that needs a board first reboots from a
 * saved game and calls Play, because without a round in play there are no cells. The state is
 * compared with the values put into that saved game.
 */
#include "game/core/NewGamesAutomations.h"

#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

class NewGamesAutomationsTest : public GameFixture {};

TEST_F(NewGamesAutomationsTest, CellArgumentsAreTwoWholeNumbers) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> cell;
  };
  // Extra spaces do not matter, so "  4   0 " gives (4, 0). One number, three numbers, letters, a
  // fraction or empty text give no cell at all, not a partly filled one.
  const Case cases[] = {{"1 2", std::make_pair(1, 2)}, {"  4   0 ", std::make_pair(4, 0)}, {"1", std::nullopt},
                        {"1 2 3", std::nullopt},       {"a b", std::nullopt},             {"", std::nullopt},
                        {"1.5 2", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(NewGamesAutomations::ParseCell(c.text), c.cell) << c.text;
}

TEST_F(NewGamesAutomationsTest, TheStateTellsThePagesInDrawingOrderAndTheGameInPlay) {
  Json state = State();
  EXPECT_EQ(state["board"], nullptr);
  EXPECT_EQ(state["diamond"], nullptr);
  Reboot(SavedGame(GameBoards::Quiet(), {2, -1},
                   {{"DiamondList", Json::array({{{"DiamondColumnIndex", 4}, {"DiamondLineIndex", 3}}})},
                    {"GameScore", 70}, {"PlayerScore", 900}, {"PlayerLevel", 3}, {"PlayerExp", 12}}));
  Play();
  // Pausing adds a second page, which gives the list an order to check: the page below comes
  // first.
  Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause");
  state = State();
  EXPECT_EQ(state["state"], "Run");
  EXPECT_EQ(state["pages"], Json::array({"NewvsUIsGamesRuns", "NewvUIsGamesPauses"}));
  EXPECT_EQ(state["board"], Json(GameBoards::Quiet()));
  EXPECT_EQ(state["hand"], Json::array({2, -1}));
  EXPECT_EQ(state["diamond"], Json::array({4, 3}));
  EXPECT_EQ(state["score"], 70);
  EXPECT_EQ(state["best"], 900);
  EXPECT_EQ(state["level"], 3);
  EXPECT_EQ(state["exp"], 12);
  EXPECT_EQ(state["isDrag"], true);
}

TEST_F(NewGamesAutomationsTest, DropAndTapNameWhatIsMissing) {
  // No round is in play yet, so even 0 0 has no cell.
  EXPECT_EQ(NewGamesAutomations::Drop(0, 0)["error"], "no cell at 0 0");
  Reboot(SavedGame(GameBoards::Quiet(), {1}));
  Play();
  EXPECT_EQ(NewGamesAutomations::Tap(5, 0)["error"], "no cell at 5 0");
  EXPECT_EQ(NewGamesAutomations::Tap(0, 0)["hit"], "MergeItem");
  EXPECT_TRUE(Drop(0, 0));
  // The saved hand held one card, so once the drop has come to rest nothing is left for the next
  // one.
  ASSERT_TRUE(Idle());
  EXPECT_EQ(NewGamesAutomations::Drop(0, 1)["error"], "the hand is empty");
}

}  // namespace
