/*
 * Runs the real SDK binding over a scripted platform library that logs its calls as text and
 * answers from a state object shared with the test. SetUp registers a factory for that library, so
 * an instance made later still reports to the same state. Tests steer the replies and failures
 * through that state, and read or write the save text straight in the preference store. TearDown
 * drops the game's singletons and event subscribers while the engine is still up, then takes the
 * engine down.
 */
#include "tests/online/host/HostDataFixture.h"

#include <algorithm>
#include <stdexcept>

#include "engine/platform/Clock.h"
#include "engine/platform/InteropRegistry.h"
#include "engine/platform/InteropValue.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkCloud.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk::testing {

using engine::InteropArgs;
using engine::InteropValue;

// Compares whole entries, brackets and arguments included: "signOut()" finds a recorded sign-out,
// while "signOut" finds nothing.
int FakeSdkState::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

FakeSdkPlatform::FakeSdkPlatform(std::shared_ptr<FakeSdkState> shared)
    : InteropObject(VeltoSDK::VeltoSdkClient::BridgeClass), state(std::move(shared)) {
  Method("attachHost", 1);
  Method("initialize", 2);
  Method("installBuiltinUi", 0, true);
  Method("bootstrap", 0);
  Method("isSignedIn", 0, true);
  // Reads the id when called, so a test can change the account after the library has been created.
  Method("getUserId", 0, [this](InteropArgs) { return InteropValue(state->userId); });
  Method("canUsePayments", 0, true);
  Method("startConsumablePurchase", 2, true);
  Method("finishPurchase", 2);
  Method("redeemCode", 1);
  Method("acknowledgeRedemption", 1);
  Method("requestStoreCatalog", 2);
  Method("signOut", 0, true);
  Method("restartApplication", 0, true);
  Method("markCloudDirty", 1);
  Method("saveCloudNow", 1);
  Method("trackEvent", 2);
  Method("onHostResume", 0);
  Method("onHostPause", 0);
  Method("onHostStop", 0);
  Method("onHostDestroy", 0);
  Method("setSnapshotProvider", 1, [this](InteropArgs args) {
    state->snapshotProxy = args[0].AsObject();
    return InteropValue();
  });
}

void FakeSdkPlatform::Method(const std::string& name, int arity, InteropValue result) {
  Method(name, arity, [result](InteropArgs) { return result; });
}

void FakeSdkPlatform::Method(const std::string& name, int arity, Answer answer) {
  Define(name, arity, [this, name, answer](InteropArgs args) {
    // The failure check comes before the recording, so a call that raises leaves no trace in
    // calls. It looks at the set on each call, so a test can break a method and mend it again
    // midway.
    if (state->failing.count(name)) throw std::runtime_error("library down");
    std::string call = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) call += ",";
      call += args[i].IsString() ? args[i].AsString() : args[i].KindName();
    }
    state->calls.push_back(call + ")");
    return answer(args);
  });
}

void HostDataFixture::SetUp() {
  EngineFixture::SetUp();
  engine::Clock::SetOverrideMs(StartMs);
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
  VeltoSdkBridge::ResetForTesting();
  VeltoSdkAccountArchive::ResetSessionState();
  VeltoSDK::VeltoSdkClient::ResetForColdStart();
  // The factory captures this copy rather than the fixture, so the state stays alive as long as
  // the registration does.
  const std::shared_ptr<FakeSdkState> state = sdk;
  engine::InteropRegistry::Register(VeltoSDK::VeltoSdkClient::BridgeClass,
                                    [state] { return std::make_shared<FakeSdkPlatform>(state); });
  VeltoSdkBridge::EnsureDispatcher();
  // With the editor fixture there is no device runtime, so the binding is left uninitialised.
  if (VeltoSdkBridge::IsDeviceRuntime()) {
    ASSERT_TRUE(VeltoSdkBridge::Initialize("{}"));
  }
  // Drops the calls made during initialisation, so that a test counts only its own.
  sdk->calls.clear();
}

void HostDataFixture::TearDown() {
  NewGamesManagers::ResetInstance();
  NewGamesDatas::Reset();
  NewGamesPlayersPrefsManagers::ResetInstance();
  VeltoSdkSaveData::ClearCachedManager();
  VeltoSdkCloud::SuppressNotifications = false;
  // These events are static and outlive the test. A handler left subscribed could later run with a
  // captured fixture that is gone.
  VeltoSdkWallet::WalletChanged.Clear();
  VeltoSdkWallet::CurrencyGranted.Clear();
  VeltoSdkBridge::EventReceived.Clear();
  VeltoSdkBridge::ResetForTesting();
  VeltoSDK::VeltoSdkClient::ResetForColdStart();
  engine::InteropRegistry::Unregister(VeltoSDK::VeltoSdkClient::BridgeClass);
  engine::Clock::Reset();
  EngineFixture::TearDown();
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
}

void HostDataFixture::Store(const std::string& saveData) {
  engine::PreferenceStore::Instance().SetString(VeltoSdkSaveData::PrefsKey, saveData);
}

std::string HostDataFixture::Stored() {
  return engine::PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey);
}

// Parsing throws when the stored text is not JSON, so use Stored for damaged or missing saves.
HostDataFixture::Json HostDataFixture::StoredJson() { return Json::parse(Stored()); }

void HostDataFixture::LoadGameStore() { NewGamesPlayersPrefsManagers::Instance().Init(); }

engine::EngineOptions EditorHostFixture::Options() {
  engine::EngineOptions options = HostDataFixture::Options();
  options.editor = true;
  return options;
}

}  // namespace Brambly::Sdk::testing
