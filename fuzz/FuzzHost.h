#pragma once
// The host as the SDK event readers see it, for the fuzz targets that feed them payloads: a headless engine
// with a store in a temporary folder, the SDK bridge over a stand-in platform library that accepts every call,
// and a save document with one pending purchase intent and one pending gift receipt of the signed-in account.
#include <cstdint>
#include <exception>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/InteropObject.h"
#include "engine/platform/InteropRegistry.h"
#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzScratch.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/ui/GameToast.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"

namespace fuzzhost {

using Brambly::Sdk::VeltoSdkSaveData;
using Brambly::Sdk::VeltoSdkWallet;
using Json = nlohmann::ordered_json;

constexpr const char* Account = "account-a";
constexpr std::int64_t StartBalance = 100;
const char* const StartDocument =
    R"({"PlayerToken":100,"schemaVersion":1,"SdkAccountId":"account-a","SdkWalletSavedAt":5,)"
    R"("SdkProcessedTx":["vt_tx_old"],)"
    R"("SdkPurchaseIntents":{"cp-1":{"p":"gems","a":"account-a","s":"pending","t":1,"r":"{\"1\":50}","k":""}},)"
    R"("SdkRedeemReceipts":{"vt_gift_1":{"r":"{\"1\":10}","a":"account-a","s":"pending","t":1}}})";

class StandInPlatform : public engine::InteropObject {
 public:
  StandInPlatform() : InteropObject(VeltoSDK::VeltoSdkClient::BridgeClass) {
    for (const char* name : {"markCloudDirty", "saveCloudNow", "redeemCode", "acknowledgeRedemption", "attachHost"}) {
      Define(name, 1, [](engine::InteropArgs) { return engine::InteropValue(); });
    }
    for (const char* name : {"initialize", "trackEvent", "finishPurchase"}) {
      Define(name, 2, [](engine::InteropArgs) { return engine::InteropValue(); });
    }
    Define("getUserId", 0, [](engine::InteropArgs) { return engine::InteropValue(std::string(Account)); });
    Define("canUsePayments", 0, [](engine::InteropArgs) { return engine::InteropValue(true); });
    Define("startConsumablePurchase", 2, [](engine::InteropArgs) { return engine::InteropValue(true); });
  }
};

class Runner : public engine::Component {};

// Boots the world once per process, silent and with its store in memory (see FuzzScratch.h).
inline engine::Component* Boot() {
  BootEngine("numble-fuzz-host");
  engine::InteropRegistry::Register(VeltoSDK::VeltoSdkClient::BridgeClass,
                                    [] { return std::make_shared<StandInPlatform>(); });
  Brambly::Sdk::VeltoSdkBridge::EnsureDispatcher();
  Brambly::Sdk::VeltoSdkBridge::Initialize("{}");
  Brambly::Sdk::VeltoSdkBridge::SetReady(true);
  engine::GameObject* host = engine::GameObject::Create("FuzzHost");
  host->DontDestroyOnLoad();
  return host->AddComponent<Runner>();
}

// The start document stored again; the game's data loaded from it or not.
inline void Reset(bool gameLoaded) {
  NewGamesPlayersPrefsManagers::ResetInstance();
  VeltoSdkSaveData::ClearCachedManager();
  GameToast::HideAll();
  engine::Engine::RunFrame();
  engine::PreferenceStore::Instance().SetString(VeltoSdkSaveData::PrefsKey, StartDocument);
  if (gameLoaded) NewGamesPlayersPrefsManagers::Instance().Init();
}

struct Ledger {
  std::int64_t balance = 0;
  std::set<std::string> processed;
};

// The stored document, which must still be valid whatever the event was.
inline Ledger Stored() {
  const auto root = VeltoSdkSaveData::ParseObject(engine::PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey));
  if (!root) __builtin_trap();
  try {
    VeltoSdkWallet::ValidateSnapshotRoot(*root, "fuzz");
  } catch (const std::exception&) {
    __builtin_trap();
  }
  Ledger ledger;
  ledger.balance = VeltoSdkSaveData::GetLong(*root, "PlayerToken", 0);
  for (const Json& key : VeltoSdkSaveData::GetArray(*root, VeltoSdkWallet::KeyProcessedTx)) {
    ledger.processed.insert(key.get<std::string>());
  }
  return ledger;
}

// One event may grant once at most, and only together with the record of its transaction key.
inline void CheckAtMostOneAtomicGrant(const Ledger& before, const Ledger& after) {
  if (after.processed.size() < before.processed.size() || after.processed.size() > before.processed.size() + 1)
    __builtin_trap();
  const bool recorded = after.processed.size() == before.processed.size() + 1;
  if (!recorded && after.balance != before.balance) __builtin_trap();  // money without its record
  if (after.balance < before.balance) __builtin_trap();
}

}  // namespace fuzzhost
