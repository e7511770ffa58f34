// Gift codes through the whole game in device mode: the real bootstrap, account archive and local SDK library.
#include "online/host/VeltoSdkGiftCodeService.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/LogCapture.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"
#include "sdklib/SdkControls.h"
#include "tests/online/host/HostFlowFixture.h"

namespace Brambly::Sdk {
namespace {

using Archive = VeltoSdkAccountArchive;
using engine::LogLevel;

constexpr std::int64_t Numble100 = 100;  // diamonds the packaged code NUMBLE100 gives, once per account

class GiftCodeFlowTest : public testing::DeviceGameFixture {
 protected:
  void SetUp() override {
    DeviceGameFixture::SetUp();
    ASSERT_TRUE(StartGame());
  }
  static void SetRedeemLatency(int milliseconds) {
    velto_local::SdkControls::Update([milliseconds](velto_local::SdkControls::Overrides& o) {
      o.redeemLatencyMs = milliseconds;
    });
  }
  // Submits the code and waits until its result has been handled; false when it was not sent.
  static bool Redeem(const std::string& code) { return VeltoSdkGiftCodeService::Submit(code) && PumpUntilSettled(); }
  // Until the result has been handled, also one that comes after the wait timed out.
  static bool PumpUntilSettled() {
    return PumpUntil(
        [] { return !VeltoSdkGiftCodeService::IsAwaiting() && !VeltoSdkGiftCodeService::IsClaimLocked(); });
  }
  static Json ReceiptsOf(const Json& holder, const char* key) {
    const Json* receipts = VeltoSdkSaveData::GetObject(holder, key);
    return receipts ? *receipts : Json::object();
  }
  static Json EntryOf(const std::string& account) {
    const Json store = ArchiveStore();
    const auto found = store.find(Archive::HashAccount(account));
    return found == store.end() ? Json::object() : *found;
  }
};

TEST_F(GiftCodeFlowTest, AClaimIsRefusedBeforeItIsSentWhileNoReceiptCanBeStored) {
  Json damaged = Document();
  const Json healthy = damaged;
  damaged["PlayerToken"] = -5;
  ASSERT_TRUE(VeltoSdkSaveData::WriteRawJson(VeltoSdkSaveData::Serialize(damaged), true));

  EXPECT_FALSE(VeltoSdkGiftCodeService::Submit("NUMBLE100"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "gift submit rejected: failed to persist redeem receipt"));
  EXPECT_FALSE(VeltoSdkGiftCodeService::IsBusy());

  // The code was never used up: once the save is sound again it still redeems.
  ASSERT_TRUE(VeltoSdkSaveData::WriteRawJson(VeltoSdkSaveData::Serialize(healthy), true));
  const std::int64_t before = Balance();
  ASSERT_TRUE(Redeem("NUMBLE100"));
  EXPECT_EQ(Balance(), before + Numble100);
}

TEST_F(GiftCodeFlowTest, AResultThatArrivesAfterASwitchIsGrantedToTheRedeemerWhenItSignsInAgain) {
  ASSERT_TRUE(SignIn("player-a"));
  const std::int64_t balanceA = Balance();
  SetRedeemLatency(400);
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("NUMBLE100"));
  ASSERT_TRUE(SignIn("player-b"));
  const std::int64_t balanceB = Balance();
  ASSERT_TRUE(PumpUntilSettled());
  ASSERT_TRUE(log.Contains(LogLevel::Warning, "late gift result stored for original account"));

  EXPECT_EQ(Document()["SdkAccountId"], "player-b");
  EXPECT_EQ(ReceiptsOf(Document(), VeltoSdkWallet::KeyRedeemReceipts), Json::object()) << "nothing of A's in B's save";
  EXPECT_EQ(ReceiptsOf(EntryOf("player-a"), Archive::KeyReceipts).size(), 1u) << "filed with A's archive entry";
  EXPECT_EQ(Balance(), balanceB);

  SetRedeemLatency(0);
  ASSERT_TRUE(SignIn("player-a"));
  EXPECT_EQ(Balance(), balanceA + Numble100) << "A gets its gift when it is back";
  ASSERT_TRUE(SignIn("player-b"));
  EXPECT_EQ(Balance(), balanceB);
  EXPECT_TRUE(ReceiptsOf(EntryOf("player-b"), Archive::KeyReceipts).empty()) << "B never holds A's receipt";
  ASSERT_TRUE(SignIn("player-a"));
  EXPECT_EQ(Balance(), balanceA + Numble100) << "granted once";
  EXPECT_FALSE(log.Contains(LogLevel::Info, "pending receipt kept for another account"));
}

}  // namespace
}  // namespace Brambly::Sdk
