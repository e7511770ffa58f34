#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/screens/NewvUIsGamesMasks.h"
#include "game/screens/NewvsUIsGamesTipss.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using Tips = NewvsUIsGamesTipss;

class MaskAndTipsTest : public ScreensFixture {};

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

}  // namespace
