#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesDatas.h"
#include "game/screens/NewvUIsGamesPauses.h"
#include "game/screens/NewvsUIsGamesResurrections.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using GameBoards::Quiet;
using Prefs = NewGamesPlayersPrefsManagers;

constexpr const char* FirstRevive = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes";
constexpr const char* Again = "NewvsUIsGamesResults:Static_Image_Bg/Button_Continue";
constexpr const char* Home = "NewvsUIsGamesResults:Static_Image_Bg/Button_Home";
constexpr const char* Pause = "NewvsUIsGamesRuns:Anchors_Up/Button_Pause";

// A page that has begun to close takes no taps, though its disable fade is still on screen.
class ClosingPagesTest : public GameFixture {
 protected:
  // A saved game whose last card merges nothing: the board rests with an empty hand and the game is lost.
  void Lose(const Json& extra) {
    Reboot(SavedGame(Quiet(), {1}, extra));
    Play();
    ASSERT_TRUE(Drop(0, 0));
    ASSERT_TRUE(Idle());
  }
  // A second tap that may find its page already gone.
  static void TapAgain(const char* path) { engine::UiConsoleCommands::Click(path); }
};

// The second tap lands 1 to 12 frames after the first, within the offer's fade and just after it.
TEST_F(ClosingPagesTest, TwoTapsOnReviveChargeOnceAndUseOneRevive) {
  for (int gap = 1; gap <= 12; ++gap) {
    Lose({{"PlayerRevive", 2}, {"PlayerToken", 850}});
    ASSERT_TRUE(PageShown("NewvsUIsGamesResurrections"));
    Click(FirstRevive);
    Frames(gap);
    TapAgain(FirstRevive);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(NewGamesDatas::GameToken, 700) << gap << " frames apart";
    EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerToken), 700) << gap;
    EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerRevive), 1) << gap;
    EXPECT_EQ(Pages(), std::vector<std::string>{"NewvsUIsGamesRuns"}) << gap;
  }
}

// Too few diamonds for a second revive: the second tap would open the shop over the resumed game.
TEST_F(ClosingPagesTest, ASecondTapOnReviveOpensNoShopOverTheResumedGame) {
  Lose({{"PlayerRevive", 2}, {"PlayerToken", 200}});
  Click(FirstRevive);
  Frames(3);
  TapAgain(FirstRevive);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(NewGamesDatas::GameToken, 50);
  EXPECT_EQ(Pages(), std::vector<std::string>{"NewvsUIsGamesRuns"});
  EXPECT_TRUE(Game().isDrag);
}

// The page's own action checks its page too: a click that reaches it without the pointer does nothing.
TEST_F(ClosingPagesTest, AClosingPagesButtonActionDoesNothingWhenCalledDirectly) {
  Lose({{"PlayerRevive", 2}, {"PlayerToken", 850}});
  engine::Button* revive = Page<NewvsUIsGamesResurrections>()->revive2Btn.Get();
  ASSERT_NE(revive, nullptr);
  Click(FirstRevive);
  revive->OnClick().Invoke();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(NewGamesDatas::GameToken, 700);
  EXPECT_EQ(Game().ReviveCount, 1);
}

TEST_F(ClosingPagesTest, AgainThenHomeWithinTheResultsFadeStartsOneNewGame) {
  for (int gap : {1, 5, 9}) {
    Lose({{"PlayerRevive", 0}});
    ASSERT_TRUE(PageShown("NewvsUIsGamesResults"));
    Click(Again);
    Frames(gap);
    TapAgain(Home);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(State()["state"], "Run") << gap << " frames apart";
    EXPECT_EQ(Pages(), std::vector<std::string>{"NewvsUIsGamesRuns"}) << gap;
    EXPECT_EQ(Hand().size(), 5u) << gap;
  }
}

// Closed and shown again before its fade ended: the new showing's buttons work.
TEST_F(ClosingPagesTest, APageShownAgainDuringItsFadeTakesTapsAgain) {
  Reboot(SavedGame(Quiet(), {1, 1}));
  Play();
  Click(Pause);
  ASSERT_TRUE(Idle());
  Click("NewvUIsGamesPauses:Button_Continue");
  Frames(3);
  TapAgain("NewvUIsGamesPauses:Button_Home");
  EXPECT_EQ(State()["state"], "Run") << "a tap on the closing card went home";
  NewvsUIsManagers::Instance().ShowPage<NewvUIsGamesPauses>();
  Frames(1);
  Click("NewvUIsGamesPauses:Button_Home");
  EXPECT_EQ(State()["state"], "Start");
}

}  // namespace
