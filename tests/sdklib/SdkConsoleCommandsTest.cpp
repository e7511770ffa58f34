/*
 * Gives the console commands as lists of words and checks both the JSON reply and what the library
 * then does. The fixture's Start builds a bridge and a listener, BootstrapAndWait brings the
 * library to BootstrapReady, and host calls made after a command show its effect through return
 * values and events. Some settings are also read straight from SdkControls, which outlives a
 * bridge and is reset in TearDown, so a choice made here does not reach the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "sdklib/PurchasePanel.h"
#include "sdklib/SdkConsoleCommands.h"
#include "sdklib/SdkControls.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

using velto_local::SdkConsoleCommands;

class SdkConsoleCommandsTest : public SdkLibraryTest {
 protected:
  Json Run(std::vector<std::string> words) { return SdkConsoleCommands::Run(words); }
};

TEST_F(SdkConsoleCommandsTest, SettingsReachTheLibrary) {
  Start();
  BootstrapAndWait();
  EXPECT_EQ(Run({"purchase", "cancel"}), Json::parse(R"({"ok":true,"purchaseOutcome":"cancel"})"));
  // The call answers true although the purchase will be canceled: it only reports that the
  // purchase began, and the outcome arrives as an event.
  ASSERT_TRUE(Call("startConsumablePurchase", {"gems_small", "cp"}).AsBool());
  EXPECT_TRUE(listener->WaitFor("PurchaseCanceled"));

  EXPECT_EQ(Run({"signout", "fail"})["ok"], true);
  // The forced failure must leave the session alone, so the account is still signed in afterwards.
  EXPECT_FALSE(Call("signOut").AsBool());
  EXPECT_TRUE(Call("isSignedIn").AsBool());

  EXPECT_EQ(Run({"catalog-status", "timeout"})["catalogStatus"], "timeout");
  // The reply repeats the word, while the control holds it as the number 0.
  EXPECT_EQ(velto_local::SdkControls::Get().catalogStatus, 0);
  EXPECT_EQ(Run({"latency", "250"})["latencyMs"], 250);
  EXPECT_EQ(Run({"redeem-latency", "0"})["redeemLatencyMs"], 0);
  EXPECT_EQ(Run({"restart", "on"})["restartAllowed"], true);
  EXPECT_EQ(Run({"upload", "timeout"})["cloudUpload"], "timeout");
  EXPECT_EQ(velto_local::SdkControls::Get().cloudUpload, velto_local::CloudUploadMode::Timeout);
}

// The panel shows headless too: a purchase waits for its answer until the panel is switched off again.
TEST_F(SdkConsoleCommandsTest, ThePaymentPanelCanBeShownHeadless) {
  Start();
  BootstrapAndWait();
  EXPECT_EQ(Run({"payment-panel", "on"}), Json::parse(R"({"ok":true,"paymentPanel":true})"));
  EXPECT_NE(engine::GameObject::FindInScenes(velto_local::PurchasePanel::ObjectName), nullptr);
  ASSERT_TRUE(Call("startConsumablePurchase", {"gems_small", "cp"}).AsBool());
  ASSERT_TRUE(listener->WaitFor("PurchaseStarted"));
  // Draining the worker first gives the count of zero its meaning; without it the event might
  // merely not have arrived yet.
  Settle();
  const auto names = listener->Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "PurchaseVerified"), 0) << "waiting for the player's answer";
  EXPECT_EQ(Run({"payment-panel", "off"})["paymentPanel"], false);
  engine::Engine::RunFrames(2);
  EXPECT_EQ(engine::GameObject::FindInScenes(velto_local::PurchasePanel::ObjectName), nullptr);
}

TEST_F(SdkConsoleCommandsTest, AccountAndStateSteerTheRunningLibrary) {
  // Without a library, state still succeeds and reports that, whereas account is refused.
  EXPECT_EQ(Run({"state"}), Json::parse(R"({"ok":true,"initialized":false})"));
  EXPECT_EQ(Run({"account", "carol"})["ok"], false) << "no library running";
  Start();
  BootstrapAndWait();

  const Json switched = Run({"account", "carol"});
  EXPECT_EQ(switched, Json::parse(R"({"ok":true,"account":"carol","switched":true})"));
  // The first BootstrapReady came from BootstrapAndWait, so the switch is complete only at the
  // second.
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
  ASSERT_TRUE(Call("startConsumablePurchase", {"gems_small", "cp"}).AsBool());
  ASSERT_TRUE(listener->WaitFor("PurchaseVerified"));
  Settle();

  const Json state = Run({"state"});
  EXPECT_EQ(state["account"], "carol");
  EXPECT_EQ(state["signedIn"], true);
  // Nothing in the test finishes the verified purchase, so it still counts as open.
  EXPECT_EQ(state["openOrders"], 1);
  EXPECT_EQ(state["cloudRevision"], 0);
  EXPECT_EQ(state["catalogRevision"], 3);
}

TEST_F(SdkConsoleCommandsTest, BadArgumentsAreAnsweredWithAnError) {
  Start();
  // The rows cover no words at all, an unknown command, missing or surplus words, unknown choices,
  // a negative number and a number with trailing letters.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"fly"}, {"purchase"}, {"purchase", "maybe"}, {"latency", "-1"},
        {"latency", "12ms"}, {"redeem-latency"}, {"catalog-status", "99"}, {"signout", "later"},
        {"upload", "slow"}, {"restart", "yes"}, {"account", "has space"}, {"account"}, {"state", "x"},
        {"payment-panel"}, {"payment-panel", "maybe"}}) {
    const Json reply = Run(words);
    EXPECT_EQ(reply["ok"], false) << reply.dump();
    EXPECT_TRUE(reply["error"].is_string());
  }
  EXPECT_FALSE(velto_local::SdkControls::Get().purchaseOutcome.has_value()) << "nothing half-applied";
}

}  // namespace
}  // namespace sdktest
