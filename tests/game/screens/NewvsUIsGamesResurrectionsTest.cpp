/*
 * Drives the page that offers to continue a lost game for diamonds. The fixture starts a game and
 * then puts it into the lost state by hand; Offer() sets the revives left and the balance and
 * shows the page. From there the tests pay exactly the price, fall one diamond short and go
 * through the shop, or decline, and check both the live game and the stored prefs.
 */
#include "game/screens/NewvsUIsGamesResurrections.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/screens/NewvsUIsGamesResults.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using P = NewvsUIsGamesResurrections;
using Keys = NewGamesPlayersPrefsManagers;

// The revive offer over a lost game: the hand is used up and the game finished, as the game page leaves it.
class ReviveOfferTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    ASSERT_TRUE(StartGame());
    // The empty hand, the two flags and the stored HaveGame are what a paid revive has to turn
    // back; the price test checks each of them.
    Game().ClearCards();
    Game().isFinish = true;
    Game().isDrag = false;
    Prefs().SaveData(Keys::HaveGame, 0);
  }
  // Both values are set before Show, since the revives left decide which of the two buy buttons is
  // visible.
  void Offer(int revivesLeft, int balance) {
    Game().ReviveCount = revivesLeft;
    NewGamesDatas::GameToken = balance;
    Show<P>();
  }
};

// One step of the price: 150 with two revives left, 250 with one. The other button must stay
// hidden.
struct Price {
  int revivesLeft;
  const char* button;
  const char* otherButton;
  int price;
};

class RevivePriceTest : public ReviveOfferTest, public ::testing::WithParamInterface<Price> {};

TEST_P(RevivePriceTest, ExactlyThePriceRevivesAndLeavesNothing) {
  const Price& c = GetParam();
  Offer(c.revivesLeft, c.price);
  EXPECT_TRUE(Shown<P>(std::string("Static_Image_Bg/") + c.button));
  EXPECT_FALSE(Shown<P>(std::string("Static_Image_Bg/") + c.otherButton));
  EXPECT_TRUE(Game().isRevice);

  EXPECT_EQ(Click(std::string("NewvsUIsGamesResurrections:Static_Image_Bg/") + c.button), "");
  EXPECT_EQ(NewGamesDatas::GameToken, 0);
  EXPECT_EQ(Prefs().GetIntData(Keys::PlayerToken), 0);
  EXPECT_TRUE(Game().isUpdateToken) << "the balance counts down on screen";
  EXPECT_EQ(Game().ReviveCount, c.revivesLeft - 1);
  EXPECT_EQ(Prefs().GetIntData(Keys::PlayerRevive), c.revivesLeft - 1);
  EXPECT_EQ(Prefs().GetIntData(Keys::HaveGame), 1);
  EXPECT_FALSE(Game().isFinish);
  EXPECT_TRUE(Game().isDrag);
  EXPECT_EQ(Game().NewCardControllers.size(), 5u);
  Frames(30);
  EXPECT_FALSE(Open<P>());
}

// substr(7) drops "Button_", which leaves FirstBuyRes and SecondBuyRes as test names.
INSTANTIATE_TEST_SUITE_P(FirstAndSecond, RevivePriceTest,
                         ::testing::Values(Price{2, "Button_FirstBuyRes", "Button_SecondBuyRes", 150},
                                           Price{1, "Button_SecondBuyRes", "Button_FirstBuyRes", 250}),
                         [](const auto& info) { return std::string(info.param.button).substr(7); });

TEST_F(ReviveOfferTest, OneDiamondShortOpensTheShopAndKeepsTheOffer) {
  Offer(2, 149);
  EXPECT_EQ(Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes"), "");
  EXPECT_TRUE(Open<NewvsUIsGameShops>());
  // The offer stays open beneath the shop, so its button can be pressed again later without a new
  // Offer().
  EXPECT_TRUE(Open<P>());
  EXPECT_EQ(NewGamesDatas::GameToken, 149);
  EXPECT_EQ(Game().ReviveCount, 2);
  EXPECT_TRUE(Game().isFinish);

  NewGamesDatas::GameToken = 150;  // a purchase in the shop
  Pages().ClosePage<NewvsUIsGameShops>();
  Frames(30);
  EXPECT_EQ(Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes"), "");
  EXPECT_EQ(NewGamesDatas::GameToken, 0);
  EXPECT_EQ(Game().ReviveCount, 1);
}

// The decline button is in view from the start, greyed, and a press on it does nothing until two seconds
// of every show have passed.
TEST_F(ReviveOfferTest, DeclineIsShownGreyedAndAnswersAfterTwoSecondsOfEveryShow) {
  constexpr const char* Decline = "Static_Image_Bg/Button_Close";
  const auto answers = [] { return Child<P>(Decline)->GetComponent<engine::Button>()->IsInteractable(); };
  // The second round proves that the wait starts afresh with each show.
  for (int show = 0; show < 2; ++show) {
    Offer(2, 0);
    EXPECT_TRUE(Shown<P>(Decline));
    EXPECT_FALSE(answers());
    Frames(117);  // 118 frames: 1.97 s
    EXPECT_TRUE(Shown<P>(Decline));
    EXPECT_FALSE(answers());
    EXPECT_EQ(Click(std::string("NewvsUIsGamesResurrections:") + Decline), "");
    EXPECT_TRUE(Open<P>()) << "a press during the wait is ignored";
    // An accepted decline would have moved the state to Over.
    EXPECT_EQ(NewGamesStatesManagers::Instance().CurrentState(), NewGamesStatesEnums::Run);
    // With the 118 frames before, this makes 121, about 2.02 s at 60 frames per second and just
    // past the wait.
    Frames(3);
    EXPECT_TRUE(answers());
    Pages().ClosePage<P>();
    Frames(30);
  }
}

TEST_F(ReviveOfferTest, DeclineEndsTheGame) {
  Offer(2, 0);
  // Passes the two-second wait; an earlier press would be ignored.
  Seconds(2.1);
  EXPECT_EQ(Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close"), "");
  EXPECT_EQ(NewGamesStatesManagers::Instance().CurrentState(), NewGamesStatesEnums::Over);
  EXPECT_TRUE(Open<NewvsUIsGamesResults>());
  Frames(30);
  EXPECT_FALSE(Open<P>());
}

}  // namespace
