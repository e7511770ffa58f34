#include "tests/online/host/HostFlowFixture.h"

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/InteropRegistry.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkCloud.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk::testing {

void ResetHostAndGameState() {
  VeltoSdkBootstrap::Ready.Clear();
  VeltoSdkBootstrap::SetConfigReadStarter(nullptr);
  VeltoSdkLogoutService::ResetState();
  VeltoSdkLogoutService::BusyChanged.Clear();
  StorePayments::SetBackend(nullptr);
  VeltoSdkPurchaseService::Shutdown();
  VeltoSdkPurchaseService::BusyChanged.Clear();
  VeltoSdkGiftCodeService::Shutdown();
  VeltoSdkGiftCodeService::ResetSessionState();
  VeltoSdkGiftCodeService::AttachRunner(nullptr);
  VeltoSdkGiftCodeService::BusyChanged.Clear();
  VeltoSdkGiftCodeService::Completed.Clear();
  VeltoSdkStoreConfig::ResetInMemory();
  VeltoSdkStoreConfig::AttachRunner(nullptr);
  VeltoSdkStoreConfig::Changed.Clear();
  VeltoSdkIconRegistry::Clear();
  VeltoSdkWallet::WalletChanged.Clear();
  VeltoSdkWallet::CurrencyGranted.Clear();
  VeltoSdkCloud::SuppressNotifications = false;
  if (engine::Engine::IsInitialised()) {
    NewGamesPlayersPrefsManagers::ResetInstance();
    NewGamesPoolsManagers::ClearAll();
  }
  NewGamesManagers::ResetInstance();
  NewGamesEntitysManagers::ResetInstance();
  NewvTimesReckonsManager::ResetInstance();
  NewGamesStatesManagers::ResetForLogout();
  NewGamesDatas::Reset();
  VeltoSdkSaveData::ClearCachedManager();
  VeltoSdkBridge::EventReceived.Clear();
  VeltoSdkBridge::ResetForTesting();
  VeltoSDK::VeltoSdkClient::ResetForColdStart();
}

void HostBootFixture::SetUp() {
  EngineFixture::SetUp();
  engine::Clock::SetOverrideMs(StartMs);
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
  ResetHostAndGameState();
  const std::shared_ptr<FakeSdkState> state = sdk;
  state->userId = "account-a";
  engine::InteropRegistry::Register(VeltoSDK::VeltoSdkClient::BridgeClass,
                                    [state] { return std::make_shared<FakeSdkPlatform>(state); });
  VeltoSdkBootstrap::SetConfigReadStarter([this](std::string_view) { return lastConfigRead = MakeConfigRead(); });
  engine::SceneManager::RegisterScene(0, [] { engine::GameObject::Create("SceneRoot"); });
  engine::SceneManager::LoadScene(0);
}

void HostBootFixture::TearDown() {
  ResetHostAndGameState();
  engine::InteropRegistry::Unregister(VeltoSDK::VeltoSdkClient::BridgeClass);
  engine::Clock::Reset();
  EngineFixture::TearDown();
  ResetHostAndGameState();
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
}

VeltoSdkBootstrap& HostBootFixture::CreateHost() { return VeltoSdkBootstrap::EnsureInstance(); }

bool HostBootFixture::FinishBoot() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    engine::Engine::RunFrame();
    const VeltoSdkBootstrap* host = VeltoSdkBootstrap::Instance();
    if (host && !host->IsBooting()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

void HostBootFixture::Deliver(const std::string& eventName, const Json& payload) {
  const std::string text = payload.dump();
  VeltoSDK::MainThreadDispatcher::Enqueue([eventName, text] { VeltoSDK::VeltoSdkClient::Emit(eventName, text); });
  RunFrames(1);
}

void HostBootFixture::RunFrames(int count) { engine::Engine::RunFrames(count); }

void HostBootFixture::Store(const std::string& saveData) {
  engine::PreferenceStore::Instance().SetString(VeltoSdkSaveData::PrefsKey, saveData);
}

std::string HostBootFixture::Stored() {
  return engine::PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey);
}

std::shared_ptr<engine::PackagedRead> HostBootFixture::FinishedRead(const std::string& text) {
  auto read = std::make_shared<engine::PackagedRead>();
  read->Complete(text);
  return read;
}

std::shared_ptr<engine::PackagedRead> HostBootFixture::UnfinishedRead() {
  return std::make_shared<engine::PackagedRead>();
}

}  // namespace Brambly::Sdk::testing
