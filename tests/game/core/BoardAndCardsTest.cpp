/*
 * Tests the board and the hand of cards: dealing, the tutorial, resuming a save, dragging and
 * refused drops. A test usually reboots into a chosen save document, enters the game with Play and
 * then drops cards or sends pointer events. Checks made directly after a drop see the board while
 * it is still resolving; those after Idle see it at rest. Boards are indexed by column first, then
 * by line from the bottom.
 */
#include <cmath>

#include "engine/ui/EventSystem.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewvMergesItemControllers.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using GameBoards::Quiet;
using GameBoards::With;
using Prefs = NewGamesPlayersPrefsManagers;

class BoardAndCardsTest : public GameFixture {
 protected:
  // The object must have a point on the screen, as the optional result is dereferenced unchecked.
  static engine::Vec2 ScreenOf(engine::GameObject* object) { return *NewGamesAutomations::ScreenPoint(*object); }
  static engine::GameObject* CellObject(int column, int line) {
    return Game().NewvMergesItemControllerss[column][line]->CtrlObject();
  }
  static engine::Vec3 FrontCardPlace() { return Game().NewCardControllers.front()->CtrlTransform()->LocalPosition(); }
};

TEST_F(BoardAndCardsTest, ANewDealHoldsOneToFiveWithoutEqualNeighboursAndIsSavedAtOnce) {
  // GameCourse 1 marks the tutorial as done, and without HaveGame there is nothing to resume, so
  // Play has to deal.
  Reboot(Json{{"FirstLogin", 0}, {"GameCourse", 1}});
  for (int game = 0; game < 3; ++game) {
    Play();
    const auto board = Board();
    ASSERT_EQ(board.size(), 5u);
    for (int c = 0; c < 5; ++c) {
      ASSERT_EQ(board[c].size(), 5u);
      for (int l = 0; l < 5; ++l) {
        EXPECT_GE(board[c][l], 1);
        EXPECT_LE(board[c][l], 5);
        // Comparing with the next column and the next line covers each neighbouring pair once; the
        // last column and line have no such neighbour.
        if (c < 4) {
          EXPECT_NE(board[c][l], board[c + 1][l]) << c << "," << l;
        }
        if (l < 4) {
          EXPECT_NE(board[c][l], board[c][l + 1]) << c << "," << l;
        }
      }
    }
    EXPECT_EQ(Hand().size(), 5u);
    const Json stored = StoredDocument();
    EXPECT_EQ(stored["HaveGame"], 1);
    EXPECT_EQ(stored["MergeNumberList"], Json(board));
    EXPECT_EQ(stored["CardNumberList"], Json(Hand()));
    EXPECT_FALSE(stored.contains("DiamondList"));
    Prefs().SaveData(Prefs::HaveGame, 0);  // the next Play deals again
    // Play clicks the button on the start page, so the round is left through the pause page first.
    Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause");
    Click("NewvUIsGamesPauses:Button_Home");
    ASSERT_TRUE(Idle());
  }
}

TEST_F(BoardAndCardsTest, TheFirstGameIsTheTutorialAndItsTwoGuidedDropsEndIt) {
  // Nothing has been saved yet, so the game starts with the tutorial.
  Play();
  ASSERT_TRUE(Game().isCourse);
  GameBoards::Board course;
  // Copied into the type that Board returns, so the two can be compared.
  for (const auto& column : NewGamesStaticsDatas::CourseNumbers) course.emplace_back(column.begin(), column.end());
  EXPECT_EQ(Board(), course);
  EXPECT_EQ(Hand(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_TRUE(PageShown("NewvUIsGamesCourses"));

  EXPECT_FALSE(Drop(0, 0));  // not the guided cell: the card goes back
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Hand().size(), 5u);
  EXPECT_EQ(FrontCardPlace(), NewCardController::FrontPosition);
  EXPECT_TRUE(PageShown("NewvUIsGamesCourses"));

  EXPECT_TRUE(Drop(1, 2));
  // Read before Idle: the step advances with the drop itself, not when the animation ends.
  EXPECT_EQ(Game().CourseStep, 2);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Board()[1][2], 2);
  EXPECT_TRUE(PageShown("NewvUIsGamesCourses"));
  // One guided drop is not enough to mark the tutorial as done; the flag turns 1 with the second,
  // even before the board has come to rest.
  EXPECT_EQ(Prefs().GetIntData(Prefs::GameCourse), 0);

  EXPECT_TRUE(Drop(2, 2));  // completes three 2s in line 2, columns 1 to 3
  EXPECT_EQ(Prefs().GetIntData(Prefs::GameCourse), 1);
  ASSERT_TRUE(Idle());
  // A lower bound, because merges that follow in the chain can add to the score.
  EXPECT_GE(Game().curScore, 60);
  EXPECT_FALSE(Game().isCourse);
  EXPECT_TRUE(PageShown("NewvsUIsGamesTipss"));

  // Keeps the data folder, so the finished tutorial has to be read from the save. HaveGame is then
  // cleared so that Play deals a new game rather than resuming the old one.
  Reboot();
  Prefs().SaveData(Prefs::HaveGame, 0);
  Play();
  EXPECT_FALSE(Game().isCourse);
  EXPECT_FALSE(PageShown("NewvUIsGamesCourses"));
}

TEST_F(BoardAndCardsTest, ResumingRestoresTheBoardTheHandInOrderAndTheDiamond) {
  const auto board = With(Quiet(), 2, 2, 9);
  Reboot(SavedGame(board, {1, -1, 2, -2},
                   {{"DiamondList", Json::array({{{"DiamondColumnIndex", 3}, {"DiamondLineIndex", 1}}})},
                    {"GameScore", 480}}));
  Play();
  EXPECT_EQ(Board(), board);
  EXPECT_EQ(Hand(), (std::vector<int>{1, -1, 2, -2}));
  // The diamond is given as column, then line.
  EXPECT_EQ(State()["diamond"], Json::array({3, 1}));
  EXPECT_EQ(State()["score"], 480);
  const auto& hand = Game().NewCardControllers;
  // The front card is shown at twice the size of the one waiting behind it.
  EXPECT_EQ(hand[0]->CtrlTransform()->LocalScale().x, 2.0f);
  EXPECT_EQ(hand[1]->CtrlTransform()->LocalScale().x, 1.0f);
  EXPECT_TRUE(Drop(0, 4));  // the big card is the draggable one
}

TEST_F(BoardAndCardsTest, ABadSavedBoardStartsANewGameInsteadOfAHalfBuiltOne) {
  // Two short columns where five of five are needed.
  Reboot(SavedGame({{1, 2, 3}, {4}}, {1, 1}));
  Play();
  const auto board = Board();
  ASSERT_EQ(board.size(), 5u);
  for (const auto& column : board) EXPECT_EQ(column.size(), 5u);
  EXPECT_EQ(Hand().size(), 5u);
  // The new deal has also replaced the bad board in the save.
  EXPECT_EQ(StoredDocument()["MergeNumberList"], Json(board));
}

TEST_F(BoardAndCardsTest, TheHighlightFollowsTheCardAndAReleaseOffTheBoardReturnsIt) {
  Reboot(SavedGame(Quiet(), {1, 1}));
  Play();
  const engine::Vec2 card = ScreenOf(Game().NewCardControllers.front()->CtrlObject());
  const engine::Vec2 first = ScreenOf(CellObject(0, 0));
  const engine::Vec2 second = ScreenOf(CellObject(1, 0));
  auto& cells = Game().NewvMergesItemControllerss;
  engine::EventSystem::PointerDown(5, card);
  // Moves in sixths of the way; the last step, 6 / 6, lands exactly on the cell. The same pointer
  // id 5 ties the press, the moves and the release into one drag.
  for (int i = 1; i <= 6; ++i) engine::EventSystem::PointerMove(5, engine::Vec2::Lerp(card, first, i / 6.0f));
  // Pointer events only wait in the queue until this call, so the highlight can be checked in the
  // middle of the drag without running a frame.
  engine::EventSystem::ProcessQueued();
  EXPECT_TRUE(cells[0][0]->HighLightOn());
  engine::EventSystem::PointerMove(5, second);
  engine::EventSystem::ProcessQueued();
  EXPECT_FALSE(cells[0][0]->HighLightOn());
  EXPECT_TRUE(cells[1][0]->HighLightOn());
  // Screen y grows upwards here, so subtracting moves the point down.
  const engine::Vec2 offBoard{second.x, second.y - 150};  // the tray below the board
  engine::EventSystem::PointerMove(5, engine::Vec2::Lerp(second, offBoard, 0.5f));
  engine::EventSystem::PointerMove(5, offBoard);
  engine::EventSystem::PointerUp(5, offBoard);
  engine::EventSystem::ProcessQueued();
  EXPECT_FALSE(cells[1][0]->HighLightOn());
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Hand().size(), 2u);
  EXPECT_EQ(FrontCardPlace(), NewCardController::FrontPosition);
  EXPECT_EQ(Board(), Quiet());
}

TEST_F(BoardAndCardsTest, ACellOfFiftyOrMoreTakesNoCard) {
  // 50 is the smallest value that refuses a card, so this tests the edge of the rule.
  Reboot(SavedGame(With(Quiet(), 2, 2, 50), {1, 1}, {{"GameMaxNumber", 50}}));
  Play();
  EXPECT_FALSE(Drop(2, 2));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Board()[2][2], 50);
  EXPECT_EQ(Hand().size(), 2u);
}

TEST_F(BoardAndCardsTest, DragsAreIgnoredWhileTheBoardResolves) {
  // A +1 on the 3 between two 4s merges; the board is busy until the chain ends.
  Reboot(SavedGame(Quiet(), {1, 1, 1}));
  Play();
  EXPECT_TRUE(Drop(1, 2));
  EXPECT_FALSE(Game().isDrag);
  // Refused because of the running chain and not because of the cell: the same drop succeeds below
  // once the board is at rest.
  EXPECT_FALSE(Drop(0, 0));
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(Game().isDrag);
  EXPECT_TRUE(Drop(0, 0));
}

}  // namespace
