// Cloud snapshots arrive from the SDK. Validation, migration and the persistable-data check must refuse bad
// input with an error and never crash; an applied snapshot must leave a stored save that validates again and
// that the next snapshot build returns unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzScratch.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"

using Brambly::Sdk::VeltoSdkSaveData;
using Brambly::Sdk::VeltoSdkWallet;

namespace {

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
  fuzzhost::SilenceLog();  // the refusals come by the thousand
  engine::PreferenceStore::Open(fuzzhost::ScratchFolder("numble-fuzz-snapshot") / "prefs.db");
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
