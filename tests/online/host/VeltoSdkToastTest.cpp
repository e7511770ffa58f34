/*
 * Checks how SDK messages become game toasts, by calling the toast helpers and reading the entries
 * back from the overlay. It covers the merge key and window of each channel, the summing of
 * currency gains, and the scopes that suppress toasts. No frames run between the calls, so
 * repeated toasts fall inside their merge window.
 */
#include "online/host/VeltoSdkToast.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/ui/GameToast.h"
#include "tests/engine/core/EngineFixture.h"

namespace Brambly::Sdk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VeltoSdkToastTest : public engine::testing::EngineFixture {
 protected:
  // The pointers refer to entries owned by the overlay and are valid only while it keeps them.
  // Without an overlay the list is empty.
  static std::vector<const GameToast::Entry*> Entries() {
    std::vector<const GameToast::Entry*> entries;
    if (const GameToast* overlay = GameToast::Existing()) {
      for (const auto& e : overlay->Active()) entries.push_back(e.get());
      for (const auto& e : overlay->Pending()) entries.push_back(e.get());
    }
    return entries;
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const GameToast::Entry* e : Entries()) texts.push_back(e->text);
    return texts;
  }
};

// The second payment text replaces the first and keeps its place at the front, so three entries
// remain from four calls.
TEST_F(VeltoSdkToastTest, EachChannelMergesItsOwnToastsWithinAFifthOfASecond) {
  VeltoSdkToast::Payment("Unable to start payment");
  VeltoSdkToast::Payment("Payment canceled");
  VeltoSdkToast::Gift("Redeemed successfully");
  VeltoSdkToast::Account("Sign out failed. Please retry.");
  EXPECT_THAT(Texts(), ElementsAre("Payment canceled", "Redeemed successfully", "Sign out failed. Please retry."));
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->options.mergeKey, "sdk.payment");
  EXPECT_EQ(entries[1]->options.mergeKey, "sdk.gift");
  EXPECT_EQ(entries[2]->options.mergeKey, "sdk.account");
  for (const GameToast::Entry* e : entries) {
    EXPECT_FLOAT_EQ(e->options.mergeWindow, 0.2f);
    EXPECT_FLOAT_EQ(e->options.duration, GameToast::Defaults.duration);  // other options stay the defaults
  }
}

// Zero and negative gains show nothing. The gains of 300 and 20 share a merge key, so the amount
// becomes 320 and the text is rebuilt from the sum.
TEST_F(VeltoSdkToastTest, CurrencyGainsAddUpInOneToast) {
  VeltoSdkToast::CurrencyGain(0);
  VeltoSdkToast::CurrencyGain(-5);
  EXPECT_THAT(Texts(), IsEmpty());
  VeltoSdkToast::CurrencyGain(300);
  VeltoSdkToast::CurrencyGain(20);
  EXPECT_THAT(Texts(), ElementsAre("coin +320"));
  const auto entries = Entries();
  EXPECT_EQ(entries[0]->options.mergeKey, "currency.coin.gain");
  EXPECT_EQ(entries[0]->options.amount, 320);
  EXPECT_FLOAT_EQ(entries[0]->options.mergeWindow, GameToast::Defaults.mergeWindow);
}

// Leaving the inner scope must not end the outer one, so a plain on/off flag would let "outer"
// through. Suppressed toasts are dropped, not shown later.
TEST_F(VeltoSdkToastTest, SilentScopesNestAndSurviveErrors) {
  VeltoSdkToast::RunSilent([] {
    VeltoSdkToast::RunSilent([] { VeltoSdkToast::Payment("inner"); });
    VeltoSdkToast::Payment("outer");  // the outer scope is still running
    VeltoSdkToast::Gift("outer");
    VeltoSdkToast::CurrencyGain(5);
  });
  EXPECT_THAT(Texts(), IsEmpty());
  // The exception must reach the caller and still close the scope; otherwise later toasts would
  // stay suppressed.
  EXPECT_THROW(VeltoSdkToast::RunSilent([] { throw std::runtime_error("replay failed"); }), std::runtime_error);
  EXPECT_FALSE(VeltoSdkToast::IsSilent());
  VeltoSdkToast::Payment("Payment successful");
  // An empty text adds no toast.
  VeltoSdkToast::Gift("");
  EXPECT_THAT(Texts(), ElementsAre("Payment successful"));
}

}  // namespace
}  // namespace Brambly::Sdk
