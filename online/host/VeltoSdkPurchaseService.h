#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "online/host/VeltoSdkStoreEntry.h"

namespace Brambly::Sdk {

// Consumable in-app purchases of catalog products, from a persisted intent to exactly one grant per verified
// order. The intent (product, buyer, promised rewards) is saved before the platform purchase starts, so a
// verification that comes later, after a crash, a restart or for another account, is granted only against that
// record and only to the account that started it. The transaction key makes the grant idempotent.
// Verifications that arrive before the game's data is loaded, or before their buyer's save is the active one
// again around a switch of accounts, wait in a bounded queue. The library hands an order's verification only
// to its own account, and its sign-ins reach the game in order with its other events: the account an event
// was sent for is the one of the last LoginStateChanged before it.
//
// Static, main thread only: the bridge delivers SDK events on the main thread.
class VeltoSdkPurchaseService {
 public:
  static constexpr std::size_t MaxPendingVerifiedPayloads = 16;

  // Subscribes to the bridge's event stream (once).
  static void Initialize();
  // Unsubscribes and forgets the active flow and the queue.
  static void Shutdown();
  // Another account has signed in: the flow the previous account started can no longer end in this session,
  // so it stops blocking purchases. The queued verifications and the persisted intents stay; each is still
  // granted only to the account that made it.
  static void ResetSessionState();
  // Starts the platform purchase of `entry`; true when it was started. A null entry is rejected.
  static bool BeginPurchase(const VeltoSdkStoreEntry* entry);
  // Every SDK event passes here; purchase events of flows not started in this run are handled silently.
  static void HandleEvent(const std::string& eventName, const std::string& payloadJson);
  // Replays, in order, the verifications queued before game data was ready; those whose buyer's save is still
  // not the active one wait on.
  static void FlushPendingVerified();

  static bool IsBusy() { return busy; }
  static std::size_t PendingVerifiedCount() { return pendingVerifiedPayloads.size(); }
  static inline engine::Event<bool> BusyChanged;

 private:
  static void SetBusy(bool value);
  static void Dispatch(const std::string& eventName, const std::string& payloadJson);
  struct Verification {
    std::string payloadJson;
    std::string account;  // the account the library sent it for
  };
  static void HandleVerified(const Verification& verification);
  // Finishes the order as not handled and tells the player that delivery failed.
  static void RejectOrder(const std::string& transactionKey);
  // Keeps a verification to hand over again at the next flush.
  static void Hold(const Verification& verification, const std::string& reason);
  static void Report(std::string_view actor, std::string_view result, std::string_view errorCode,
                     int validRewards, int skippedRewards);

  static inline bool busy = false;
  static inline bool initialized = false;
  static inline std::string activeClientPurchaseId;  // the flow started in this process; "" when none
  static inline std::vector<Verification> pendingVerifiedPayloads;  // in arrival order
  static inline std::string eventAccount;  // of the last LoginStateChanged; "" when none came since Initialize
  static inline std::uint64_t subscription = 0;  // token of the bridge event subscription
};

}  // namespace Brambly::Sdk
