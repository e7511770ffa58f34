#pragma once
#include <functional>
#include <memory>

#include "engine/platform/InteropObject.h"

namespace velto_local {

class LocalSdk;

// The SDK's platform bridge as the binding sees it: an interop object of class ClassName, created through the
// engine's interop registry, whose methods the binding calls by name. This header is the library's statement of
// that interface: the class and nested interface names and, in the constructor, every method with its arity:
//   attachHost(EventListener)                     initialize(context, configJson)
//   installBuiltinUi() -> bool                    bootstrap()   loginInteractive()   acceptLegalDocuments()
//   isSignedIn() -> bool   getUserId() -> text    getDisplayName() -> text
//   startPurchase(productId)                      startConsumablePurchase(productId, clientPurchaseId) -> bool
//   registerConsumableProducts(productsJson)      canUsePayments() -> bool
//   getLocalizedProductPrice(productId) -> text or null                 finishPurchase(transactionKey, handled)
//   setSnapshotProvider(SnapshotProvider)         markCloudDirty(reason)   saveCloudNow(reason)
//   checkpointCloudLocal() -> bool                getCachedRemoteSnapshot() -> text or null
//   redeemCode(code)   acknowledgeRedemption(transactionKey)
//   trackEvent(name, propertiesJson)   flushTelemetry()
//   requestStoreCatalog(requestId, StoreCatalogCallback)
//   signOut() -> bool   signOutAndRestart() -> bool   restartApplication() -> bool
//   requestBootstrapExit(reason)   onHostResume()   onHostPause()   onHostStop()   onHostDestroy()
// Calls return at once; results and events come back on the library's own thread through the proxies.
class VeltoSdkPlatformBridge : public engine::InteropObject {
 public:
  static constexpr const char* ClassName = "com.velto.sdk.VeltoSdkPlatformBridge";
  static constexpr const char* EventListenerInterface = "com.velto.sdk.VeltoSdkPlatformBridge$EventListener";
  static constexpr const char* SnapshotProviderInterface = "com.velto.sdk.VeltoSdkPlatformBridge$SnapshotProvider";
  static constexpr const char* StoreCatalogCallbackInterface =
      "com.velto.sdk.VeltoSdkPlatformBridge$StoreCatalogCallback";

  VeltoSdkPlatformBridge();
  // Dropping the bridge closes its SDK: work still queued for it is discarded.
  ~VeltoSdkPlatformBridge() override;

  const std::shared_ptr<LocalSdk>& Sdk() const { return sdk; }

 private:
  // A method without a result.
  void Procedure(const char* name, int arity, std::function<void(engine::InteropArgs)> body);
  void DefineSession();
  void DefineBilling();
  void DefineCloud();
  void DefineServices();

  std::shared_ptr<LocalSdk> sdk;
};

// Registers the bridge class in the interop registry under ClassName (and, with a window, the built-in payment
// panel). The app calls it once before the host initialises the SDK.
void RegisterPlatformBridge();

}  // namespace velto_local
