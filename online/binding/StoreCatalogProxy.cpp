#include "online/binding/StoreCatalogProxy.h"

#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"

namespace VeltoSDK {

StoreCatalogProxy::StoreCatalogProxy(std::string requestId, Completed completed)
    : InteropProxy(VeltoSdkClient::StoreCatalogCallbackInterface),
      requestId(std::move(requestId)),
      completed(std::move(completed)) {
  Define("onStoreCatalogResult", 2, [this](engine::InteropArgs args) {
    OnResult(args[0].AsOptionalString().value_or(""), args[1].AsOptionalString().value_or(""));
    return engine::InteropValue();
  });
}

void StoreCatalogProxy::OnResult(const std::string& resultRequestId, const std::string& resultJson) {
  if (resultRequestId != requestId) return;
  // Copy what the main thread needs first: dropping the proxy from the pending list may free it once the
  // library lets go of its reference.
  Completed done = completed;
  VeltoSdkClient::ForgetStoreCatalogProxy(this);
  if (!done) return;
  MainThreadDispatcher::Enqueue([done, result = resultJson.empty() ? std::string("{}") : resultJson] { done(result); });
}

}  // namespace VeltoSDK
