#include "game/screens/NewvUIsKeysNavigations.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiConsoleCommands.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using Place = NewvMergesBoardsCursors::Place;

// One key press as SDL delivers it: through the platform's event queue at the next frame.
void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  engine::Engine::RunFrame();
}

class NewvUIsKeysNavigationsTest : public GameFixture {
 protected:
  void PlayOn(const GameBoards::Board& board, const std::vector<int>& hand, const Json& extra = Json::object()) {
    Reboot(SavedGame(board, hand, extra));
    Install();
    Play();
    ASSERT_TRUE(Game().isDrag);
  }
  void Install() {
    NewvUIsKeysNavigations::Install({[this] {
                                       ++backs;
                                       return std::string("back");
                                     },
                                     nullptr});
  }
  static NewvUIsKeysNavigations& Navigation() { return *NewvUIsKeysNavigations::Existing(); }
  static std::string FocusName() {
    engine::GameObject* focused = Navigation().Focused();
    return focused ? focused->Name() : "";
  }
  // What a finished move leaves: the board, the hand, the score and the sounds it played.
  struct Outcome {
    Json board, hand, score;
    std::vector<std::string> sounds;
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };
  static Outcome Settled() {
    EXPECT_TRUE(Idle());
    const Json state = State();
    return {state["board"], state["hand"], state["score"], engine::Audio::Silent()->Played()};
  }

  int backs = 0;
};

TEST_F(NewvUIsKeysNavigationsTest, TheCursorShowsOnTheFirstPressMovesByCellsAndStaysOnTheBoard) {
  PlayOn(GameBoards::Quiet(), {1, 1});
  EXPECT_EQ(Navigation().Cursor(), std::nullopt);
  Key(SDLK_SPACE);  // unseen, it drops nothing: the press shows it
  EXPECT_EQ(Navigation().Cursor(), (Place{2, 2}));
  EXPECT_EQ(Hand().size(), 2u);
  Key(SDLK_LEFT);
  EXPECT_EQ(Navigation().Cursor(), (Place{1, 2}));
  // A mouse press hides it; the next key shows it where it was.
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = press.button.y = 2;
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  press.type = SDL_MOUSEBUTTONUP;
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  Frames(1);
  EXPECT_EQ(Navigation().Cursor(), std::nullopt);
  Key(SDLK_RIGHT);
  EXPECT_EQ(Navigation().Cursor(), (Place{1, 2}));
  Key(SDLK_RIGHT);
  for (const SDL_Keycode key : {SDLK_LEFT, SDLK_a, SDLK_a}) Key(key);
  EXPECT_EQ(Navigation().Cursor(), (Place{0, 2}));  // the edge holds it
  for (const SDL_Keycode key : {SDLK_UP, SDLK_w, SDLK_w, SDLK_RIGHT, SDLK_d, SDLK_s}) Key(key);
  EXPECT_EQ(Navigation().Cursor(), (Place{2, 3}));  // lines count up from the bottom
  EXPECT_EQ(Board(), GameBoards::Quiet());           // moving drops nothing
}

TEST_F(NewvUIsKeysNavigationsTest, SpaceOrEnterDropsTheFrontCardThroughTheSamePathAsADrag) {
  for (const SDL_Keycode drop : {SDLK_SPACE, SDLK_RETURN}) {
    SCOPED_TRACE(drop);
    PlayOn(GameBoards::Quiet(), {1, 1});
    engine::Audio::Silent()->ClearRecords();
    ASSERT_TRUE(Drop(2, 2));
    const Outcome dragged = Settled();

    PlayOn(GameBoards::Quiet(), {1, 1});
    engine::Audio::Silent()->ClearRecords();
    Key(SDLK_UP);  // shows the cursor on the centre cell
    Key(drop);
    const Outcome keyed = Settled();
    EXPECT_EQ(keyed, dragged);
    EXPECT_NE(keyed.board, Json(GameBoards::Quiet()));  // the 6s merged
  }
}

TEST_F(NewvUIsKeysNavigationsTest, ToolKeysArmAndTheCursorUsesTheArmedToolOnItsCell) {
  PlayOn(GameBoards::Quiet(), {1, 1});
  Key(SDLK_r);  // the rainbow with 200 diamonds
  ASSERT_TRUE(Game().isRainbow);
  Key(SDLK_h);  // the hammer's button is under the mask now: nothing
  EXPECT_FALSE(Game().isHammer);
  Key(SDLK_r);  // a second press disarms, as a second tap does
  EXPECT_FALSE(Game().isRainbow);
  Frames(30);  // the mask fades out
  EXPECT_EQ(Prefs().GetBalance(), 200);

  Key(SDLK_h);
  ASSERT_TRUE(Game().isHammer);
  Key(SDLK_DOWN);  // shows the cursor at (2, 2)
  Key(SDLK_DOWN);
  Key(SDLK_SPACE);  // hammers (2, 1)
  EXPECT_FALSE(Game().isHammer);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Prefs().GetBalance(), 100);
  EXPECT_EQ(Hand().size(), 2u);  // no card was dropped
  EXPECT_NE(Board(), GameBoards::Quiet());

  Key(SDLK_f);  // fill: the hand goes to five
  EXPECT_EQ(Hand().size(), 5u);
}

TEST_F(NewvUIsKeysNavigationsTest, TabWalksThePagesButtonsAndComesBackToTheCursor) {
  PlayOn(GameBoards::Quiet(), {1, 1});
  std::vector<std::string> walk;
  for (int i = 0; i < 7; ++i) {
    Key(SDLK_TAB);
    walk.push_back(FocusName());
  }
  // The board's cells are the cursor's; after the last button the cursor has the keys again.
  const std::vector<std::string> buttons{"Button_Pause", "Button_Buy", "Button_Hammer", "Button_Rainbow",
                                         "Button_FillUp"};
  ASSERT_GE(walk.size(), buttons.size() + 1);
  EXPECT_EQ(std::vector<std::string>(walk.begin(), walk.begin() + 5), buttons);
  EXPECT_EQ(walk[5], "");
  Key(SDLK_TAB, KMOD_LSHIFT);  // from the first button back to the cursor
  EXPECT_EQ(FocusName(), "");
  Key(SDLK_TAB, KMOD_LSHIFT);
  Key(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(FocusName(), "Button_Rainbow");
  Key(SDLK_RETURN);  // presses the focused button, not the cursor's cell
  EXPECT_TRUE(Game().isRainbow);
  EXPECT_EQ(Hand().size(), 2u);
}

TEST_F(NewvUIsKeysNavigationsTest, OnAnyPageTheFocusMovesBetweenItsButtonsAndEnterPressesIt) {
  Install();
  ASSERT_TRUE(PageShown("NewvsUIsGamesStarts"));
  Key(SDLK_RETURN);  // the first press only shows the focus
  const std::string first = FocusName();
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(PageShown("NewvsUIsGamesStarts"));
  for (int i = 0; i < 8 && FocusName() != "Button_Settings"; ++i) Key(SDLK_DOWN);
  ASSERT_EQ(FocusName(), "Button_Settings");
  Key(SDLK_RETURN);
  Frames(30);
  EXPECT_TRUE(PageShown("NewvsUIsGamesSettings"));
  EXPECT_EQ(FocusName(), "");  // the new page's showing starts without the old focus
}

TEST_F(NewvUIsKeysNavigationsTest, AKeyForARoundThatHasGoneDoesNothing) {
  PlayOn(GameBoards::Quiet(), {1, 1});
  Key(SDLK_UP);
  ASSERT_TRUE(Navigation().Cursor());
  Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause");
  Key(SDLK_SPACE);  // the pause page faces the player: no drop behind it
  EXPECT_EQ(Hand().size(), 2u);
  Click("NewvUIsGamesPauses:Button_Home");
  Key(SDLK_SPACE);
  Key(SDLK_h);
  EXPECT_EQ(Navigation().Cursor(), std::nullopt);
  EXPECT_FALSE(Game().isHammer);
  Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start");
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Board(), GameBoards::Quiet());
  EXPECT_EQ(Hand().size(), 2u);
  // A new showing of the round: the cursor starts over, hidden, on the centre.
  EXPECT_EQ(Navigation().Cursor(), std::nullopt);
  Key(SDLK_LEFT);
  EXPECT_EQ(Navigation().Cursor(), (Place{2, 2}));
}

}  // namespace
