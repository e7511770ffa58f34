/*
 * Drives the VeltoSdkClient binding against the real library behind it, from configuration to
 * purchase and store catalog. Calls start on the test's thread, the library does its work on its
 * own worker, and the answers come back as events while the test runs engine frames. The fixture
 * records those events by name with their parsed payloads, and the tests run frames until the
 * event or state they need has appeared. The binding, its event and the dispatcher hold static
 * state, so the fixture resets them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AppContext.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "sdklib/SdkWorker.h"
#include "sdklib/VeltoSdkPlatformBridge.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

using VeltoSDK::VeltoSdkClient;

// The host's provider as the binding sees it; records whether every call came on the main thread.
class MainThreadProvider : public VeltoSDK::VeltoSdkSnapshotProvider {
 public:
  std::string BuildSnapshot() override {
    Check();
    return local;
  }
  void ApplySnapshot(const std::string& dataJson) override {
    Check();
    local = dataJson;
  }
  bool HasPersistableData(const std::string& dataJson) override {
    Check();
    return FakeSnapshotProvider::HoldsProgress(dataJson);
  }

  std::string local = R"({"score":4})";
  int calls = 0;
  bool offMainThread = false;

 private:
  // Counts the call as well as checking its thread: offMainThread starts out false, so without the
  // count a provider that nobody asked would look the same as one asked correctly.
  void Check() {
    ++calls;
    // The flag latches. One call from another thread keeps it true however many correct calls
    // follow.
    offMainThread = offMainThread || !VeltoSDK::MainThreadDispatcher::IsMainThread();
  }
};

// The real binding over the real library, as in the app: the bridge comes from the interop registry.
class BindingRoundTripTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    VeltoSDK::MainThreadDispatcher::ResetForTesting();
    VeltoSdkClient::ResetForColdStart();
    engine::AppContext::Current()->SetDataDir(data.Path());
    velto_local::RegisterPlatformBridge();
    // The handler captures this fixture while OnEvent is static, so TearDown has to clear the
    // subscription before the fixture is destroyed.
    VeltoSdkClient::OnEvent.Subscribe([this](const std::string& name, const std::string& payload) {
      events.emplace_back(name, Json::parse(payload));
    });
  }
  void TearDown() override {
    VeltoSdkClient::ResetForColdStart();
    VeltoSdkClient::OnEvent.Clear();
    // The worker has to be idle before the dispatcher and the app context are reset, or a library
    // task could still be running while they change under it.
    ASSERT_TRUE(velto_local::SdkWorker::Library().WaitIdle(std::chrono::seconds(5)));
    VeltoSDK::MainThreadDispatcher::ResetForTesting();
    engine::AppContext::Current()->Reset();
    EngineFixture::TearDown();
  }
  // Runs frames on the calling thread until the condition holds, or gives up with false after five
  // seconds. The condition is tested before the first frame, so one that already holds costs no
  // frame.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::Engine::RunFrame();
    }
    return true;
  }
  // Searches everything recorded since SetUp, and the list is not cleared in between. Waiting a
  // second time for a name that has already come returns at once.
  bool RunUntilEvent(const std::string& name) {
    return RunUntil([&] {
      for (const auto& event : events) {
        if (event.first == name) return true;
      }
      return false;
    });
  }
  // Searches from the newest event back, so a state reported several times gives its latest
  // payload. Without a match the result is a null Json.
  Json Last(const std::string& name) {
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
      if (event->first == name) return event->second;
    }
    return Json();
  }

  std::vector<std::pair<std::string, Json>> events;  // main thread only
};

TEST_F(BindingRoundTripTest, InvalidConfigurationIsReportedAsConfigInvalid) {
  EXPECT_FALSE(VeltoSdkClient::Initialize("{\"configVersion\":1}"));
  // No frame has run yet, so the failure must be reported during Initialize itself.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "OnInitResult");
  EXPECT_EQ(events[0].second, Json::parse(R"({"ok":false,"errorCode":"CONFIG_INVALID"})"));
}

TEST_F(BindingRoundTripTest, BootstrapPurchaseAndCatalogCrossBothThreadsAndBack) {
  ASSERT_TRUE(VeltoSdkClient::Initialize(TestConfig().dump()));
  EXPECT_TRUE(VeltoSdkClient::InstallBuiltinUi());
  EXPECT_EQ(engine::GameObject::FindInScenes("VeltoSdkPaymentPanel"), nullptr) << "headless: no panel";
  auto provider = std::make_shared<MainThreadProvider>();
  VeltoSdkClient::SetSnapshotProvider(provider);
  VeltoSdkClient::Bootstrap();
  ASSERT_TRUE(RunUntilEvent("BootstrapReady"));
  EXPECT_EQ(events.front().first, "OnInitResult");
  EXPECT_EQ(Last("BootstrapReady")["isNewUser"], true);
  const std::string account = VeltoSdkClient::GetUserId();
  EXPECT_FALSE(account.empty());

  VeltoSdkClient::SaveCloudNow("level_complete");
  ASSERT_TRUE(RunUntil([&] { return Last("CloudSyncStateChanged").value("state", "") == "uploaded"; }));
  // The cached cloud copy is compared as text, so the snapshot has to cross both threads
  // unchanged.
  EXPECT_EQ(VeltoSdkClient::GetCachedRemoteSnapshot(), provider->local);
  EXPECT_GT(provider->calls, 0);
  EXPECT_FALSE(provider->offMainThread) << "snapshot requests are marshalled to the main thread";

  ASSERT_TRUE(VeltoSdkClient::StartConsumablePurchase("gems_small", "cp-9"));
  ASSERT_TRUE(RunUntilEvent("PurchaseVerified"));
  // The key from the verified event is what ties the finishing call to this purchase.
  const std::string tx = Last("PurchaseVerified")["transactionKey"];
  VeltoSdkClient::FinishPurchase(tx, true);
  ASSERT_TRUE(RunUntilEvent("PurchaseFinished"));
  EXPECT_EQ(Last("PurchaseFinished")["finalizationState"], "consumed");

  std::string catalog;
  // The callback writes to a local by reference, so the test has to wait for the answer before
  // that local goes out of scope.
  VeltoSdkClient::RequestStoreCatalog([&](const std::string& result) { catalog = result; });
  ASSERT_TRUE(RunUntil([&] { return !catalog.empty(); }));
  EXPECT_EQ(Json::parse(catalog)["data"]["revision"], 3);
  EXPECT_EQ(VeltoSdkClient::PendingStoreCatalogRequests(), 0);
}

}  // namespace
}  // namespace sdktest
