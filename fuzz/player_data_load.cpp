// The stored save document is read back at every start. Whatever the stored text is, the player data store
// must load, store a JSON object, and keep any text it could not read aside byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzScratch.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkSaveData.h"

using Brambly::Sdk::VeltoSdkSaveData;
using Prefs = NewGamesPlayersPrefsManagers;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Damaged documents are logged as errors on almost every input.
  fuzzhost::BootEngine("numble-fuzz-prefs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  store.DeleteKey(Prefs::UnreadableSaveDataKey);
  store.SetString(Prefs::SaveDataKey, text);

  Prefs& prefs = Prefs::Instance();
  prefs.Init();

  const auto stored = VeltoSdkSaveData::ParseObject(store.GetString(Prefs::SaveDataKey));
  if (!prefs.IsDataReady() || !stored) __builtin_trap();
  const bool readable = text.empty() || VeltoSdkSaveData::ParseObject(text).has_value();
  if (!readable && store.GetString(Prefs::UnreadableSaveDataKey) != text) __builtin_trap();

  for (const auto& member : stored->items()) {
    prefs.GetIntData(member.key());
    prefs.GetFloatData(member.key());
    prefs.GetStringData(member.key());
  }
  prefs.GetMergeNumberInfo();
  prefs.GetCardNumberInfo();
  prefs.GetNewDiamondsMergeDatas();
  prefs.GetSkinsData();
  std::string time;
  int count = 0;
  prefs.GetSignInData(time, count);
  prefs.GetNewvTasksDatas(1);
  prefs.GetShopGoodsData(1);
  prefs.GetSingleSignInData(1);
  return 0;
}
