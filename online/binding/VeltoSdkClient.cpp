/*
 * Forwards SDK operations to a bridge object by method name. Initialize comes first: it creates
 * the bridge, attaches the event listener and then passes the configuration; while there is no
 * bridge the Call helpers return their fallbacks. Store-catalog requests take a longer path, since
 * their callback proxies stay in a locked list until a result arrives or the request call fails.
 * The bridge and the initialized flag have no lock and belong to the main thread, while the list
 * is also changed from library threads.
 */
#include "online/binding/VeltoSdkClient.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AppContext.h"
#include "engine/platform/Guid.h"
#include "engine/platform/InteropRegistry.h"
#include "online/binding/EventProxy.h"
#include "online/binding/Json.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/SnapshotProxy.h"
#include "online/binding/StoreCatalogProxy.h"

namespace VeltoSDK {

namespace {

using engine::InteropValue;

std::shared_ptr<engine::InteropObject> bridge;  // main thread only
bool initialized = false;                       // main thread only

std::mutex storeCatalogLock;  // guards storeCatalogProxies
// Holds a reference to each waiting proxy, so it stays alive until its result is in.
std::vector<std::shared_ptr<StoreCatalogProxy>> storeCatalogProxies;

InteropValue CallBridge(const char* method, std::initializer_list<InteropValue> args = {}) {
  // The pointer is not tested here; callers test it or create the bridge first.
  return bridge->Call(method, args);
}

bool CallBool(const char* method, std::initializer_list<InteropValue> args = {}) {
  return bridge ? CallBridge(method, args).AsBool() : false;
}

std::string CallText(const char* method, std::initializer_list<InteropValue> args, const char* whenNull) {
  if (!bridge) return whenNull;
  // A null result and an absent bridge give the same text, so a caller cannot tell them apart.
  return CallBridge(method, args).AsOptionalString().value_or(whenNull);
}

void CallVoid(const char* method, std::initializer_list<InteropValue> args = {}) {
  if (bridge) CallBridge(method, args);
}

// For the two calls whose errors the client itself reports.
bool CallBoolLogged(const char* method) {
  if (!bridge) return false;
  try {
    return CallBridge(method).AsBool();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("[VeltoSDK] ") + method + " failed: " + error.what());
    return false;
  }
}

void CompleteNotReady(const std::function<void(const std::string&)>& completed) {
  if (!completed) return;
  // The callback is captured by copy, because the caller's reference may be gone when the action
  // runs.
  MainThreadDispatcher::Enqueue([completed] { completed(VeltoSdkClient::StoreCatalogNotReadyJson); });
}

void RemoveProxy(const StoreCatalogProxy* proxy) {
  std::lock_guard lock(storeCatalogLock);
  // Matched by address. A proxy that is no longer listed is ignored, so a second removal has no
  // effect.
  const auto found = std::find_if(storeCatalogProxies.begin(), storeCatalogProxies.end(),
                                  [proxy](const auto& p) { return p.get() == proxy; });
  if (found != storeCatalogProxies.end()) storeCatalogProxies.erase(found);
}

}  // namespace

bool VeltoSdkClient::Initialize(const std::string& configJson) {
  if (initialized) return true;
  // Checked before the bridge is touched, because bridge and initialized are not locked.
  if (!MainThreadDispatcher::InitializeOnMainThread()) {
    engine::Log::Error("[VeltoSDK] Initialize must be called from the Engine main thread.");
    return false;
  }
  try {
    const std::shared_ptr<engine::AppContext> activity = engine::AppContext::Current();
    // A bridge left by a failed attempt is reused, so a retry calls attachHost on the same object.
    if (!bridge) bridge = engine::InteropRegistry::Create(BridgeClass);
    // Attached before initialize, so events raised during that call already have a receiver.
    CallBridge("attachHost", {std::make_shared<EventProxy>()});
    CallBridge("initialize", {activity, configJson});
    // Set only after both calls have returned; a failed attempt can therefore be repeated.
    initialized = true;
    return true;
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("[VeltoSDK] init failed: ") + error.what());
    Emit("OnInitResult", Json::Object({{"ok", false}, {"errorCode", "CONFIG_INVALID"}}));
    return false;
  }
}

bool VeltoSdkClient::InstallBuiltinUi() { return CallBool("installBuiltinUi"); }
void VeltoSdkClient::Bootstrap() { CallVoid("bootstrap"); }
void VeltoSdkClient::LoginInteractive() { CallVoid("loginInteractive"); }
void VeltoSdkClient::AcceptLegalDocuments() { CallVoid("acceptLegalDocuments"); }
bool VeltoSdkClient::IsSignedIn() { return CallBool("isSignedIn"); }
std::string VeltoSdkClient::GetUserId() { return CallText("getUserId", {}, ""); }
std::string VeltoSdkClient::GetDisplayName() { return CallText("getDisplayName", {}, ""); }
void VeltoSdkClient::StartPurchase(const std::string& productId) { CallVoid("startPurchase", {productId}); }

bool VeltoSdkClient::StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) {
  // The bridge can outlive a failed Initialize, so the bridge test in CallBool would not be enough
  // to keep this call back.
  if (!initialized) return false;
  return CallBool("startConsumablePurchase", {productId, clientPurchaseId});
}

void VeltoSdkClient::RegisterConsumableProducts(const std::string& productsJson) {
  CallVoid("registerConsumableProducts", {productsJson});
}

bool VeltoSdkClient::CanUsePayments() { return CallBool("canUsePayments"); }

std::string VeltoSdkClient::GetLocalizedProductPrice(const std::string& productId) {
  return CallText("getLocalizedProductPrice", {productId}, "");
}

void VeltoSdkClient::FinishPurchase(const std::string& transactionKey, bool localHandled) {
  CallVoid("finishPurchase", {transactionKey, localHandled});
}

void VeltoSdkClient::SetSnapshotProvider(std::shared_ptr<VeltoSdkSnapshotProvider> provider) {
  // The proxy is built with the default timeout. Without a bridge the provider is not kept for
  // later, so this must follow Initialize.
  if (bridge) CallBridge("setSnapshotProvider", {std::make_shared<SnapshotProxy>(std::move(provider))});
}

void VeltoSdkClient::MarkCloudDirty(const std::string& reason) { CallVoid("markCloudDirty", {reason}); }
void VeltoSdkClient::SaveCloudNow(const std::string& reason) { CallVoid("saveCloudNow", {reason}); }
bool VeltoSdkClient::CheckpointCloudLocal() { return CallBool("checkpointCloudLocal"); }
std::string VeltoSdkClient::GetCachedRemoteSnapshot() { return CallText("getCachedRemoteSnapshot", {}, "{}"); }
void VeltoSdkClient::RedeemCode(const std::string& code) { CallVoid("redeemCode", {code}); }

void VeltoSdkClient::AcknowledgeRedemption(const std::string& transactionKey) {
  CallVoid("acknowledgeRedemption", {transactionKey});
}

void VeltoSdkClient::TrackEvent(const std::string& name, const std::string& propertiesJson) {
  CallVoid("trackEvent", {name, propertiesJson});
}

void VeltoSdkClient::FlushTelemetry() { CallVoid("flushTelemetry"); }

void VeltoSdkClient::RequestStoreCatalog(std::function<void(const std::string& resultJson)> completed) {
  if (!bridge) {
    CompleteNotReady(completed);
    return;
  }
  auto proxy = std::make_shared<StoreCatalogProxy>(engine::Guid::NewHex32(), completed);
  {
    std::lock_guard lock(storeCatalogLock);
    // Listed before the bridge call, because the library may answer on its own thread before that
    // call returns; added afterwards, the proxy would miss its removal and stay pending. The lock
    // ends with this block, since a result delivered inside the call would lock the same
    // non-recursive mutex again.
    storeCatalogProxies.push_back(proxy);
  }
  try {
    CallBridge("requestStoreCatalog", {proxy->RequestId(), proxy});
  } catch (const std::exception& error) {
    RemoveProxy(proxy.get());
    engine::Log::Error(std::string("[VeltoSDK] requestStoreCatalog failed: ") + error.what());
    CompleteNotReady(completed);
  }
}

bool VeltoSdkClient::SignOut() { return CallBool("signOut"); }
bool VeltoSdkClient::SignOutAndRestart() { return CallBoolLogged("signOutAndRestart"); }
bool VeltoSdkClient::RestartApplication() { return CallBoolLogged("restartApplication"); }

void VeltoSdkClient::RequestBootstrapExit(const std::string& reason) { CallVoid("requestBootstrapExit", {reason}); }
void VeltoSdkClient::OnHostResume() { CallVoid("onHostResume"); }
void VeltoSdkClient::OnHostPause() { CallVoid("onHostPause"); }
void VeltoSdkClient::OnHostStop() { CallVoid("onHostStop"); }
void VeltoSdkClient::OnHostDestroy() { CallVoid("onHostDestroy"); }

void VeltoSdkClient::ResetForColdStart() {
  // Both have to go: with the flag left true, the next Initialize would return at once without
  // creating a bridge.
  initialized = false;
  bridge = nullptr;
}

bool VeltoSdkClient::IsInitialized() { return initialized; }

void VeltoSdkClient::Emit(const std::string& eventName, const std::string& payloadJson) {
  OnEvent.Emit(eventName, payloadJson);
}

int VeltoSdkClient::PendingStoreCatalogRequests() {
  std::lock_guard lock(storeCatalogLock);
  return static_cast<int>(storeCatalogProxies.size());
}

// StoreCatalogProxy::OnResult calls this on the library's thread, which is why RemoveProxy takes
// the lock.
void VeltoSdkClient::ForgetStoreCatalogProxy(const StoreCatalogProxy* proxy) { RemoveProxy(proxy); }

}  // namespace VeltoSDK
