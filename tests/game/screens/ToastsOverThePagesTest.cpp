#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/screens/NewvsUIsGamesGiftCodes.h"
#include "game/ui/GameToast.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using engine::GameObject;

struct PageCase {
  const char* name;
  std::string page;                      // the page class
  std::vector<std::string> keepClearOf;  // what toasts must not cover
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

class ToastsOverThePagesTest : public ScreensFixture, public ::testing::WithParamInterface<PageCase> {
 protected:
  // A rectangle on the screen, in pixels: the toasts have a canvas of their own.
  static engine::Rect OnScreen(GameObject& object) {
    engine::Canvas* canvas = engine::Canvas::Of(object);
    const auto corners = object.rectTransform()->WorldCorners();
    const engine::Vec2 min = canvas->WorldToScreen(corners[0]);
    const engine::Vec2 max = canvas->WorldToScreen(corners[2]);
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
  // Opens the page as a player finds it.
  static bool Open(const std::string& page) {
    if (page == "NewvsUIsGamesRuns") return StartGame();
    if (page == "NewvsUIsGameShops") {
      if (!LoadCatalog()) return false;
      Show<NewvsUIsGameShops>();
    } else {
      Show<NewvsUIsGamesGiftCodes>();
    }
    return true;
  }
  static bool Apart(const engine::Rect& a, const engine::Rect& b) {
    return a.XMax() <= b.XMin() || b.XMax() <= a.XMin() || a.YMax() <= b.YMin() || b.YMax() <= a.YMin();
  }
};

// A purchase's two toasts, as the online services show them, cover neither the playing area of the game
// page nor the shop's first row nor the gift page's ribbon and field.
TEST_P(ToastsOverThePagesTest, APurchasesToastsLeaveThePagesMainPartsInView) {
  const PageCase& c = GetParam();
  ASSERT_TRUE(Open(c.page));
  Frames(30);
  GameToast::Options options = GameToast::Defaults;
  options.immediate = true;
  GameToast::Show("coin +300", options);
  GameToast::Show("Payment successful", options);
  Frames(2);
  const auto& shown = GameToast::Instance().Active();
  ASSERT_EQ(shown.size(), 2u);
  GameObject* root = Pages().GetPage(c.page)->pageObject.Get();
  for (const std::string& part : c.keepClearOf) {
    GameObject* object = root->Find(part);
    ASSERT_NE(object, nullptr) << part;
    for (const auto& toast : shown) EXPECT_TRUE(Apart(OnScreen(*toast->box), OnScreen(*object))) << part;
  }
  for (const auto& toast : shown) EXPECT_LE(OnScreen(*toast->box).YMax(), 1104) << "on the screen";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ToastsOverThePagesTest,
    ::testing::Values(PageCase{"Game", "NewvsUIsGamesRuns",
                               {"Anchors_Center/Static_Image_Board", "Anchors_Center/Static_Image_Tray",
                                "Anchors_Up/Button_Pause"}},
                      PageCase{"Shop", "NewvsUIsGameShops", {"Static_Image_Bg/Scroll View/Grid/ShopRow_00"}},
                      PageCase{"GiftCode", "NewvsUIsGamesGiftCodes",
                               {"OpenAnim/Static_Image_Ribbon", "OpenAnim/RedeemCodePanel"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
