#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "online/host/VeltoSdkGiftOutcome.h"

namespace Brambly::Sdk {

// Redeems gift codes typed on the gift-code page: sends the code to the SDK, waits for "RedeemResult" under a
// 60 s guard of real time, and turns a success into exactly one grant (keyed by its transaction key). The
// account that submitted the code is frozen at submission, so a result that comes late (after the time-out,
// or after an account switch) is credited only to that account: at once when it is still signed in, else as a
// stored receipt redeemed the next time it is. The receipt of every success is written before its grant, so
// a grant interrupted by a crash or a failing save is completed by RecoverPendingReceipts on a later start.
//
// Static, main thread only. The time-out guard runs on a runner: any component of the host object, attached
// by whoever owns that object; without one, a redemption waits unguarded.
class VeltoSdkGiftCodeService {
 public:
  static constexpr double TimeoutSeconds = 60;  // real seconds
  static constexpr std::size_t MaxCodeLength = 128;  // UTF-16 code units after trimming

  static void AttachRunner(engine::Component* value);
  static void Initialize();
  static void Shutdown();
  static void ResetSessionState();
  // True when the code was sent to the SDK.
  static bool Submit(std::string_view rawCode);
  static void HandleEvent(const std::string& eventName, const std::string& payloadJson);
  // Grants the signed-in account's pending receipts, silently.
  static void RecoverPendingReceipts();

  static bool IsBusy() { return busy; }
  static bool IsClaimLocked() { return claimLocked; }
  static bool IsAwaiting() { return awaiting; }

  static inline engine::Event<bool> BusyChanged;
  static inline engine::Event<VeltoSdkGiftOutcome> Completed;

 private:
  static void SetBusy(bool value);
  static void RaiseCompleted(VeltoSdkGiftOutcome outcome);
  static engine::Routine TimeoutGuard(std::int32_t generation);
  static void HandleResult(const std::string& payloadJson);
  // Ends the wait without a grant: the toast and outcome only when the time-out has not told the player.
  static void Fail(std::string_view text, bool lock, bool shown);
  static void GrantForOwner(const std::string& transactionKey, const std::string& rewardJson,
                            const std::string& owner, bool shown);
  static std::string ActiveSaveOwner();
  // Files a receipt that cannot be granted now with its account: in its save while that is the active one and
  // started, else in its archive entry.
  static bool FileForOwner(const std::string& transactionKey, const std::string& rewardJson, const std::string& owner);
  // Tells the SDK the result's receipt is stored, so it is not delivered again.
  static void Acknowledge(const std::string& transactionKey);
  // A result the SDK delivers again (its receipt was never acknowledged): stored for its account, then granted
  // by the recovery without a toast. The submission in flight, if any, is left alone.
  static void KeepRedelivered(const nlohmann::ordered_json& result);
  // The active save has not had the game's first-start seeding yet, or there is none: a grant now would make
  // that seeding skip the starting diamonds.
  static bool AwaitsFirstStart();
  static void Recover();
  static void Report(std::string_view actor, std::string_view result, std::string_view errorCode,
                     int validRewards, int skippedRewards);

  static inline bool initialized = false;
  static inline bool busy = false;
  static inline bool awaiting = false;     // a submitted code waits for its result
  static inline bool claimLocked = false;  // after a time-out or a local grant failure
  static inline std::int32_t requestGeneration = 0;
  static inline engine::Handle<engine::Component> runner;
  static inline std::string requestAccountId;  // frozen at submission, consumed by the next result
  static inline bool terminalUiShown = false;  // the time-out told the player already
  static inline std::uint64_t subscription = 0;
};

}  // namespace Brambly::Sdk
