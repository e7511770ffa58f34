/*
 * Resets the binding's static state around each test and supplies a scripted bridge in place of
 * the SDK's own. FakeBridgeClass registers a factory under the client's class name; a FakeBridge
 * made by it routes all its methods through one handler, which records the call and then throws,
 * returns a canned result or returns an empty value. Tests set results and failures on the bridge
 * and read back calls and proxies, all under one mutex, so this may happen from several threads.
 */
#include "tests/online/binding/BindingFixture.h"

#include <stdexcept>

#include "engine/platform/InteropRegistry.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"

namespace bindingtest {

namespace {

using VeltoSDK::MainThreadDispatcher;
using VeltoSDK::VeltoSdkClient;

// Name and argument count of the methods the fake defines. The constructor walks this table, so a
// new bridge method needs a row here before the fake can record it.
const std::pair<const char*, int> BridgeMethods[] = {
    {"attachHost", 1}, {"initialize", 2}, {"installBuiltinUi", 0}, {"bootstrap", 0}, {"loginInteractive", 0},
    {"acceptLegalDocuments", 0}, {"isSignedIn", 0}, {"getUserId", 0}, {"getDisplayName", 0},
    {"startPurchase", 1}, {"startConsumablePurchase", 2}, {"registerConsumableProducts", 1},
    {"canUsePayments", 0}, {"getLocalizedProductPrice", 1}, {"finishPurchase", 2}, {"setSnapshotProvider", 1},
    {"markCloudDirty", 1}, {"saveCloudNow", 1}, {"checkpointCloudLocal", 0}, {"getCachedRemoteSnapshot", 0},
    {"redeemCode", 1}, {"acknowledgeRedemption", 1}, {"trackEvent", 2}, {"flushTelemetry", 0},
    {"requestStoreCatalog", 2}, {"signOut", 0},
    {"signOutAndRestart", 0}, {"restartApplication", 0}, {"requestBootstrapExit", 1}, {"onHostResume", 0},
    {"onHostPause", 0}, {"onHostStop", 0}, {"onHostDestroy", 0}};

}  // namespace

void BindingFixture::SetUp() {
  // The engine comes up first and goes down last, so the resets in both directions run while it
  // exists. They are needed because the state is static and would carry over to the next test.
  EngineFixture::SetUp();
  MainThreadDispatcher::ResetForTesting();
  VeltoSdkClient::ResetForColdStart();
  VeltoSdkClient::OnEvent.Clear();
}

void BindingFixture::TearDown() {
  VeltoSdkClient::ResetForColdStart();
  VeltoSdkClient::OnEvent.Clear();
  MainThreadDispatcher::ResetForTesting();
  EngineFixture::TearDown();
}

bool BindingFixture::RunFramesUntil(const std::function<bool()>& done) {
  // The deadline is checked between frames, so a frame that hangs is not cut short. A condition
  // that already holds returns true without running a frame.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine::Engine::RunFrame();
  }
  return true;
}

FakeBridge::FakeBridge() : InteropObject(VeltoSdkClient::BridgeClass) {
  for (const auto& [name, arity] : BridgeMethods) {
    Define(name, arity, [this, method = std::string(name)](engine::InteropArgs args) {
      std::lock_guard lock(mutex);
      std::string call = method + "(";
      for (std::size_t i = 0; i < args.size(); ++i) {
        // Builds the text that Calls returns: arguments "a" and "b" to trackEvent give
        // "trackEvent(a,b)", and no arguments to signOut give "signOut()".
        call += (i ? "," : "") + Render(args[i]);
        if (args[i].IsObject()) proxies[method] = args[i].AsObject();
      }
      calls.push_back(call + ")");
      // Comes after the recording, so a call that is told to fail still shows up in Calls and
      // still leaves its proxy.
      if (failing.count(method)) throw std::runtime_error("library says no");
      const auto result = results.find(method);
      return result == results.end() ? engine::InteropValue() : result->second;
    });
  }
}

void FakeBridge::SetResult(const std::string& method, engine::InteropValue value) {
  std::lock_guard lock(mutex);
  results[method] = std::move(value);
}

void FakeBridge::FailOn(const std::string& method) {
  std::lock_guard lock(mutex);
  failing.insert(method);
}

std::vector<std::string> FakeBridge::Calls() const {
  std::lock_guard lock(mutex);
  // Returns a copy made under the lock, so the caller can walk it while other threads add calls.
  return calls;
}

std::shared_ptr<engine::InteropObject> FakeBridge::Proxy(const std::string& method) const {
  std::lock_guard lock(mutex);
  const auto found = proxies.find(method);
  return found == proxies.end() ? nullptr : found->second;
}

std::string FakeBridge::Render(const engine::InteropValue& value) {
  if (value.IsNull()) return "null";
  if (value.IsString()) return value.AsString();
  if (value.IsObject()) return "<" + value.AsObject()->ClassName() + ">";
  if (value.IsBool()) return value.AsBool() ? "true" : "false";
  // Whatever is left is written as a double with six decimals, so 3 shows as "3.000000" in the
  // recorded call.
  return std::to_string(value.AsDouble());
}

FakeBridgeClass::FakeBridgeClass() {
  // The factory captures copies of the two shared pointers instead of this, so it does not depend
  // on the address of the FakeBridgeClass. Last is null until the first creation, and later ones
  // replace it.
  engine::InteropRegistry::Register(VeltoSdkClient::BridgeClass, [last = last, created = created] {
    *last = std::make_shared<FakeBridge>();
    ++*created;
    return *last;
  });
}

FakeBridgeClass::~FakeBridgeClass() { engine::InteropRegistry::Unregister(VeltoSdkClient::BridgeClass); }

}  // namespace bindingtest
