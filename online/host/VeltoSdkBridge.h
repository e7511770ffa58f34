#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace Brambly::Sdk {

// The host's only doorway to the SDK client. Every call is guarded: inside the editor it makes no call and
// returns its off-device value, and an error raised by the client is logged and turned into that same value,
// so no SDK error ever reaches a caller. It also holds the host-wide SDK state (ready, initialised, session
// generation) and pumps SDK events to host subscribers. Main thread only, except subscribing to EventReceived.
class VeltoSdkBridge {
 public:
  // (event name, payload JSON text), on the main thread. A subscriber that throws stops this event from
  // reaching the subscribers after it; the error is logged.
  static inline engine::Event<const std::string&, const std::string&> EventReceived;

  static constexpr const char* StoreCatalogUnavailableJson =
      "{\"httpStatus\":0,\"code\":-1,\"message\":\"unavailable\",\"data\":{},\"error_code\":\"SDK_NOT_READY\"}";

  static bool IsDeviceRuntime();
  static bool IsInitialized() { return initialized; }
  static bool IsReady() { return ready; }
  static int SessionGeneration() { return sessionGeneration; }

  // Clears ready and returns the next session generation.
  static int BeginSession();
  static void SetReady(bool value) { ready = value; }
  static void MarkInitialized(bool value) { initialized = value; }
  static void AttachEventPump();
  static void DetachEventPump();
  static bool IsEventPumpAttached() { return pumpAttached; }
  static void EnsureDispatcher();

  static bool Initialize(const std::string& configJson);
  static bool InstallBuiltinUi();
  // Registers a new host snapshot provider with the client.
  static void SetSnapshotProvider();
  static void Bootstrap();
  static bool IsSignedIn();
  static std::string GetUserId();
  static bool CanUsePayments();
  static bool StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId);
  static void FinishPurchase(const std::string& transactionKey, bool localHandled);
  static void RedeemCode(const std::string& code);
  static void AcknowledgeRedemption(const std::string& transactionKey);
  // Off a device, or when the client call fails, `completed` runs at once with StoreCatalogUnavailableJson.
  static void RequestStoreCatalog(std::function<void(const std::string& resultJson)> completed);
  static bool SignOut();
  static bool RestartApplication();
  static void MarkCloudDirty(const std::string& reason);
  static void SaveCloudNow(const std::string& reason);
  // The signed-in account's latest cloud save as the SDK holds it; "{}" when there is none.
  static std::string GetCachedRemoteSnapshot();
  static void TrackEvent(const std::string& name, const std::string& propertiesJson);
  static void ForwardResume();
  static void ForwardPause();
  static void ForwardStop();
  static void ForwardDestroy();
  // Client reset on a device; then ready and initialised are cleared in every case.
  static void ResetForColdStart();

  // Detaches the pump and forgets every flag, the editor warning and the generation, so each test starts
  // from a fresh process state. Subscribers of EventReceived are left to their owners.
  static void ResetForTesting();

 private:
  static void WarnEditorOnce(const char* action);
  static void HandleEvent(const std::string& eventName, const std::string& payloadJson);

  static inline bool pumpAttached = false;
  static inline bool ready = false;
  static inline bool initialized = false;
  static inline int sessionGeneration = 0;
  static inline bool editorWarned = false;
  static inline std::uint64_t pumpToken = 0;  // the client subscription while pumpAttached
};

}  // namespace Brambly::Sdk
