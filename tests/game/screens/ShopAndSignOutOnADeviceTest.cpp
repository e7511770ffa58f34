/*
 * Covers two actions that depend on the host's services, buying diamonds in the shop and signing
 * out, on the device fixture. Both start with a press that sets a service busy, and while it is
 * busy the buttons concerned must refuse input. The purchase is followed to its end, through
 * credit, toast, flying diamonds and counter; the sign-out is checked right after the press.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/NewGamesDatas.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/screens/NewvsUIsGamesSettings.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkTexts.h"
#include "sdklib/SdkControls.h"
#include "tests/game/screens/DevicePagesFixture.h"

namespace {

using Brambly::Sdk::VeltoSdkPurchaseService;
using ::testing::Contains;

class OnADeviceTest : public DevicePagesFixture {
 protected:
  static NewvsUIsGameShops* Shop() { return NewvsUIsManagers::Instance().GetPage<NewvsUIsGameShops>(); }
  // One entry per shop row, true when its buy button accepts input. A missing row or button counts
  // as closed. The shop page must already exist, since Shop() is not checked for null.
  static std::vector<bool> BuyButtons() {
    std::vector<bool> open;
    for (const auto& row : Shop()->rows) {
      engine::GameObject* button = row ? row->Find("Button_Buy") : nullptr;
      open.push_back(button && button->GetComponent<engine::Button>()->Interactable());
    }
    return open;
  }
  static bool AllBuyButtons(bool open) {
    const auto buttons = BuyButtons();
    // An empty list gives false for either question; all_of alone would be true for a shop without
    // rows.
    return !buttons.empty() && std::all_of(buttons.begin(), buttons.end(), [open](bool b) { return b == open; });
  }
  // Diamonds in flight are counted as children of the balance icon's object, so zero means none is
  // left there.
  static int FlyingDiamonds() { return Shop()->tokenPos->ChildCount(); }
};

// A purchase from a row: the buttons wait while it runs, four diamonds fly from the row to the balance, and
// the counter shows the new balance once they have arrived.
TEST_F(OnADeviceTest, ABuyFromTheShopLocksTheButtonsAndFliesTheDiamonds) {
  SetLatencies(300, 0);
  ASSERT_TRUE(StartGame());
  ASSERT_EQ(Click("NewvsUIsGamesStarts:Anchors_Down/Button_Shop"), "");
  ASSERT_TRUE(PumpUntil([] { return AllBuyButtons(true); }, 3)) << "open within the periodic refresh";
  const int before = NewGamesDatas::GameToken;

  ASSERT_EQ(Click("NewvsUIsGameShops:Static_Image_Bg/Scroll View/Grid/ShopRow_00/Button_Buy"), "");
  EXPECT_TRUE(VeltoSdkPurchaseService::IsBusy());
  EXPECT_TRUE(AllBuyButtons(false));
  ASSERT_TRUE(PumpUntil([] { return FlyingDiamonds() > 0; }));
  // The balance is credited while the diamonds are still in the air; the text on the page is
  // compared only after they have landed.
  EXPECT_EQ(NewGamesDatas::GameToken, before + 300);
  EXPECT_LE(FlyingDiamonds(), NewvsUIsGameShops::FlightDiamonds);
  EXPECT_THAT(Toasts(), Contains(std::string(Brambly::Sdk::VeltoSdkTexts::PaymentSuccess)));
  ASSERT_TRUE(PumpUntil([] { return !VeltoSdkPurchaseService::IsBusy(); }));
  // A second and a half for the flight to finish after the purchase itself is no longer busy.
  Frames(90);
  EXPECT_EQ(FlyingDiamonds(), 0) << "every diamond went back to its pool";
  EXPECT_EQ(Shop()->tokenText->GetText(), std::to_string(before + 300));
  EXPECT_TRUE(AllBuyButtons(true));
}

// The sign-out keeps its button off while the logout runs; a second press asks for nothing more.
TEST_F(OnADeviceTest, SignOutRunsOnce) {
  velto_local::SdkControls::Update([](velto_local::SdkControls::Overrides& o) { o.restartAllowed = true; });
  ASSERT_TRUE(StartGame());
  ASSERT_EQ(Click("NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings"), "");
  NewvsUIsGamesSettings* settings = NewvsUIsManagers::Instance().GetPage<NewvsUIsGamesSettings>();
  ASSERT_TRUE(settings && settings->logoutBtn);
  engine::Button* logout = settings->logoutBtn.Get();
  // Cleared just before the presses, so that only lines they cause are counted.
  log.Clear();
  // Both presses go straight to the click event with no frame between them, bypassing the pointer
  // system, so the second arrives while the first logout is still running.
  logout->OnClick().Invoke();
  logout->OnClick().Invoke();
  EXPECT_TRUE(Brambly::Sdk::VeltoSdkLogoutService::IsBusy());
  int requests = 0;
  // Each log line containing the text adds one, so a second request would make the sum 2.
  for (const auto& [level, line] : log.Lines()) requests += line.find("logout requested") != std::string::npos;
  EXPECT_EQ(requests, 1);
  ASSERT_TRUE(settings->logoutBtn);
  EXPECT_FALSE(settings->logoutBtn->Interactable());
}

}  // namespace
