#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/InteropObject.h"

namespace velto_local {

// The host's snapshot provider (the bridge's SnapshotProvider proxy). Each call blocks the calling thread while
// the host works on its main thread; the host's refusals and timeouts arrive as engine::InteropException.
class SnapshotLink {
 public:
  void Set(std::shared_ptr<engine::InteropObject> provider);
  bool IsSet() const;

  std::string Build();
  std::string Migrate(const std::string& dataJson);
  bool TryApply(const std::string& expectedLocalJson, const std::string& dataJson);
  bool HasPersistableData(const std::string& dataJson);

 private:
  std::shared_ptr<engine::InteropObject> Provider() const;  // throws SdkError when none is set

  mutable std::mutex mutex;
  std::shared_ptr<engine::InteropObject> provider;
};

}  // namespace velto_local
