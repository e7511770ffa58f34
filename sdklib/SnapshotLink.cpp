#include "sdklib/SnapshotLink.h"

#include "sdklib/SdkError.h"

namespace velto_local {

void SnapshotLink::Set(std::shared_ptr<engine::InteropObject> value) {
  std::lock_guard lock(mutex);
  provider = std::move(value);
}

bool SnapshotLink::IsSet() const {
  std::lock_guard lock(mutex);
  return provider != nullptr;
}

std::shared_ptr<engine::InteropObject> SnapshotLink::Provider() const {
  std::lock_guard lock(mutex);
  if (!provider) throw SdkError("no snapshot provider is set");
  return provider;
}

std::string SnapshotLink::Build() { return Provider()->Call("buildSnapshot").AsOptionalString().value_or(""); }

std::string SnapshotLink::Migrate(const std::string& dataJson) {
  return Provider()->Call("migrateSnapshot", {dataJson}).AsOptionalString().value_or("");
}

bool SnapshotLink::TryApply(const std::string& expectedLocalJson, const std::string& dataJson) {
  return Provider()->Call("tryApplySnapshot", {expectedLocalJson, dataJson}).AsBool();
}

bool SnapshotLink::HasPersistableData(const std::string& dataJson) {
  return Provider()->Call("hasPersistableData", {dataJson}).AsBool();
}

}  // namespace velto_local
