#pragma once
#include <functional>
#include <memory>
#include <string>

#include "online/binding/SdkEventHandlerList.h"
#include "online/binding/VeltoSdkSnapshotProvider.h"

namespace VeltoSDK {

class StoreCatalogProxy;

// The only code that talks to the SDK's platform library. It creates the library's bridge object by class name
// through the engine's interop registry, turns each SDK operation into one call on it, and carries the library's
// callbacks (events, snapshot requests, store-catalog results) onto the main thread. One client per process.
// Without a bridge, calls make no call and return the fallback named on each; library errors propagate unless
// noted.
class VeltoSdkClient {
 public:
  static constexpr const char* BridgeClass = "com.velto.sdk.VeltoSdkPlatformBridge";
  static constexpr const char* EventListenerInterface = "com.velto.sdk.VeltoSdkPlatformBridge$EventListener";
  static constexpr const char* SnapshotProviderInterface = "com.velto.sdk.VeltoSdkPlatformBridge$SnapshotProvider";
  static constexpr const char* StoreCatalogCallbackInterface =
      "com.velto.sdk.VeltoSdkPlatformBridge$StoreCatalogCallback";
  static constexpr const char* StoreCatalogNotReadyJson =
      "{\"httpStatus\":0,\"code\":-1,\"message\":\"sdk not initialized\",\"data\":{},\"error_code\":\"SDK_NOT_READY\"}";

  // SDK events, delivered on the main thread.
  static inline SdkEventHandlerList OnEvent;

  // Main thread only. True at once when already initialised. A library error is logged, emits OnInitResult
  // {"ok":false,"errorCode":"CONFIG_INVALID"} synchronously and returns false.
  static bool Initialize(const std::string& configJson);
  static bool InstallBuiltinUi();                 // false without a bridge
  static void Bootstrap();
  static void LoginInteractive();
  static void AcceptLegalDocuments();
  static bool IsSignedIn();                       // false
  static std::string GetUserId();                 // "" (also for a null result)
  static std::string GetDisplayName();            // "" (also for a null result)
  static void StartPurchase(const std::string& productId);
  // False without a bridge and while not initialised.
  static bool StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId);
  static void RegisterConsumableProducts(const std::string& productsJson);
  static bool CanUsePayments();                   // false
  static std::string GetLocalizedProductPrice(const std::string& productId);  // ""
  static void FinishPurchase(const std::string& transactionKey, bool localHandled);
  static void SetSnapshotProvider(std::shared_ptr<VeltoSdkSnapshotProvider> provider);
  static void MarkCloudDirty(const std::string& reason);
  static void SaveCloudNow(const std::string& reason);
  static bool CheckpointCloudLocal();             // false
  static std::string GetCachedRemoteSnapshot();   // "{}" (also for a null result)
  static void RedeemCode(const std::string& code);
  // The host has stored the redemption's receipt; until then the library delivers its result again.
  static void AcknowledgeRedemption(const std::string& transactionKey);
  static void TrackEvent(const std::string& name, const std::string& propertiesJson);
  static void FlushTelemetry();
  // Always completes exactly once on the main thread: with the library's result, or StoreCatalogNotReadyJson
  // when there is no bridge or the request call fails.
  static void RequestStoreCatalog(std::function<void(const std::string& resultJson)> completed);
  static bool SignOut();                          // false
  static bool SignOutAndRestart();                // false; a library error is logged and gives false
  static bool RestartApplication();               // false; a library error is logged and gives false
  static void RequestBootstrapExit(const std::string& reason);
  static void OnHostResume();
  static void OnHostPause();
  static void OnHostStop();
  static void OnHostDestroy();
  // Back to not initialised, dropping the bridge; a later Initialize creates a new one. Subscribers and
  // waiting store-catalog requests stay.
  static void ResetForColdStart();

  static bool IsInitialized();
  // Calls every subscriber on the calling thread (the event proxy does so on the main thread).
  static void Emit(const std::string& eventName, const std::string& payloadJson);
  // Store-catalog requests still waiting for their result.
  static int PendingStoreCatalogRequests();

 private:
  friend class StoreCatalogProxy;
  static void ForgetStoreCatalogProxy(const StoreCatalogProxy* proxy);
};

}  // namespace VeltoSDK
