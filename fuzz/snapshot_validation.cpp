// Cloud snapshots arrive from the SDK. Validation, migration and the persistable-data check must refuse bad
// input with an error and never crash; an applied snapshot must leave a stored save that validates again and
// that the next snapshot build returns unchanged.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"

using Brambly::Sdk::VeltoSdkSaveData;
using Brambly::Sdk::VeltoSdkWallet;

namespace {

// Above every level: the refusals are expected by the thousand and would drown the fuzzer's own output.
constexpr auto Silent = static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1);

template <typename F>
bool Refused(F&& call) {
  try {
    call();
    return false;
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderrLevel(Silent);
  std::string folder = (std::filesystem::temp_directory_path() / "numble-fuzz-snapshot-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 0;
  engine::PreferenceStore::Open(std::filesystem::path(folder) / "prefs.db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::PreferenceStore::Instance().DeleteKey(VeltoSdkSaveData::PrefsKey);

  if (const auto root = VeltoSdkSaveData::ParseObject(text)) {
    Refused([&] { VeltoSdkWallet::ValidateSnapshotRoot(*root, "fuzz"); });
  }
  std::string migrated;
  if (!Refused([&] { migrated = VeltoSdkWallet::MigrateSnapshot(text); })) {
    // A migrated snapshot is a current, valid document.
    const auto root = VeltoSdkSaveData::ParseObject(migrated);
    if (!root || Refused([&] { VeltoSdkWallet::ValidateSnapshotRoot(*root, "fuzz"); })) __builtin_trap();
  }
  Refused([&] { VeltoSdkWallet::HasPersistableData(text); });

  if (!Refused([&] { VeltoSdkWallet::ApplySnapshot(text); })) {
    const std::string stored = VeltoSdkSaveData::ReadRawJson();
    const auto root = VeltoSdkSaveData::ParseObject(stored);
    if (!root || Refused([&] { VeltoSdkWallet::ValidateSnapshotRoot(*root, "fuzz"); })) __builtin_trap();
    if (VeltoSdkSaveData::GetLong(*root, "schemaVersion", -1) != VeltoSdkWallet::SchemaVersion) __builtin_trap();
    std::string built;
    if (Refused([&] { built = VeltoSdkWallet::BuildSnapshot(); }) || built != stored) __builtin_trap();
  }
  return 0;
}
