// The stored save document is read back at every start. Whatever the stored text is, the player data store
// must load, store a JSON object, and keep any text it could not read aside byte for byte.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkSaveData.h"

using Brambly::Sdk::VeltoSdkSaveData;
using Prefs = NewGamesPlayersPrefsManagers;

namespace {

// Above every level: damaged documents are logged as errors on almost every input.
constexpr auto Silent = static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "numble-fuzz-prefs-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 0;
  engine::EngineOptions options;
  options.headless = true;
  options.dataDir = folder;
  options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
  options.seed = 1;
  engine::Engine::Init(options);
  engine::Log::SetStderrLevel(Silent);
  engine::SceneManager::RegisterScene(0, [] {});
  engine::SceneManager::LoadScene(0);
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
