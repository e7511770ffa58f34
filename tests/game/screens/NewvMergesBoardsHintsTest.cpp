#include "game/screens/NewvMergesBoardsHints.h"

#include <SDL2/SDL.h>

#include <optional>
#include <string>

#include "game/core/NewGamesAutomations.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using Place = NewvMergesBoardsHints::Place;
constexpr int RestFrames = static_cast<int>(NewvMergesBoardsHints::RestSeconds * 60);

// No drop of +1 or -1 merges: neighbours differ by 3 or 9.
GameBoards::Board Apart() {
  GameBoards::Board board(5, std::vector<int>(5));
  for (int c = 0; c < 5; ++c) {
    for (int l = 0; l < 5; ++l) board[c][l] = 1 + 3 * ((c + l) % 4);
  }
  return board;
}

// Apart, with column 2 set to 7 5 4 5 7: a +1 on (2, 2) makes three 5s, and no other +1 merges; a -1 on
// either 5 joins the two 4s.
GameBoards::Board OneMerge() {
  GameBoards::Board board = Apart();
  board[2] = {7, 5, 4, 5, 7};
  return board;
}

class NewvMergesBoardsHintsTest : public GameFixture {
 protected:
  // A saved game on `board` with `hand`, played to rest, the hint installed.
  void PlayOn(const GameBoards::Board& board, const std::vector<int>& hand) {
    Reboot(SavedGame(board, hand));
    NewvMergesBoardsHints::Install();
    Play();
    ASSERT_TRUE(Game().isDrag);
  }
  static std::optional<Place> Hint() { return NewvMergesBoardsHints::Existing()->Shown(); }
  static void PushKey() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_LEFT;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  static void Home() {
    Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause");
    Click("NewvUIsGamesPauses:Button_Home");
  }
};

TEST_F(NewvMergesBoardsHintsTest, AfterEightSecondsOfRestThePulseMarksTheBotsLargestMerge) {
  struct Case {
    const char* name;
    GameBoards::Board board;
    std::vector<int> hand;
    std::optional<Place> expected;  // worked out by hand; nullopt: no hint
  };
  const Case cases[] = {
      {"one merging drop", OneMerge(), {1, 1}, Place{2, 2}},
      {"two merging drops: the bot's pick", OneMerge(), {-1}, Place{2, 1}},
      {"three merging drops: the 6s score most", GameBoards::Quiet(), {1}, Place{2, 2}},
      {"no drop merges", Apart(), {1, -1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayOn(c.board, c.hand);
    const auto bot = NewGamesAutomations::BestDrop();
    ASSERT_TRUE(bot);
    const bool merges = NewGamesAutomations::Merges(c.board, c.hand.front(), *bot);
    Frames(RestFrames - 10);
    EXPECT_EQ(Hint(), std::nullopt);
    Frames(20);
    EXPECT_EQ(Hint(), c.expected);
    // The bot's choice exactly when it merges; a board where no drop merges shows nothing.
    EXPECT_EQ(Hint(), merges ? bot : std::nullopt);
    EXPECT_EQ(Board(), c.board);  // the hint only shows
  }
}

TEST_F(NewvMergesBoardsHintsTest, AnyInputTakesItAwayAndTheWaitStartsOver) {
  PlayOn(OneMerge(), {1, 1});
  Frames(RestFrames + 5);
  ASSERT_EQ(Hint(), (Place{2, 2}));
  PushKey();
  Frames(1);
  EXPECT_EQ(Hint(), std::nullopt);
  EXPECT_LT(NewvMergesBoardsHints::Existing()->Rested(), 0.1f);
  Frames(RestFrames - 10);
  EXPECT_EQ(Hint(), std::nullopt);
  Frames(20);
  EXPECT_EQ(Hint(), (Place{2, 2}));
  // A drop moves the board: gone, and it comes back only after the next full rest, for the new board.
  ASSERT_TRUE(Drop(0, 0));
  Frames(1);
  EXPECT_EQ(Hint(), std::nullopt);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Hint(), std::nullopt);
}

TEST_F(NewvMergesBoardsHintsTest, NeverInTheTutorialWithAToolArmedOrUnderAPage) {
  NewvMergesBoardsHints::Install();
  Play();  // a new player's first game is the tutorial
  ASSERT_TRUE(Game().isCourse);
  Frames(2 * RestFrames);
  EXPECT_EQ(Hint(), std::nullopt);

  PlayOn(OneMerge(), {1, 1});
  Click("NewvsUIsGamesRuns:Anchors_Right/Button_Hammer");
  ASSERT_TRUE(Game().isHammer);
  Frames(2 * RestFrames);
  EXPECT_EQ(Hint(), std::nullopt);
  Click("NewvsUIsGamesRuns:Anchors_Right/Button_Hammer");  // disarmed: a full rest is needed again
  ASSERT_FALSE(Game().isHammer);
  Frames(RestFrames - 10);
  EXPECT_EQ(Hint(), std::nullopt);
  Frames(20);
  EXPECT_EQ(Hint(), (Place{2, 2}));
  // The pause page comes over it: gone.
  Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause");
  Frames(1);
  EXPECT_EQ(Hint(), std::nullopt);
  Frames(2 * RestFrames);
  EXPECT_EQ(Hint(), std::nullopt);
}

TEST_F(NewvMergesBoardsHintsTest, AWaitOrAHintOfARoundThatWasLeftDoesNothingInTheNext) {
  PlayOn(OneMerge(), {1, 1});
  Frames(RestFrames + 5);
  ASSERT_TRUE(Hint());
  Home();
  Frames(1);
  EXPECT_EQ(Hint(), std::nullopt);
  // Most of a wait in one showing of the round, the rest in the next: no hint before a whole rest.
  Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start");
  ASSERT_TRUE(Idle());
  Frames(RestFrames / 2);
  Home();
  Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start");
  ASSERT_TRUE(Idle());
  Frames(RestFrames / 2 + 30);
  EXPECT_EQ(Hint(), std::nullopt);
  Frames(RestFrames / 2);
  EXPECT_EQ(Hint(), (Place{2, 2}));
}

TEST_F(NewvMergesBoardsHintsTest, TheSwitchIsOnForAnOlderSaveAndItsOffIsKept) {
  PlayOn(OneMerge(), {1, 1});
  EXPECT_TRUE(NewvMergesBoardsHints::Enabled());
  EXPECT_FALSE(StoredDocument().contains(NewvMergesBoardsHints::HintOpen));  // a document without it loads as it was
  Frames(RestFrames + 5);
  ASSERT_TRUE(Hint());
  NewvMergesBoardsHints::SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Hint(), std::nullopt);
  Frames(2 * RestFrames);
  EXPECT_EQ(Hint(), std::nullopt);
  EXPECT_EQ(StoredDocument()[NewvMergesBoardsHints::HintOpen], 0);
  Reboot();
  NewvMergesBoardsHints::Install();
  EXPECT_FALSE(NewvMergesBoardsHints::Enabled());
  Play();
  Frames(2 * RestFrames);
  EXPECT_EQ(Hint(), std::nullopt);
  NewvMergesBoardsHints::SetEnabled(true);
  Frames(RestFrames + 5);
  EXPECT_EQ(Hint(), (Place{2, 2}));
}

}  // namespace
