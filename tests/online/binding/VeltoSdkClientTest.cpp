/*
 * Exercises the static VeltoSdkClient against a fake bridge that records each call as text and can
 * be told to fail. Calls go from the client straight to the bridge once Initialize has created and
 * attached it; answers and events come back through the proxies the bridge was handed, from
 * short-lived threads that stand for the library's. What comes back from those threads is queued,
 * so a test runs a frame before it looks at results. The client is shared static state: handlers
 * subscribed here live outside the bridge and outlast a cold start.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/LogCapture.h"
#include "engine/platform/InteropException.h"
#include "engine/platform/InteropRegistry.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "tests/online/binding/BindingFixture.h"

namespace bindingtest {
namespace {

using VeltoSDK::VeltoSdkClient;

// The envelope a catalog request completes with when there is no bridge or the library call fails.
const char* const NotReady = VeltoSdkClient::StoreCatalogNotReadyJson;

class VeltoSdkClientTest : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    // Subscribed before any Initialize, because a failing one emits its event before it returns.
    VeltoSdkClient::OnEvent.Subscribe(
        [this](const std::string& name, const std::string& payload) { events.push_back(name + " " + payload); });
  }
  std::shared_ptr<FakeBridge> InitializedBridge() {
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // after a failure the function still goes on to return Last().
    EXPECT_TRUE(VeltoSdkClient::Initialize("{\"cfg\":1}"));
    return bridgeClass.Last();
  }
  // Calls a proxy's method from a library thread, as the SDK does.
  static void CallFromLibraryThread(const std::shared_ptr<engine::InteropObject>& proxy, const char* method,
                                    std::vector<engine::InteropValue> args) {
    // The join makes the call finish before the test goes on, which fixes the order of successive
    // calls and keeps the captured references valid. The main thread is blocked meanwhile, so this
    // suits only calls that do not wait for a frame.
    std::thread([&] { proxy->Call(method, args); }).join();
  }

  FakeBridgeClass bridgeClass;
  std::vector<std::string> events;  // "name payload", main thread only
};

TEST_F(VeltoSdkClientTest, InitializeCreatesTheBridgeByNameAttachesTheListenerThenInitializesOnce) {
  const auto bridge = InitializedBridge();
  ASSERT_TRUE(bridge);
  // The listener goes in first, so it is already attached when initialize runs. The fake writes
  // object arguments as their class name in angle brackets.
  EXPECT_EQ(bridge->Calls(), (std::vector<std::string>{
                                 "attachHost(<com.velto.sdk.VeltoSdkPlatformBridge$EventListener>)",
                                 "initialize(<engine.AppContext>,{\"cfg\":1})"}));
  EXPECT_TRUE(VeltoSdkClient::Initialize("{}"));
  EXPECT_EQ(bridge->Calls().size(), 2u) << "a second Initialize does not call the library";
  EXPECT_EQ(bridgeClass.Created(), 1);
}

TEST_F(VeltoSdkClientTest, FailingInitializeEmitsExactlyOneConfigInvalidBeforeReturning) {
  // Takes the place of the fixture's factory, so the bridge is created but its initialize throws.
  engine::InteropRegistry::Register(VeltoSdkClient::BridgeClass, [] {
    auto bridge = std::make_shared<FakeBridge>();
    bridge->FailOn("initialize");
    return bridge;
  });
  engine::LogCapture log;
  EXPECT_FALSE(VeltoSdkClient::Initialize("{}"));
  EXPECT_EQ(events, (std::vector<std::string>{R"(OnInitResult {"ok":false,"errorCode":"CONFIG_INVALID"})"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] init failed: library says no"));
  engine::Engine::RunFrames(2);
  EXPECT_EQ(events.size(), 1u) << "nothing more arrives later";
  EXPECT_FALSE(VeltoSdkClient::StartConsumablePurchase("p", "c")) << "a bridge exists but is not initialised";
}

TEST_F(VeltoSdkClientTest, MissingBridgeClassIsAConfigFailureToo) {
  engine::InteropRegistry::Unregister(VeltoSdkClient::BridgeClass);
  engine::LogCapture log;
  EXPECT_FALSE(VeltoSdkClient::Initialize("{}"));
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] init failed: class not found: "));
}

TEST_F(VeltoSdkClientTest, InitializeOffTheMainThreadIsRefused) {
  // Fixes which thread counts as the main one, so the call below can be recognised as coming from
  // another.
  ASSERT_TRUE(VeltoSDK::MainThreadDispatcher::InitializeOnMainThread());
  engine::LogCapture log;
  bool result = true;
  std::thread([&] { result = VeltoSdkClient::Initialize("{}"); }).join();
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] Initialize must be called from the Engine main thread."));
  EXPECT_EQ(bridgeClass.Created(), 0);
}

TEST_F(VeltoSdkClientTest, WithoutABridgeNothingIsCalledAndFallbacksAreReturned) {
  EXPECT_EQ(VeltoSdkClient::GetUserId(), "");
  EXPECT_EQ(VeltoSdkClient::GetDisplayName(), "");
  // An empty JSON object rather than empty text, so a caller can parse it without a special case.
  EXPECT_EQ(VeltoSdkClient::GetCachedRemoteSnapshot(), "{}");
  EXPECT_EQ(VeltoSdkClient::GetLocalizedProductPrice("p"), "");
  EXPECT_FALSE(VeltoSdkClient::IsSignedIn());
  EXPECT_FALSE(VeltoSdkClient::InstallBuiltinUi());
  EXPECT_FALSE(VeltoSdkClient::SignOut());
  EXPECT_FALSE(VeltoSdkClient::RestartApplication());
  VeltoSdkClient::Bootstrap();
  EXPECT_EQ(bridgeClass.Created(), 0);

  ASSERT_TRUE(VeltoSDK::MainThreadDispatcher::InitializeOnMainThread());
  std::vector<std::string> results;
  // Even this fallback waits for a frame, so a caller sees its callback after RequestStoreCatalog
  // has returned, just as with a real answer.
  VeltoSdkClient::RequestStoreCatalog([&](const std::string& result) { results.push_back(result); });
  EXPECT_TRUE(results.empty()) << "completes on a later frame, not inside the call";
  engine::Engine::RunFrame();
  EXPECT_EQ(results, std::vector<std::string>{NotReady});
}

struct Forwarding {
  const char* name;
  std::function<void()> call;
  const char* expected;
};

TEST_F(VeltoSdkClientTest, EachOperationIsOneCallWithItsArgumentsInOrder) {
  const auto bridge = InitializedBridge();
  // True is set because isSignedIn and installBuiltinUi also give false without a bridge; only a
  // true shows that the library's answer came back.
  bridge->SetResult("isSignedIn", true);
  bridge->SetResult("canUsePayments", true);
  bridge->SetResult("startConsumablePurchase", true);
  bridge->SetResult("checkpointCloudLocal", true);
  bridge->SetResult("installBuiltinUi", true);
  bridge->SetResult("signOut", false);
  const std::vector<Forwarding> table = {
      {"InstallBuiltinUi", [] { EXPECT_TRUE(VeltoSdkClient::InstallBuiltinUi()); }, "installBuiltinUi()"},
      {"Bootstrap", [] { VeltoSdkClient::Bootstrap(); }, "bootstrap()"},
      {"LoginInteractive", [] { VeltoSdkClient::LoginInteractive(); }, "loginInteractive()"},
      {"AcceptLegalDocuments", [] { VeltoSdkClient::AcceptLegalDocuments(); }, "acceptLegalDocuments()"},
      {"IsSignedIn", [] { EXPECT_TRUE(VeltoSdkClient::IsSignedIn()); }, "isSignedIn()"},
      {"GetUserId", [] { EXPECT_EQ(VeltoSdkClient::GetUserId(), ""); }, "getUserId()"},
      {"GetDisplayName", [] { EXPECT_EQ(VeltoSdkClient::GetDisplayName(), ""); }, "getDisplayName()"},
      {"StartPurchase", [] { VeltoSdkClient::StartPurchase("p1"); }, "startPurchase(p1)"},
      {"StartConsumablePurchase", [] { EXPECT_TRUE(VeltoSdkClient::StartConsumablePurchase("p1", "c1")); },
       "startConsumablePurchase(p1,c1)"},
      {"RegisterConsumableProducts", [] { VeltoSdkClient::RegisterConsumableProducts("[\"p1\"]"); },
       "registerConsumableProducts([\"p1\"])"},
      {"CanUsePayments", [] { EXPECT_TRUE(VeltoSdkClient::CanUsePayments()); }, "canUsePayments()"},
      {"GetLocalizedProductPrice", [] { EXPECT_EQ(VeltoSdkClient::GetLocalizedProductPrice("p1"), ""); },
       "getLocalizedProductPrice(p1)"},
      {"FinishPurchase", [] { VeltoSdkClient::FinishPurchase("tx", false); }, "finishPurchase(tx,false)"},
      {"MarkCloudDirty", [] { VeltoSdkClient::MarkCloudDirty("business_write"); }, "markCloudDirty(business_write)"},
      {"SaveCloudNow", [] { VeltoSdkClient::SaveCloudNow("level_complete"); }, "saveCloudNow(level_complete)"},
      {"CheckpointCloudLocal", [] { EXPECT_TRUE(VeltoSdkClient::CheckpointCloudLocal()); }, "checkpointCloudLocal()"},
      {"GetCachedRemoteSnapshot", [] { EXPECT_EQ(VeltoSdkClient::GetCachedRemoteSnapshot(), "{}"); },
       "getCachedRemoteSnapshot()"},
      {"RedeemCode", [] { VeltoSdkClient::RedeemCode("CODE"); }, "redeemCode(CODE)"},
      {"AcknowledgeRedemption", [] { VeltoSdkClient::AcknowledgeRedemption("tx"); }, "acknowledgeRedemption(tx)"},
      {"TrackEvent", [] { VeltoSdkClient::TrackEvent("e", "{\"a\":1}"); }, "trackEvent(e,{\"a\":1})"},
      {"FlushTelemetry", [] { VeltoSdkClient::FlushTelemetry(); }, "flushTelemetry()"},
      {"SignOut", [] { EXPECT_FALSE(VeltoSdkClient::SignOut()); }, "signOut()"},
      {"RequestBootstrapExit", [] { VeltoSdkClient::RequestBootstrapExit("why"); }, "requestBootstrapExit(why)"},
      {"OnHostResume", [] { VeltoSdkClient::OnHostResume(); }, "onHostResume()"},
      {"OnHostPause", [] { VeltoSdkClient::OnHostPause(); }, "onHostPause()"},
      {"OnHostStop", [] { VeltoSdkClient::OnHostStop(); }, "onHostStop()"},
      {"OnHostDestroy", [] { VeltoSdkClient::OnHostDestroy(); }, "onHostDestroy()"},
  };
  for (const auto& row : table) {
    // Initialize has already left two entries, so the first row takes the count from 2 to 3.
    // Measuring the growth per row catches a method that calls the library twice or not at all.
    const std::size_t before = bridge->Calls().size();
    row.call();
    ASSERT_EQ(bridge->Calls().size(), before + 1) << row.name;
    EXPECT_EQ(bridge->Calls().back(), row.expected) << row.name;
  }
}

TEST_F(VeltoSdkClientTest, LibraryErrorsPropagateExceptFromTheTwoRestartCalls) {
  const auto bridge = InitializedBridge();
  for (const char* method : {"isSignedIn", "signOutAndRestart", "restartApplication"}) bridge->FailOn(method);
  // An ordinary query lets the library's exception through to its caller, whereas the two restart
  // calls below log it and return false.
  EXPECT_THROW(VeltoSdkClient::IsSignedIn(), engine::InteropException);
  engine::LogCapture log;
  EXPECT_FALSE(VeltoSdkClient::SignOutAndRestart());
  EXPECT_FALSE(VeltoSdkClient::RestartApplication());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] signOutAndRestart failed: library says no"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] restartApplication failed: library says no"));
}

TEST_F(VeltoSdkClientTest, EventsFromLibraryThreadsReachHandlersOnTheMainThreadInOrder) {
  const auto listener = InitializedBridge()->Proxy("attachHost");
  ASSERT_TRUE(listener);
  const auto mainThread = std::this_thread::get_id();
  bool onMain = true;
  engine::LogCapture log;
  // Subscribed after the recorder and before the thread check, so its throw would keep the next
  // handler from running if errors were not caught for each handler separately.
  VeltoSdkClient::OnEvent.Subscribe([](const std::string&, const std::string&) { throw std::runtime_error("bad"); });
  VeltoSdkClient::OnEvent.Subscribe(
      [&](const std::string&, const std::string&) { onMain = onMain && std::this_thread::get_id() == mainThread; });

  CallFromLibraryThread(listener, "onEngineEvent", {"BootstrapProgress", "{\"stage\":\"a\"}"});
  CallFromLibraryThread(listener, "onEngineEvent", {"BootstrapReady", "{\"isNewUser\":true}"});
  EXPECT_TRUE(events.empty()) << "queued, not run on the library thread";
  engine::Engine::RunFrame();
  EXPECT_EQ(events, (std::vector<std::string>{R"(BootstrapProgress {"stage":"a"})",
                                              R"(BootstrapReady {"isNewUser":true})"}));
  EXPECT_TRUE(onMain) << "the handler after a failing one still ran, on the main thread";
  // Two events, each reaching the one throwing handler, give 2 errors.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] handler error: bad"));
}

TEST_F(VeltoSdkClientTest, HandlersMayUnsubscribeWhileAnEventIsDelivered) {
  VeltoSDK::SdkEventHandlerList::Token token = 0;
  int calls = 0;
  // The token is known only after Subscribe returns, so the handler captures the variable by
  // reference and reads it when it runs.
  token = VeltoSdkClient::OnEvent.Subscribe([&](const std::string&, const std::string&) {
    ++calls;
    VeltoSdkClient::OnEvent.Unsubscribe(token);
  });
  // Emit runs the handlers before it returns, so no frame is needed. A calls the handler, which
  // removes itself; B then finds only the recorder, giving 1 call against 2 recorded events.
  VeltoSdkClient::Emit("A", "{}");
  VeltoSdkClient::Emit("B", "{}");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(VeltoSdkClientTest, StoreCatalogCompletesOnceForItsOwnRequestId) {
  const auto bridge = InitializedBridge();
  std::vector<std::string> results;
  VeltoSdkClient::RequestStoreCatalog([&](const std::string& result) { results.push_back(result); });
  const std::string call = bridge->Calls().back();
  // A starts-with test: searching backwards from position 0 can match only there.
  ASSERT_EQ(call.rfind("requestStoreCatalog(", 0), 0u);
  // The method name and its bracket take 20 characters, so the id is the 32 after them, which the
  // next check expects to be lower-case hex digits.
  const std::string requestId = call.substr(20, 32);
  EXPECT_EQ(requestId.find_first_not_of("0123456789abcdef"), std::string::npos) << requestId;
  const auto proxy = bridge->Proxy("requestStoreCatalog");

  // An answer with a foreign id is ignored and does not use up the request, so the real one can
  // still complete it.
  CallFromLibraryThread(proxy, "onStoreCatalogResult", {"someone-else", "{\"httpStatus\":200}"});
  engine::Engine::RunFrame();
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(VeltoSdkClient::PendingStoreCatalogRequests(), 1) << "still waiting";

  // Empty text from the library is turned into an empty JSON object before the callback sees it.
  CallFromLibraryThread(proxy, "onStoreCatalogResult", {requestId, ""});
  EXPECT_TRUE(results.empty()) << "delivered on the main thread";
  engine::Engine::RunFrame();
  EXPECT_EQ(results, std::vector<std::string>{"{}"});
  EXPECT_EQ(VeltoSdkClient::PendingStoreCatalogRequests(), 0);
}

TEST_F(VeltoSdkClientTest, FailingStoreCatalogRequestCompletesWithTheNotReadyEnvelope) {
  const auto bridge = InitializedBridge();
  bridge->FailOn("requestStoreCatalog");
  engine::LogCapture log;
  std::vector<std::string> results;
  VeltoSdkClient::RequestStoreCatalog([&](const std::string& result) { results.push_back(result); });
  engine::Engine::RunFrame();
  EXPECT_EQ(results, std::vector<std::string>{NotReady});
  // The failed request must not stay pending, or a later answer could complete it a second time.
  EXPECT_EQ(VeltoSdkClient::PendingStoreCatalogRequests(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] requestStoreCatalog failed: library says no"));
}

TEST_F(VeltoSdkClientTest, ColdStartDropsTheBridgeAndTheNextInitializeMakesANewOne) {
  InitializedBridge();
  VeltoSdkClient::ResetForColdStart();
  EXPECT_FALSE(VeltoSdkClient::IsInitialized());
  EXPECT_EQ(VeltoSdkClient::GetUserId(), "");
  // The one subscriber is the recorder added in SetUp, which therefore also hears events that
  // follow the next Initialize.
  EXPECT_EQ(VeltoSdkClient::OnEvent.Count(), 1) << "subscribers stay";
  InitializedBridge();
  EXPECT_EQ(bridgeClass.Created(), 2);
}

}  // namespace
}  // namespace bindingtest
