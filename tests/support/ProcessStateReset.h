#pragma once

// Header-only so that every test target that boots the game (in device mode or not) can share it.

#include "game/core/GameSingletons.h"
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

// The game's singletons and statics that outlive an engine run, back to a fresh process: what a logout
// releases, and then the cold-start extras a logout keeps on purpose because no account owns them (the level
// table, the number sprites, whose textures belong to the engine a test shuts down, and the platform doorway).
// Those the scene owns are released only while the engine is up; with it down they went with their scene.
inline void ResetGameSingletons() {
  GameSingletons::ReleaseForRebuild();
  GameSingletons::ReleaseKeptData();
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
  ResetGameSingletons();
  VeltoSdkSaveData::ClearCachedManager();
  VeltoSdkBridge::EventReceived.Clear();
  VeltoSdkBridge::ResetForTesting();
  VeltoSDK::VeltoSdkClient::ResetForColdStart();
}

}  // namespace testsupport
