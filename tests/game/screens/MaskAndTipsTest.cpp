#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/screens/NewvUIsGamesLeveslUps.h"
#include "game/screens/NewvUIsGamesMasks.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/screens/NewvsUIsGamesTipss.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using Tips = NewvsUIsGamesTipss;

class MaskAndTipsTest : public ScreensFixture {
 protected:
  static constexpr const char* Hammer = "NewvsUIsGamesRuns:Anchors_Right/Button_Hammer";
  static constexpr const char* Rainbow = "NewvsUIsGamesRuns:Anchors_Right/Button_Rainbow";
  static bool Armed() { return Game().isHammer || Game().isRainbow; }
  // Whether the tool button still sits above the mask.
  static bool Lifted(const char* tool) {
    std::string error;
    return engine::UiConsoleCommands::Resolve(tool, error)->GetComponent<engine::Canvas>() != nullptr;
  }
};

TEST_F(MaskAndTipsTest, TipsShowTheLatestMessageAndCloseOnATap) {
  Pages().ShowPage<Tips>(std::string("Your number blocks are full\n\n\n\nTap to continue"));
  Frames(1);
  Pages().ShowPage<Tips>(std::string("Second"));
  Frames(20);
  EXPECT_EQ(Pages().GetPage<Tips>()->tipsText->GetText(), "Second");
  EXPECT_EQ(Click("NewvsUIsGamesTipss:Static_Image"), "");
  Frames(20);
  EXPECT_FALSE(Open<Tips>());
}

// A level up on screen when the tips open goes, and shows its full time once they are closed.
TEST_F(MaskAndTipsTest, SelfClosingPopUpsWaitWhileTheTipsAreOpen) {
  ASSERT_TRUE(StartGame());
  Pages().ShowPage<NewvUIsGamesLeveslUps>();
  Seconds(1);
  Pages().ShowPage<Tips>(std::string("Your number blocks are full\n\n\n\nTap to continue"));
  Frames(1);
  EXPECT_FALSE(Open<NewvUIsGamesLeveslUps>());
  Seconds(5);
  EXPECT_FALSE(Open<NewvUIsGamesLeveslUps>());
  EXPECT_EQ(Click("NewvsUIsGamesTipss:Static_Image"), "");
  Seconds(0.5);
  EXPECT_TRUE(Open<NewvUIsGamesLeveslUps>());
  Seconds(3);
  EXPECT_TRUE(Open<NewvUIsGamesLeveslUps>());
  Seconds(0.5);
  EXPECT_FALSE(Open<NewvUIsGamesLeveslUps>());
}

TEST_F(MaskAndTipsTest, DataOtherThanTextShowsAsText) {
  EXPECT_EQ(Tips::DataText(std::any(std::string("a\nb"))), "a\nb");
  EXPECT_EQ(Tips::DataText(std::any("literal")), "literal");
  EXPECT_EQ(Tips::DataText(std::any(42)), "42");
  EXPECT_EQ(Tips::DataText(std::any()), "");
  EXPECT_EQ(Tips::DataText(std::any(2.5)), "");
}

// The mask covers the game page and takes its touches; a pop-up over the mask still takes its own.
TEST_F(MaskAndTipsTest, TheMaskSitsBetweenTheGamePageAndThePopUps) {
  ASSERT_TRUE(StartGame());
  Pages().ShowPage<NewvUIsGamesMasks>();
  Frames(20);
  EXPECT_NE(Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause"), "") << "the game page is covered";
  Pages().ShowPage<Tips>(std::string("Over the mask"));
  Frames(20);
  EXPECT_EQ(Click("NewvsUIsGamesTipss:Static_Image"), "");
  Pages().ClosePage<NewvUIsGamesMasks>();
  Frames(20);
  EXPECT_EQ(Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause"), "");
}

// The bottom left corner of the screen is neither the board nor a tool button: a tap there lands on the mask.
TEST_F(MaskAndTipsTest, ATapOutsideTheBoardDisarmsTheToolAsItsSecondPressDoes) {
  ASSERT_TRUE(StartGame());
  NewGamesDatas::GameToken = 300;
  const std::pair<const char*, const char*> tools[] = {{Hammer, "Tap a tile — tap the hammer again to cancel"},
                                                        {Rainbow, "Tap a tile — tap the rainbow again to cancel"}};
  for (const auto& [tool, hint] : tools) {
    EXPECT_EQ(Click(tool), "") << tool;
    Frames(20);
    ASSERT_TRUE(Armed()) << tool;
    ASSERT_TRUE(Shown<NewvUIsGamesMasks>("Static_Image_Mask/Text_Hint"));
    EXPECT_EQ(Child<NewvUIsGamesMasks>("Static_Image_Mask/Text_Hint")->GetComponent<engine::Text>()->GetText(), hint);
    engine::EventSystem::Click({10, 10});
    Frames(20);
    EXPECT_FALSE(Armed()) << tool;
    EXPECT_TRUE(Game().isDrag) << tool;
    EXPECT_FALSE(Open<NewvUIsGamesMasks>()) << tool;
    EXPECT_FALSE(Lifted(tool)) << tool;
    EXPECT_EQ(NewGamesDatas::GameToken, 300) << tool;
  }
}

// The price matters for arming only: with the balance fallen meanwhile, the second press still disarms.
TEST_F(MaskAndTipsTest, TheSecondPressDisarmsAfterTheBalanceFellBelowThePrice) {
  ASSERT_TRUE(StartGame());
  NewGamesDatas::GameToken = 150;
  EXPECT_EQ(Click(Hammer), "");
  NewGamesDatas::GameToken = 40;
  EXPECT_EQ(Click(Hammer), "");
  Frames(20);
  EXPECT_FALSE(Armed());
  EXPECT_TRUE(Game().isDrag);
  EXPECT_FALSE(Open<NewvUIsGamesMasks>());
  EXPECT_FALSE(Open<NewvsUIsGameShops>());
}

}  // namespace
