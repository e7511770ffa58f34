#pragma once

// Header-only so that every test target that boots the game (in device mode or not) can share it.

#include "engine/core/Engine.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "game/ui/NewvPlatsformUtils.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkCloud.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkRecoveryNotice.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkWallet.h"

namespace testsupport {

// The game's singletons and statics that outlive an engine run, back to a fresh process.
inline void ResetGameSingletons() {
  NewGamesManagers::ResetInstance();
  NewGamesEntitysManagers::ResetInstance();
  NewvTimesReckonsManager::ResetInstance();
  NewGamesStatesManagers::ResetForLogout();
  NewDsUIsManagers::ResetInstance();
  NewvPlatsformUtils::ResetInstance();
  NewGamesStaticsDatasManagers::NewLevelsDatasDic.reset();
  NewGamePlaysLogics::gameStarted = 0;
  NewGamesDatas::Reset();
}

// Every service, singleton and static the game and the host keep, back to a fresh process.
inline void ResetHostAndGameState() {
  using namespace Brambly::Sdk;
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
  VeltoSdkRecoveryNotice::Reset();
  VeltoSdkAccountArchive::ResetSessionState();
  VeltoSdkWallet::WalletChanged.Clear();
  VeltoSdkWallet::CurrencyGranted.Clear();
  VeltoSdkCloud::SuppressNotifications = false;
  if (engine::Engine::IsInitialised()) {
    NewGamesPlayersPrefsManagers::ResetInstance();
    NewGamesPoolsManagers::ClearAll();
  }
  ResetGameSingletons();
  VeltoSdkSaveData::ClearCachedManager();
  VeltoSdkBridge::EventReceived.Clear();
  VeltoSdkBridge::ResetForTesting();
  VeltoSDK::VeltoSdkClient::ResetForColdStart();
}

}  // namespace testsupport
