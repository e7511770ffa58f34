/*
 * Exercises the shop page while its product catalog, the SDK's readiness and the player's balance
 * change under it. Tests load a catalog, show the page and read the built rows back by path. The
 * catalog may arrive before the page is shown, while it is open or between two shows, and the rows
 * have to follow in each case. A second, parameterized fixture opens the shop from the start page
 * and from a running round, to check that one balance counter at a time is visible and that it
 * keeps up with the balance.
 */
#include "game/screens/NewvsUIsGameShops.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/NewvsUIsGamesStarts.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using P = NewvsUIsGameShops;
using engine::GameObject;

// Three products: the second one switched off, the third one with an icon the registry cannot resolve.
constexpr const char* MixedCatalog = R"({"revision": 3, "iap": [
  {"productId": "p_300", "priceUsd": "0.99", "icon": "Sprites/Shop/Diamonds_5", "rewards": {"1": 300}},
  {"productId": "p_650", "priceUsd": "1.99", "enabled": false, "rewards": {"1": 650}},
  {"productId": "p_1800", "priceUsd": "4.990", "icon": "no-such-icon", "rewards": {"1": 1800}}]})";

class ShopPageTest : public ScreensFixture {
 protected:
  // A row whose object no longer exists is listed as "<gone>", so a stale entry fails the
  // comparison by name instead of crashing the test.
  static std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (const auto& row : Pages().GetPage<P>()->rows) names.push_back(row ? row->Name() : "<gone>");
    return names;
  }
  static std::string TextAt(const std::string& path) {
    GameObject* object = Child<P>(path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
  }
  static std::string IconAt(const std::string& row) {
    GameObject* object = Child<P>("Static_Image_Bg/Scroll View/Grid/" + row + "/Image_Item");
    auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
    return image && image->GetSprite() ? image->GetSprite()->Name() : "<none>";
  }
  static engine::Button* BuyButton(const std::string& row) {
    GameObject* object = Child<P>("Static_Image_Bg/Scroll View/Grid/" + row + "/Button_Buy");
    return object ? object->GetComponent<engine::Button>() : nullptr;
  }
};

TEST_F(ShopPageTest, RowsFollowTheCatalogWithTheirCatalogIndex) {
  ASSERT_TRUE(LoadCatalog(MixedCatalog));
  Show<P>();
  // The switched-off product at index 1 gets no row, and the third product still keeps its index
  // 2, so the names jump from 00 to 02.
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"ShopRow_00", "ShopRow_02"}));
  const std::string grid = "Static_Image_Bg/Scroll View/Grid/";
  EXPECT_EQ(TextAt(grid + "ShopRow_00/Text_Diamond_Num"), "300");
  EXPECT_EQ(TextAt(grid + "ShopRow_00/Button_Buy/Button_Image/Text_MoneyNum"), "$0.99");
  EXPECT_EQ(TextAt(grid + "ShopRow_02/Button_Buy/Button_Image/Text_MoneyNum"), "$4.990") << "the price as written";
  EXPECT_EQ(IconAt("ShopRow_00"), "Diamonds_5");
  EXPECT_EQ(IconAt("ShopRow_02"), "Diamonds_3") << "the row template's own icon";
  EXPECT_FALSE(Shown<P>(grid + "ShopItem1"));
  // Stacked below each other, inside a container that fits them.
  const auto* first = Child<P>(grid + "ShopRow_00")->rectTransform();
  const auto* second = Child<P>(grid + "ShopRow_02")->rectTransform();
  // The lower row's y plus its height may reach the upper row's y, with one unit of tolerance.
  // With rows 100 high at 0 and -100 the sum is 0, which is below 1; a row at -50 would give 50
  // and fail as an overlap.
  EXPECT_LT(second->AnchoredPosition().y + second->SizeDelta().y, first->AnchoredPosition().y + 1);
  EXPECT_GE(Child<P>("Static_Image_Bg/Scroll View/Grid")->rectTransform()->SizeDelta().y,
            2 * first->SizeDelta().y);
}

TEST_F(ShopPageTest, AnEmptyCatalogShowsNoRowsUntilOneArrivesWhileOpen) {
  Show<P>();
  EXPECT_TRUE(RowNames().empty());
  ASSERT_TRUE(LoadCatalog());  // the packaged catalog arrives
  // No second Show comes between, so the open page has to build these rows itself when the catalog
  // loads.
  EXPECT_EQ(RowNames().size(), 6u);
  EXPECT_EQ(RowNames().front(), "ShopRow_00");
  EXPECT_EQ(RowNames().back(), "ShopRow_05");
}

TEST_F(ShopPageTest, ACatalogChangeWhileClosedIsPickedUpByTheNextShow) {
  Show<P>();
  Pages().ClosePage<P>();
  Frames(30);
  ASSERT_TRUE(LoadCatalog(MixedCatalog));
  // A closed page builds nothing when the catalog changes; its two rows appear with the next Show.
  EXPECT_TRUE(RowNames().empty());
  Show<P>();
  EXPECT_EQ(RowNames().size(), 2u);
}

// Tests run as on a device whose SDK is not up: nothing can be bought.
TEST_F(ShopPageTest, BuyButtonsFollowReadinessWithinHalfASecond) {
  ASSERT_TRUE(LoadCatalog(MixedCatalog));
  Show<P>();
  ASSERT_NE(BuyButton("ShopRow_00"), nullptr);
  EXPECT_FALSE(BuyButton("ShopRow_00")->Interactable());
  // Switched on by hand, so the button can only be off again if the page itself checks readiness
  // while it is open.
  BuyButton("ShopRow_00")->SetInteractable(true);
  Seconds(0.5);
  EXPECT_FALSE(BuyButton("ShopRow_00")->Interactable());
}

TEST_F(ShopPageTest, TheCounterShowsTheBalanceAndAGrantWithoutAPressedRowFliesNothing) {
  ASSERT_TRUE(LoadCatalog(MixedCatalog));
  NewGamesDatas::GameToken = 120;
  Show<P>();
  EXPECT_EQ(TextAt("Anchors_UpRight/Diamond/Text_Num"), "120");
  // The balance is written before the event is raised, because the counter has to read 420 as soon
  // as Invoke returns, with no frame in between.
  NewGamesDatas::GameToken = 420;
  Brambly::Sdk::VeltoSdkWallet::WalletChanged.Invoke();
  EXPECT_EQ(TextAt("Anchors_UpRight/Diamond/Text_Num"), "420");
  Brambly::Sdk::VeltoSdkWallet::CurrencyGranted.Invoke(300);
  Frames(1);
  // Flying diamonds would be children of TokenPos; no buy button was pressed, so the grant has no
  // row to start them from.
  EXPECT_EQ(Child<P>("Anchors_UpRight/TokenPos")->ChildCount(), 0);
}

// The pages with a balance counter and the "+" beside it that opens the shop over them.
class ShopOverAPageTest : public ShopPageTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The balance counters drawn now, at any opacity.
  static std::vector<engine::Graphic*> VisibleBalances() {
    std::vector<engine::Graphic*> counters;
    for (const engine::OrderedGraphic& drawn : engine::CanvasOrder::Collect()) {
      const GameObject& object = drawn.graphic->gameObject();
      const GameObject* counter = object.Parent();
      // Matching on the text's name and its parent's name finds the counter on whichever page
      // draws it, and skips a Text_Num that belongs to something else.
      if (object.Name() != "Text_Num" || !counter || counter->Name() != "Diamond") continue;
      // The group's alpha and the graphic's own are multiplied, so a counter faded out by either
      // one does not count as visible.
      if (drawn.groupAlpha * drawn.graphic->GetColor().a > 0.01f) counters.push_back(drawn.graphic);
    }
    return counters;
  }
  // Wrapped in a vector to compare directly with VisibleBalances(): equality then means exactly
  // one visible counter, and that one the shop's.
  static std::vector<engine::Graphic*> ShopBalance() { return {Pages().GetPage<P>()->tokenText.Get()}; }
};

// Only the shop's balance is on screen while it is open, and it follows a counter running behind it.
TEST_P(ShopOverAPageTest, OnlyTheShopsBalanceShowsAndItFollowsTheCounterBehindIt) {
  const std::string beneath = GetParam();
  if (beneath == "NewvsUIsGamesStarts") {
    Show<NewvsUIsGamesStarts>();
  } else {
    ASSERT_TRUE(StartGame());
  }
  Frames(30);
  EXPECT_EQ(VisibleBalances().size(), 1u);

  ASSERT_EQ(Click(beneath + ":Anchors_UpRight/Diamond/Button_Buy"), "");
  Frames(30);
  ASSERT_TRUE(Open<P>());
  EXPECT_EQ(VisibleBalances(), ShopBalance());

  // A board diamond lands behind the shop: the counter runs up, the shop's balance with it.
  const int old = NewGamesDatas::GameToken;
  // The balance already holds the new total while SetCurToken is given the old one, which leaves
  // the counter 40 to run. After 10 frames the text must lie strictly between the two values, and
  // after 90 more it must have arrived.
  NewGamesDatas::GameToken = old + 40;
  Game().SetCurToken(old);
  Frames(10);
  const int shown = std::stoi(TextAt("Anchors_UpRight/Diamond/Text_Num"));
  EXPECT_GT(shown, old);
  EXPECT_LT(shown, old + 40);
  Frames(90);
  EXPECT_EQ(TextAt("Anchors_UpRight/Diamond/Text_Num"), std::to_string(old + 40));

  Pages().ClosePage<P>();
  Frames(30);
  EXPECT_FALSE(Open<P>());
  EXPECT_EQ(VisibleBalances().size(), 1u);
  // One counter is visible again, and it has to be the one of the page beneath.
  EXPECT_NE(VisibleBalances(), ShopBalance());
}

// The page's name serves as the parameter, as the start of the click path and as the test's
// suffix, so it has to consist of characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Pages, ShopOverAPageTest, ::testing::Values("NewvsUIsGamesStarts", "NewvsUIsGamesRuns"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ShopPageTest, CloseButtonClosesTheShop) {
  Show<P>();
  EXPECT_EQ(Click("NewvsUIsGameShops:Static_Image_Bg/Button_Close"), "");
  Frames(30);
  EXPECT_FALSE(Open<P>());
}

}  // namespace
