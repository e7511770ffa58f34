// The store, purchases and gift codes end to end over the local SDK library, as in device mode.
#include "online/host/VeltoSdkPurchaseService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/ui/GameToast.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkToast.h"
#include "online/host/VeltoSdkWallet.h"
#include "sdklib/SdkControls.h"
#include "sdklib/VeltoSdkPlatformBridge.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

using ::testing::Contains;

// The services over the real local library, which answers on its own thread.
class StoreOverLocalSdk : public testing::StoreHostFixture {
 protected:
  // The controls are shared by the whole process, so they are reset before this test's own
  // settings go in. Zero latency removes the library's artificial delay, but answers still come
  // from another thread and have to be waited for.
  void RegisterPlatform() override {
    velto_local::SdkControls::Reset();
    velto_local::SdkControls::Update([](auto& o) {
      o.latencyMs = 0;
      o.redeemLatencyMs = 0;
    });
    velto_local::RegisterPlatformBridge();
  }
  // Wires the services together and brings the library to ready. The services and event handlers
  // are in place before Bootstrap, so its answers find their listeners. Game data is loaded only
  // once the bridge is ready.
  void StartSession() override {
    VeltoSdkGiftCodeService::AttachRunner(runner);
    VeltoSdkPurchaseService::Initialize();
    VeltoSdkGiftCodeService::Initialize();
    // Turns each grant into the coin toast that the test looks for after the purchase.
    VeltoSdkWallet::CurrencyGranted.Subscribe([](std::int64_t amount) { VeltoSdkToast::CurrencyGain(amount); });
    // Takes the host's part: the bridge becomes ready because this handler says so, and the wait
    // further down depends on it.
    VeltoSdkBridge::EventReceived.Subscribe([](const std::string& name, const std::string&) {
      if (name == "BootstrapReady") VeltoSdkBridge::SetReady(true);
    });
    VeltoSdkGiftCodeService::Completed.Subscribe([this](VeltoSdkGiftOutcome o) { outcomes.push_back(o); });

    std::ifstream file(engine::Engine::AssetsDir() / "StreamingAssets/config/vtsdk_direct_config.json");
    std::stringstream config;
    config << file.rdbuf();
    ASSERT_TRUE(VeltoSdkBridge::Initialize(config.str()));
    // The pump is attached before Bootstrap, since the ready event has to come through it during
    // the frames run below.
    VeltoSdkBridge::AttachEventPump();
    ASSERT_TRUE(VeltoSdkBridge::InstallBuiltinUi());
    VeltoSdkBridge::Bootstrap();
    ASSERT_TRUE(PumpUntil([] { return VeltoSdkBridge::IsReady(); }));
    LoadGameData();
    // As the game's first start leaves it: gift results are granted at once only after its seeding.
    NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::FirstLogin, 0);
  }
  // The controls outlive the fixture, so they are reset again after the base class has shut down;
  // otherwise the zero latencies would carry over into later tests.
  void TearDown() override {
    StoreHostFixture::TearDown();
    velto_local::SdkControls::Reset();
  }

  // Runs frames until `done`, giving the library's thread a moment between frames; false after 5 s.
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      // A frame is run before the condition is tested, so events already waiting are handled
      // first.
      engine::Engine::RunFrames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool Redeem(const std::string& code) {
    // The count is taken before Submit, so an outcome reported during the call itself is noticed
    // too. It is compared for growth because outcomes pile up over the test. A code refused by
    // Submit returns false at once, without the five-second wait.
    const std::size_t before = outcomes.size();
    return VeltoSdkGiftCodeService::Submit(code) && PumpUntil([&] { return outcomes.size() > before; });
  }

  std::vector<VeltoSdkGiftOutcome> outcomes;
};

TEST_F(StoreOverLocalSdk, CatalogPurchaseAndGiftCodes) {
  VeltoSdkStoreConfig::Initialize();
  VeltoSdkStoreConfig::EnsureFresh("ready");
  // The catalog is fetched in the background, so the revision and size are checked only once the
  // source says it came from the library.
  ASSERT_TRUE(PumpUntil([] { return VeltoSdkStoreConfig::Source() == "remote"; }));
  EXPECT_EQ(VeltoSdkStoreConfig::Revision(), 3);
  EXPECT_EQ(VeltoSdkStoreConfig::Current().size(), 6u);

  const std::int64_t start = Balance();
  std::optional<VeltoSdkStoreEntry> entry;
  ASSERT_TRUE(VeltoSdkStoreConfig::TryGetEntry("kestrix_numble_diamonds_300", entry));
  ASSERT_TRUE(VeltoSdkPurchaseService::BeginPurchase(&*entry));
  ASSERT_TRUE(PumpUntil([] { return !VeltoSdkPurchaseService::IsBusy(); }));
  // Waited for separately, since the end of the purchase and the grant need not fall in the same
  // frame.
  ASSERT_TRUE(PumpUntil([&] { return Balance() == start + 300; }));
  EXPECT_THAT(ToastTexts(), Contains("Payment successful"));
  EXPECT_THAT(ToastTexts(), Contains("coin +300"));

  // Clears the purchase toasts, so that a toast found later belongs to the step that follows.
  GameToast::HideAll();
  // The spaces around the code are part of the test: the code is accepted with them, and the plain
  // spelling below then counts as already used.
  ASSERT_TRUE(Redeem("  NUMBLE100 "));
  EXPECT_EQ(outcomes.back(), VeltoSdkGiftOutcome::Success);
  EXPECT_EQ(Balance(), start + 400);
  struct Case {
    const char* code;
    const char* toast;
  };
  // The first case depends on the successful redemption above. Toasts are hidden before each code,
  // so a message left by the previous case cannot satisfy the check.
  for (const Case c : {Case{"NUMBLE100", "You have already used this gift code"},
                       Case{"LAUNCH2020", "This gift code has expired"},
                       Case{"SUMMERFEST", "This gift code event has ended"},
                       Case{"NOSUCHCODE", "This gift code is not valid"}}) {
    SCOPED_TRACE(c.code);
    GameToast::HideAll();
    ASSERT_TRUE(Redeem(c.code));
    EXPECT_EQ(outcomes.back(), VeltoSdkGiftOutcome::Failure);
    EXPECT_THAT(ToastTexts(), Contains(c.toast));
  }
  // 300 from the purchase and 100 from the one accepted code: the four refused codes added
  // nothing.
  EXPECT_EQ(Balance(), start + 400);
}

}  // namespace
}  // namespace Brambly::Sdk
