/*
 * Lets store-service tests run against an in-memory platform library instead of a real one. Calls
 * from the SDK client reach the handlers of FakePlatformBridge, which record their arguments in
 * FakePlatformState and answer from it, so a test can script answers beforehand and inspect calls
 * afterwards. Events travel the other way through Deliver, and catalog results through the proxy
 * object passed in with each request. SetUp resets the static services, registers the fake and
 * only then opens the session; TearDown undoes this so that no static state carries into the next
 * test.
 */
#include "tests/online/host/VeltoSdkStoreTestHost.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/InteropRegistry.h"
#include "engine/platform/InteropValue.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/ui/GameToast.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk::testing {

using engine::InteropArgs;
using engine::InteropValue;

namespace {

// A null argument is recorded as an empty string, so the lists in the shared state cannot tell
// null from "".
std::string Text(InteropArgs args, std::size_t i) { return args[i].AsOptionalString().value_or(""); }

void Answer(const std::shared_ptr<engine::InteropObject>& proxy, const std::string& requestId,
            const std::string& envelope) {
  proxy->Call("onStoreCatalogResult", {requestId, envelope});
}

}  // namespace

// The state is shared rather than owned, so recorded calls and scripted answers outlive a bridge
// instance. The handlers read the state at call time, so a test can change an answer in the middle
// of a session.
FakePlatformBridge::FakePlatformBridge(std::shared_ptr<FakePlatformState> shared)
    : InteropObject(VeltoSDK::VeltoSdkClient::BridgeClass), state(std::move(shared)) {
  Define("attachHost", 1, [](InteropArgs) { return InteropValue(); });
  Define("initialize", 2, [](InteropArgs) { return InteropValue(); });
  Define("getUserId", 0, [this](InteropArgs) { return InteropValue(state->userId); });
  Define("canUsePayments", 0, [this](InteropArgs) { return InteropValue(state->canUsePayments); });
  Define("startConsumablePurchase", 2, [this](InteropArgs args) {
    state->purchasesStarted.emplace_back(Text(args, 0), Text(args, 1));
    return InteropValue(state->startPurchaseResult);
  });
  // The call is recorded before onFinish runs, so the callback already finds its own entry in
  // purchasesFinished.
  Define("finishPurchase", 2, [this](InteropArgs args) {
    state->purchasesFinished.emplace_back(Text(args, 0), args[1].AsBool());
    if (state->onFinish) state->onFinish(Text(args, 0), args[1].AsBool());
    return InteropValue();
  });
  Define("redeemCode", 1, [this](InteropArgs args) {
    state->codesRedeemed.push_back(Text(args, 0));
    return InteropValue();
  });
  Define("acknowledgeRedemption", 1, [this](InteropArgs args) {
    state->redemptionsAcknowledged.push_back(Text(args, 0));
    return InteropValue();
  });
  Define("saveCloudNow", 1, [this](InteropArgs args) {
    state->cloudSaves.push_back(Text(args, 0));
    return InteropValue();
  });
  Define("markCloudDirty", 1, [](InteropArgs) { return InteropValue(); });
  Define("trackEvent", 2, [this](InteropArgs args) {
    state->telemetry.emplace_back(Text(args, 0), Text(args, 1));
    return InteropValue();
  });
  // Both paths note the request time, which lets tests measure retry delays. With two queued
  // replies, the first two requests are answered in queue order before they return, and a third is
  // parked with its proxy for ReplyCatalog.
  Define("requestStoreCatalog", 2, [this](InteropArgs args) {
    state->catalogRequestTimes.push_back(engine::Time::RealtimeSinceStartup());
    const std::string requestId = Text(args, 0);
    std::shared_ptr<engine::InteropObject> proxy = args[1].AsObject();
    if (!state->catalogReplies.empty()) {
      // The reply is copied because front returns a reference to the element that pop_front
      // destroys.
      const std::string reply = state->catalogReplies.front();
      state->catalogReplies.pop_front();
      Answer(proxy, requestId, reply);
    } else {
      state->catalogWaiting.emplace_back(requestId, std::move(proxy));
    }
    return InteropValue();
  });
}

// The order matters: stale state goes first, the platform factory is registered before
// StartSession initialises the SDK, and the runner is attached before the session becomes ready.
void StoreHostFixture::SetUp() {
  EngineFixture::SetUp();
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
  VeltoSdkBridge::ResetForTesting();
  VeltoSDK::VeltoSdkClient::ResetForColdStart();
  RegisterPlatform();
  VeltoSdkBridge::EnsureDispatcher();
  runner = engine::GameObject::Create("VeltoSdkHost")->AddComponent<TestRunner>();
  VeltoSdkStoreConfig::ResetInMemory();
  VeltoSdkStoreConfig::AttachRunner(runner);
  StartSession();
}

// The factory captures the shared pointer and not the fixture, so each bridge it creates writes to
// the same state, including one created after a cold start inside a test. Overrides can register
// something else under the same class name.
void StoreHostFixture::RegisterPlatform() {
  const std::shared_ptr<FakePlatformState> state = platform;
  engine::InteropRegistry::Register(VeltoSDK::VeltoSdkClient::BridgeClass,
                                    [state] { return std::make_shared<FakePlatformBridge>(state); });
}

// A failed ASSERT_TRUE leaves only this method, so the session is then neither pumped nor marked
// ready.
void StoreHostFixture::StartSession() {
  ASSERT_TRUE(VeltoSdkBridge::Initialize("{}"));
  VeltoSdkBridge::AttachEventPump();
  VeltoSdkBridge::SetReady(true);
}

// Services stop before their events are cleared. The events are static and their listeners may
// capture objects of the finished test, so they must not survive it. Runners are detached while
// the engine still exists, and the factory is unregistered after the client has been reset.
void StoreHostFixture::TearDown() {
  VeltoSdkPurchaseService::Shutdown();
  VeltoSdkGiftCodeService::Shutdown();
  VeltoSdkGiftCodeService::ResetSessionState();
  VeltoSdkGiftCodeService::AttachRunner(nullptr);
  VeltoSdkPurchaseService::BusyChanged.Clear();
  VeltoSdkGiftCodeService::BusyChanged.Clear();
  VeltoSdkGiftCodeService::Completed.Clear();
  VeltoSdkWallet::WalletChanged.Clear();
  VeltoSdkWallet::CurrencyGranted.Clear();
  VeltoSdkBridge::EventReceived.Clear();
  NewGamesPlayersPrefsManagers::ResetInstance();
  VeltoSdkSaveData::ClearCachedManager();
  VeltoSdkStoreConfig::ResetInMemory();
  VeltoSdkStoreConfig::AttachRunner(nullptr);
  VeltoSdkStoreConfig::Changed.Clear();
  VeltoSdkBridge::ResetForTesting();
  VeltoSDK::VeltoSdkClient::ResetForColdStart();
  engine::InteropRegistry::Unregister(VeltoSDK::VeltoSdkClient::BridgeClass);
  EngineFixture::TearDown();
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
}

// The strings are captured by value because the queued call runs later, when the frame drains the
// queue.
void StoreHostFixture::Deliver(const std::string& eventName, const std::string& payloadJson) {
  VeltoSDK::MainThreadDispatcher::Enqueue(
      [eventName, payloadJson] { VeltoSDK::VeltoSdkClient::Emit(eventName, payloadJson); });
  RunFrames(1);
}

void StoreHostFixture::ReplyCatalog(const std::string& envelopeJson) {
  ASSERT_FALSE(platform->catalogWaiting.empty()) << "no catalog request is waiting";
  // The binding copies the pair, which keeps the proxy alive after the erase. Erasing before
  // answering means that a new request made from inside the callback joins a list that no longer
  // holds this one.
  auto [requestId, proxy] = platform->catalogWaiting.front();
  platform->catalogWaiting.erase(platform->catalogWaiting.begin());
  Answer(proxy, requestId, envelopeJson);
}

void StoreHostFixture::RunFrames(int count) { engine::Engine::RunFrames(count); }

// Rounding up keeps the simulated time from falling short: a span of 2.5 clock steps runs 3
// frames.
void StoreHostFixture::RunSeconds(double seconds) {
  RunFrames(static_cast<int>(std::ceil(seconds / engine::Time::FixedClockStep)));
}

void StoreHostFixture::LoadGameData() { NewGamesPlayersPrefsManagers::Instance().Init(); }

// Reads the stored document and not the game's loaded copy, so it shows what was really written. A
// document that does not parse to an object also gives 0.
std::int64_t StoreHostFixture::Balance() {
  const auto root = VeltoSdkSaveData::ParseObject(VeltoSdkSaveData::ReadRawJson());
  return root ? VeltoSdkSaveData::GetLong(*root, "PlayerToken", 0) : 0;
}

std::vector<std::string> StoreHostFixture::ToastTexts() {
  std::vector<std::string> texts;
  if (const GameToast* overlay = GameToast::Existing()) {
    for (const auto& entry : overlay->Active()) texts.push_back(entry->text);
    for (const auto& entry : overlay->Pending()) texts.push_back(entry->text);
  }
  return texts;
}

void StoreHostFixture::ClearToasts() { GameToast::HideAll(); }

std::vector<std::string> StoreHostFixture::Reports(const std::string& eventName) const {
  std::vector<std::string> found;
  for (const auto& [name, properties] : platform->telemetry) {
    if (name == eventName) found.push_back(properties);
  }
  return found;
}

// The parts are joined without escaping, so dataJson must already be valid JSON and errorCode must
// hold no quotes. Envelope(200, 0, "") gives
// {"httpStatus":200,"code":0,"message":"","data":{},"error_code":""}.
std::string Envelope(int httpStatus, int code, const std::string& errorCode, const std::string& dataJson) {
  return "{\"httpStatus\":" + std::to_string(httpStatus) + ",\"code\":" + std::to_string(code) +
         ",\"message\":\"\",\"data\":" + dataJson + ",\"error_code\":\"" + errorCode + "\"}";
}

}  // namespace Brambly::Sdk::testing
