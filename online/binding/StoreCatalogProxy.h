#pragma once
#include <functional>
#include <string>

#include "engine/platform/InteropProxy.h"

namespace VeltoSDK {

// The bridge's StoreCatalogCallback for one request. The library calls onStoreCatalogResult(requestId,
// resultJson) on its own thread; a foreign request id is ignored, a matching one completes the request on the
// main thread ("{}" for an empty result).
class StoreCatalogProxy : public engine::InteropProxy {
 public:
  using Completed = std::function<void(const std::string& resultJson)>;

  StoreCatalogProxy(std::string requestId, Completed completed);

  const std::string& RequestId() const { return requestId; }

 private:
  void OnResult(const std::string& resultRequestId, const std::string& resultJson);

  const std::string requestId;
  const Completed completed;
};

}  // namespace VeltoSDK
