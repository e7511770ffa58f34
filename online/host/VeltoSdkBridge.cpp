/*
 * Funnels host calls to the SDK client through Guard, which skips the call in the editor and turns
 * an exception into a log line plus a fallback value. Events travel the other way: AttachEventPump
 * subscribes HandleEvent to the client, and HandleEvent passes each one on through EventReceived.
 * The ready, initialised and generation values are shared statics without locking, so callers must
 * stay on the main thread. Initialize sets the initialised flag that the cloud code checks before
 * it reports a write or asks for a save.
 */
#include "online/host/VeltoSdkBridge.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/core/Application.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkSnapshotProviderImpl.h"

namespace Brambly::Sdk {

namespace {

using VeltoSDK::VeltoSdkClient;

enum class Severity { Verbose, Warning, Error };

void Write(Severity severity, const std::string& line) {
  switch (severity) {
    case Severity::Verbose: VeltoSdkLog::Verbose(line); break;
    case Severity::Warning: VeltoSdkLog::Warn(line); break;
    case Severity::Error: VeltoSdkLog::Error(line); break;
  }
}

const char* Flag(bool value) { return value ? "True" : "False"; }

// Writes "label" + the result and hands the result on.
bool LoggedResult(const char* label, bool result) {
  // Reached only when the client call returned; if it threw, Guard's failure line is written
  // instead of a result line.
  VeltoSdkLog::Info(std::string(label) + Flag(result));
  return result;
}

// Runs `call` on a device; any error is written as `failure` + its message and gives `offDevice`.
template <typename R, typename F>
R Guard(R offDevice, Severity severity, const char* failure, F&& call) {
  // The editor path returns without logging, so a caller cannot tell "no device" from a failed
  // call or from a client that really answered with this value.
  if (!VeltoSdkBridge::IsDeviceRuntime()) return offDevice;
  try {
    return std::forward<F>(call)();
  } catch (const std::exception& error) {
    Write(severity, std::string(failure) + error.what());
  } catch (...) {
    // Catches thrown values that are not std::exception and so carry no message to append.
    Write(severity, std::string(failure) + "unknown error");
  }
  return offDevice;
}

// Gives a call without a result the bool that Guard needs; the value is then dropped, so callers
// never learn whether the call failed.
template <typename F>
void GuardVoid(Severity severity, const char* failure, F&& call) {
  Guard(false, severity, failure, [&call] {
    call();
    return true;
  });
}

}  // namespace

// Anything that is not the editor counts as a device.
bool VeltoSdkBridge::IsDeviceRuntime() { return !engine::Application::IsEditor(); }

int VeltoSdkBridge::BeginSession() {
  ready = false;
  // Pre-increment, so the first session is 1 and 0 means that none has begun. Work that kept an
  // older number can compare it with SessionGeneration() to see that it is stale.
  return ++sessionGeneration;
}

// One flag serves all actions: if attaching the pump warned first, a later Initialize in the
// editor stays silent.
void VeltoSdkBridge::WarnEditorOnce(const char* action) {
  if (editorWarned) return;
  editorWarned = true;
  VeltoSdkLog::Warn(std::string("sdk runtime is unavailable in editor (") + action + "); online features stay offline");
}

void VeltoSdkBridge::AttachEventPump() {
  if (pumpAttached) return;
  if (!IsDeviceRuntime()) {
    WarnEditorOnce("attach event pump");
    return;
  }
  try {
    pumpToken = VeltoSdkClient::OnEvent.Subscribe(&VeltoSdkBridge::HandleEvent);
    // Set only after Subscribe has returned, so a throw leaves the pump detached and the next call
    // tries again.
    pumpAttached = true;
    VeltoSdkLog::Verbose("sdk event pump attached");
  } catch (const std::exception& error) {
    VeltoSdkLog::Error(std::string("attach sdk event pump failed: ") + error.what());
  }
}

void VeltoSdkBridge::DetachEventPump() {
  if (!pumpAttached) return;
  try {
    VeltoSdkClient::OnEvent.Unsubscribe(pumpToken);
  } catch (const std::exception& error) {
    VeltoSdkLog::Warn(std::string("detach sdk event pump failed: ") + error.what());
  }
  // Cleared even when Unsubscribe threw, so a later AttachEventPump subscribes anew instead of
  // returning early.
  pumpAttached = false;
  pumpToken = 0;
}

// Stops subscriber exceptions here, so they do not unwind into the client code that raised the
// event.
void VeltoSdkBridge::HandleEvent(const std::string& eventName, const std::string& payloadJson) {
  try {
    EventReceived.Invoke(eventName, payloadJson);
  } catch (const std::exception& error) {
    VeltoSdkLog::Error("sdk event handler failed: event=" + eventName + " error=" + error.what());
  } catch (...) {
    VeltoSdkLog::Error("sdk event handler failed: event=" + eventName + " error=unknown error");
  }
}

void VeltoSdkBridge::EnsureDispatcher() {
  GuardVoid(Severity::Error, "ensure main-thread dispatcher failed: ",
            [] { VeltoSDK::MainThreadDispatcher::EnsureExists(); });
}

bool VeltoSdkBridge::Initialize(const std::string& configJson) {
  // Checked before the flag is touched: an empty config returns false but leaves the outcome of an
  // earlier initialise in place.
  if (configJson.empty()) {
    VeltoSdkLog::Error("initialize skipped: config is empty");
    return false;
  }
  if (!IsDeviceRuntime()) {
    WarnEditorOnce("initialize");
    initialized = false;
    return false;
  }
  // Dropped before the client runs, so anything that asks IsInitialized() during a repeated
  // initialise sees false rather than the previous result.
  initialized = false;
  initialized = Guard(false, Severity::Error, "sdk initialize threw: ",
                      [&] { return LoggedResult("sdk initialize=", VeltoSdkClient::Initialize(configJson)); });
  return initialized;
}

bool VeltoSdkBridge::InstallBuiltinUi() {
  return Guard(false, Severity::Error, "install builtin ui threw: ",
               [] { return LoggedResult("install builtin ui=", VeltoSdkClient::InstallBuiltinUi()); });
}

void VeltoSdkBridge::SetSnapshotProvider() {
  GuardVoid(Severity::Error, "register snapshot provider failed: ", [] {
    // The bridge keeps no reference of its own; the provider is handed over to the client.
    VeltoSdkClient::SetSnapshotProvider(std::make_shared<VeltoSdkSnapshotProviderImpl>());
    VeltoSdkLog::Info("snapshot provider registered");
  });
}

void VeltoSdkBridge::Bootstrap() {
  GuardVoid(Severity::Error, "bootstrap threw: ", [] {
    VeltoSdkClient::Bootstrap();
    VeltoSdkLog::Info("bootstrap requested");
  });
}

bool VeltoSdkBridge::IsSignedIn() {
  return Guard(false, Severity::Warning, "isSignedIn threw: ", [] { return VeltoSdkClient::IsSignedIn(); });
}

std::string VeltoSdkBridge::GetUserId() {
  return Guard(std::string(), Severity::Warning, "getUserId threw: ", [] { return VeltoSdkClient::GetUserId(); });
}

bool VeltoSdkBridge::CanUsePayments() {
  return Guard(false, Severity::Warning, "canUsePayments threw: ", [] { return VeltoSdkClient::CanUsePayments(); });
}

bool VeltoSdkBridge::StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) {
  return Guard(false, Severity::Error, "start consumable purchase threw: ", [&] {
    const bool result = VeltoSdkClient::StartConsumablePurchase(productId, clientPurchaseId);
    // The purchase id goes through Hash8 here, as transaction keys do below, so the log line does
    // not carry the raw value.
    VeltoSdkLog::Info(std::string("start consumable purchase=") + Flag(result) + " product=" + productId +
                      " clientPurchaseId=" + VeltoSdkLog::Hash8(clientPurchaseId));
    return result;
  });
}

void VeltoSdkBridge::FinishPurchase(const std::string& transactionKey, bool localHandled) {
  GuardVoid(Severity::Error, "finish purchase threw: ", [&] {
    VeltoSdkClient::FinishPurchase(transactionKey, localHandled);
    VeltoSdkLog::Info("finish purchase: tx=" + VeltoSdkLog::Hash8(transactionKey) + " handled=" + Flag(localHandled));
  });
}

void VeltoSdkBridge::RedeemCode(const std::string& code) {
  GuardVoid(Severity::Error, "redeem code threw: ", [&] { VeltoSdkClient::RedeemCode(code); });
}

void VeltoSdkBridge::AcknowledgeRedemption(const std::string& transactionKey) {
  GuardVoid(Severity::Error, "acknowledge redemption threw: ", [&] {
    VeltoSdkClient::AcknowledgeRedemption(transactionKey);
    VeltoSdkLog::Info("acknowledge redemption: tx=" + VeltoSdkLog::Hash8(transactionKey));
  });
}

void VeltoSdkBridge::RequestStoreCatalog(std::function<void(const std::string& resultJson)> completed) {
  const bool handedOver = Guard(false, Severity::Error, "request store catalog threw: ", [&] {
    // Passed as a copy, not moved, because the fallback below still needs a callable `completed`
    // if this call throws.
    VeltoSdkClient::RequestStoreCatalog(completed);
    return true;
  });
  // `handedOver` says only that the request call returned, not that a catalog arrived. An empty
  // callback is skipped, since invoking one would throw.
  if (!handedOver && completed) completed(StoreCatalogUnavailableJson);
}

bool VeltoSdkBridge::SignOut() {
  return Guard(false, Severity::Error, "sign out threw: ",
               [] { return LoggedResult("sign out=", VeltoSdkClient::SignOut()); });
}

bool VeltoSdkBridge::RestartApplication() {
  return Guard(false, Severity::Error, "restart application threw: ",
               [] { return VeltoSdkClient::RestartApplication(); });
}

void VeltoSdkBridge::MarkCloudDirty(const std::string& reason) {
  GuardVoid(Severity::Warning, "mark cloud dirty threw: ", [&] { VeltoSdkClient::MarkCloudDirty(reason); });
}

void VeltoSdkBridge::SaveCloudNow(const std::string& reason) {
  GuardVoid(Severity::Warning, "save cloud now threw: ", [&] { VeltoSdkClient::SaveCloudNow(reason); });
}

std::string VeltoSdkBridge::GetCachedRemoteSnapshot() {
  // The fallback equals the "no cloud save" answer, so VeltoSdkCloud::LocalSyncState reports
  // Unsynced in the editor or after an error.
  return Guard(std::string("{}"), Severity::Warning, "getCachedRemoteSnapshot threw: ",
               [] { return VeltoSdkClient::GetCachedRemoteSnapshot(); });
}

void VeltoSdkBridge::TrackEvent(const std::string& name, const std::string& propertiesJson) {
  // A lost event is logged at verbose level only, unlike the other guarded calls, which warn or
  // report an error.
  GuardVoid(Severity::Verbose, "track event skipped: ", [&] { VeltoSdkClient::TrackEvent(name, propertiesJson); });
}

void VeltoSdkBridge::ForwardResume() {
  GuardVoid(Severity::Warning, "onHostResume threw: ", [] { VeltoSdkClient::OnHostResume(); });
}

void VeltoSdkBridge::ForwardPause() {
  GuardVoid(Severity::Warning, "onHostPause threw: ", [] { VeltoSdkClient::OnHostPause(); });
}

void VeltoSdkBridge::ForwardStop() {
  GuardVoid(Severity::Warning, "onHostStop threw: ", [] { VeltoSdkClient::OnHostStop(); });
}

void VeltoSdkBridge::ForwardDestroy() {
  GuardVoid(Severity::Warning, "onHostDestroy threw: ", [] { VeltoSdkClient::OnHostDestroy(); });
}

// Leaves the pump attached and the generation counting: after session 3 the next BeginSession
// still returns 4, so old numbers are not reused.
void VeltoSdkBridge::ResetForColdStart() {
  GuardVoid(Severity::Warning, "reset for cold start threw: ", [] { VeltoSdkClient::ResetForColdStart(); });
  ready = false;
  initialized = false;
}

void VeltoSdkBridge::ResetForTesting() {
  // Must run while pumpAttached and pumpToken are still valid, as they identify the subscription
  // to remove.
  DetachEventPump();
  ready = false;
  initialized = false;
  sessionGeneration = 0;
  editorWarned = false;
}

}  // namespace Brambly::Sdk
