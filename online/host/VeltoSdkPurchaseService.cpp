/*
 * Carries a consumable purchase from a saved intent to a granted reward. BeginPurchase persists
 * the intent, marks the flow active and starts the platform purchase; later SDK events enter
 * through HandleEvent, which decides whether toasts may show and hands them to the table in
 * Dispatch. A verified order goes to HandleVerified, which holds, rejects or grants it. Held
 * orders wait in memory until FlushPendingVerified replays them. Login events must pass through
 * HandleEvent in stream order, because eventAccount records which account a verification was sent
 * for.
 */
#include "online/host/VeltoSdkPurchaseService.h"

#include <map>
#include <string_view>

#include "engine/platform/Guid.h"
#include "online/binding/SdkEvents.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkCloud.h"
#include "online/host/VeltoSdkDiagnostics.h"
#include "online/host/VeltoSdkHostEvents.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkRewards.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkTexts.h"
#include "online/host/VeltoSdkToast.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk {

using VeltoSDK::SdkEvents;

namespace {

using Json = nlohmann::ordered_json;

// The client purchase id travels under one of three spellings, depending on the SDK's path.
std::string ClientPurchaseId(const Json& payload) {
  // The first non-empty spelling wins, and an empty result means the payload names no client
  // purchase.
  for (const char* key : {"clientPurchaseId", "client_purchase_id", "clientId"}) {
    std::string id = VeltoSdkSaveData::GetString(payload, key, "");
    if (!id.empty()) return id;
  }
  return "";
}

// Pending counts as an end: a verification that follows it no longer matches the active id, so it
// is delivered without toasts. PurchaseFinished is absent because PurchaseVerified has already
// ended the flow.
bool EndsActiveFlow(const std::string& eventName) {
  return eventName == SdkEvents::PurchasePending || eventName == SdkEvents::PurchaseCanceled || eventName == SdkEvents::PurchaseStartFailed ||
         eventName == SdkEvents::PurchaseVerified;
}

}  // namespace

void VeltoSdkPurchaseService::Initialize() {
  // A second subscription would pass each event to HandleEvent twice.
  if (initialized) return;
  subscription = VeltoSdkBridge::EventReceived.Subscribe(
      [](const std::string& name, const std::string& payload) { HandleEvent(name, payload); });
  initialized = true;
}

void VeltoSdkPurchaseService::Shutdown() {
  if (!initialized) return;
  VeltoSdkBridge::EventReceived.Unsubscribe(subscription);
  subscription = 0;
  initialized = false;
  activeClientPurchaseId.clear();
  // Queued orders were never passed to FinishPurchase, so dropping them here leaves them
  // unfinished with the SDK rather than declined.
  pendingVerifiedPayloads.clear();
  eventAccount.clear();
  SetBusy(false);
}

// eventAccount is left alone, since it follows the LoginStateChanged events and may already name
// the new account.
void VeltoSdkPurchaseService::ResetSessionState() {
  activeClientPurchaseId.clear();
  SetBusy(false);
}

void VeltoSdkPurchaseService::SetBusy(bool value) {
  if (busy == value) return;
  // Stored before the event is raised, so a handler that asks IsBusy sees the new value. A
  // throwing handler is only logged, and the purchase step that called this goes on.
  busy = value;
  VeltoSdkHostEvents::RaiseLogged(BusyChanged, "purchase busy handler failed: ", value);
}

bool VeltoSdkPurchaseService::BeginPurchase(const VeltoSdkStoreEntry* entry) {
  // Returns false in each case so that a check can log, toast and leave in one statement; the
  // caller passes the log function to choose the level.
  const auto refuse = [](void (*log)(std::string_view), std::string_view reason) {
    log(reason);
    VeltoSdkToast::Payment(VeltoSdkTexts::PaymentCannotStart);
    return false;
  };
  // An entry without rewards is refused because the intent's reward list is what the order will
  // later be granted from.
  if (!entry || entry->ProductId.empty() || entry->Rewards.empty()) {
    return refuse(VeltoSdkLog::Warn, "purchase rejected: invalid store entry");
  }
  if (!VeltoSdkBridge::IsReady()) return refuse(VeltoSdkLog::Warn, "purchase rejected: sdk not ready");
  // Unlike the other refusals, this one shows no toast.
  if (busy) {
    VeltoSdkLog::Warn("purchase rejected: another payment flow is active");
    return false;
  }
  if (!VeltoSdkBridge::CanUsePayments()) return refuse(VeltoSdkLog::Warn, "purchase rejected: billing unavailable");
  const std::string accountId = VeltoSdkBridge::GetUserId();
  if (accountId.empty()) return refuse(VeltoSdkLog::Error, "purchase rejected: current account is empty");

  VeltoSdkWallet::PurchaseIntent intent;
  intent.ClientPurchaseId = engine::Guid::NewHex32();
  intent.ProductId = entry->ProductId;
  intent.AccountId = accountId;
  // The state later moves to "verified", "canceled" or "failed" through UpdatePurchaseIntent.
  intent.State = "pending";
  intent.Rewards = entry->Rewards;
  // The intent is on disk before the platform hears of the order, so its verification can always be matched.
  if (!VeltoSdkWallet::SavePurchaseIntent(intent)) {
    return refuse(VeltoSdkLog::Error, "purchase rejected: failed to persist purchase snapshot");
  }
  // Set before the platform call, so an event raised while that call is still running already
  // matches this flow.
  activeClientPurchaseId = intent.ClientPurchaseId;
  SetBusy(true);
  if (VeltoSdkBridge::StartConsumablePurchase(entry->ProductId, intent.ClientPurchaseId)) {
    VeltoSdkLog::Info("purchase started: product=" + entry->ProductId +
                      " clientPurchaseId=" + VeltoSdkLog::Hash8(intent.ClientPurchaseId));
    return true;
  }
  // Undoes the active flow when the platform refuses to start; the intent stays on record, marked
  // "failed".
  activeClientPurchaseId.clear();
  VeltoSdkWallet::UpdatePurchaseIntent(intent.ClientPurchaseId, "failed", "");
  SetBusy(false);
  VeltoSdkLog::Warn("purchase start failed: product=" + entry->ProductId);
  VeltoSdkToast::Payment(VeltoSdkTexts::PaymentCannotStart);
  return false;
}

void VeltoSdkPurchaseService::HandleEvent(const std::string& eventName, const std::string& payloadJson) {
  if (eventName == SdkEvents::LoginStateChanged) {
    const Json root = VeltoSdkSaveData::ParseObject(payloadJson).value_or(Json::object());
    // A payload that is unreadable or lacks signedIn counts as signed out and empties the account.
    eventAccount = VeltoSdkSaveData::GetBool(root, "signedIn", false) ? VeltoSdkSaveData::GetString(root, "userId", "") : "";
    return;
  }
  const std::string id = ClientPurchaseId(VeltoSdkSaveData::ParseObject(payloadJson).value_or(Json()));
  // The empty check matters when no flow is active: an event without an id would otherwise match,
  // "" against "", and show toasts for an order the player did not just start.
  const bool active = !activeClientPurchaseId.empty() && id == activeClientPurchaseId;
  // The active flow ends on these events, also when handling them raised an error.
  struct EndOfFlow {
    bool ends;
    ~EndOfFlow() {
      // Clearing waits until Dispatch has returned, because HandleVerified still compares the
      // order's id with the active one.
      if (ends) activeClientPurchaseId.clear();
    }
  } endOfFlow{active && EndsActiveFlow(eventName)};
  if (active) {
    Dispatch(eventName, payloadJson);
  } else {
    // Orders of earlier runs or other flows: the player did not just start them, so no toasts.
    VeltoSdkToast::RunSilent([&] { Dispatch(eventName, payloadJson); });
  }
}

void VeltoSdkPurchaseService::Dispatch(const std::string& eventName, const std::string& payloadJson) {
  using Handler = void (*)(const Json& root, const std::string& payloadJson);
  // Built once, on the first call. The handlers are plain function pointers, so they capture
  // nothing and work through the class's static members.
  static const std::map<std::string_view, Handler> handlers{
      {SdkEvents::PurchaseStarted,
       [](const Json& root, const std::string&) {
         VeltoSdkLog::Info("purchase started event: product=" +
                           VeltoSdkSaveData::GetString(root, "productId", "unknown"));
       }},
      {SdkEvents::PurchasePending,
       [](const Json&, const std::string&) {
         // Frees the page for another purchase while this order waits. The intent is not updated,
         // so a later verification can still be matched with it.
         SetBusy(false);
         VeltoSdkToast::Payment(VeltoSdkTexts::PaymentPending);
         Report("pending", "failed", "PENDING", 0, 0);
         VeltoSdkLog::Info("purchase pending: awaiting platform confirmation");
       }},
      {SdkEvents::PurchaseCanceled,
       [](const Json& root, const std::string&) {
         SetBusy(false);
         VeltoSdkToast::Payment(VeltoSdkTexts::PaymentCanceled);
         const std::string id = ClientPurchaseId(root);
         if (!id.empty()) VeltoSdkWallet::UpdatePurchaseIntent(id, "canceled", "");
         VeltoSdkLog::Info("purchase canceled: clientPurchaseId=" + VeltoSdkLog::Hash8(id));
       }},
      {SdkEvents::PurchaseStartFailed,
       [](const Json& root, const std::string&) {
         SetBusy(false);
         const std::string id = ClientPurchaseId(root);
         if (!id.empty()) VeltoSdkWallet::UpdatePurchaseIntent(id, "failed", "");
         VeltoSdkToast::Payment(VeltoSdkTexts::PaymentCannotStart);
         const std::string errorCode = VeltoSdkSaveData::GetString(root, "errorCode", "UNKNOWN");
         Report("start_failed", "failed", errorCode, 0, 0);
         VeltoSdkLog::Warn("purchase start failed: error=" + errorCode);
       }},
      {SdkEvents::PurchaseVerified,
       [](const Json&, const std::string& payload) {
         // Falls back to the signed-in account when no login event has come yet or the last one
         // reported a sign-out.
         HandleVerified({payload, eventAccount.empty() ? VeltoSdkBridge::GetUserId() : eventAccount});
       }},
      {SdkEvents::PurchaseFinished,
       [](const Json& root, const std::string&) {
         SetBusy(false);
         VeltoSdkLog::Info(
             "purchase finished: tx=" + VeltoSdkLog::Hash8(VeltoSdkSaveData::GetString(root, "transactionKey", "")) +
             " finalization=" + VeltoSdkSaveData::GetString(root, "finalizationState", ""));
       }},
  };
  const auto handler = handlers.find(eventName);
  // The whole SDK event stream passes here, so names without a handler are ignored.
  if (handler == handlers.end()) return;
  // The raw text goes along with the parsed root because a verification may be queued and must
  // then be parsed again at the flush.
  handler->second(VeltoSdkSaveData::ParseObject(payloadJson).value_or(Json()), payloadJson);
}

// Leaves the persisted intent in the state it had; reporting and logging the reason is up to the
// caller.
void VeltoSdkPurchaseService::RejectOrder(const std::string& transactionKey) {
  VeltoSdkBridge::FinishPurchase(transactionKey, false);
  SetBusy(false);
  VeltoSdkToast::Payment(VeltoSdkTexts::PaymentDeliveryFailed);
}

void VeltoSdkPurchaseService::Report(std::string_view actor, std::string_view result, std::string_view errorCode,
                                     int validRewards, int skippedRewards) {
  VeltoSdkDiagnostics::ReportResult("host_purchase_result", "purchase_result", actor, result, errorCode,
                                    validRewards, skippedRewards);
}

void VeltoSdkPurchaseService::HandleVerified(const Verification& verification) {
  // Checked before parsing, so even a malformed payload is queued first and dropped only when it
  // is replayed.
  if (!VeltoSdkSaveData::IsGameManagerReady()) {
    return Hold(verification, "purchase verified queued until game data is ready");
  }
  const auto payload = VeltoSdkSaveData::ParseObject(verification.payloadJson);
  if (!payload) {
    VeltoSdkLog::Error("purchase verified payload invalid");
    return;
  }
  const Json& root = *payload;
  const std::string transactionKey = VeltoSdkSaveData::GetString(root, "transactionKey", "");
  const std::string productId = VeltoSdkSaveData::GetString(root, "productId", "");
  const std::string rewardJson = VeltoSdkSaveData::GetString(root, "rewardJson", "");
  const std::string clientPurchaseId = ClientPurchaseId(root);

  // Without the key the order can neither be checked against processed transactions nor be
  // finished, so nothing is granted or declined.
  if (transactionKey.empty()) {
    VeltoSdkLog::Error("purchase verified without transactionKey; keeping order");
    SetBusy(false);
    VeltoSdkToast::Payment(VeltoSdkTexts::PaymentDeliveryFailed);
    return;
  }
  const std::string tx = VeltoSdkLog::Hash8(transactionKey);
  // An earlier run may have granted the order and stopped before finishing it, so it is finished
  // as handled without a second grant. This precedes the ownership checks, so none of them can
  // decline an order already granted.
  if (VeltoSdkWallet::IsTransactionProcessed(transactionKey)) {
    VeltoSdkBridge::FinishPurchase(transactionKey, true);
    SetBusy(false);
    VeltoSdkLog::Info("purchase verified already processed: tx=" + tx);
    return;
  }
  const std::string accountId = VeltoSdkBridge::GetUserId();
  VeltoSdkWallet::PurchaseIntent intent;
  const bool known = VeltoSdkWallet::TryLoadPurchaseIntent(clientPurchaseId, intent);
  // An order of its buyer reaches the game late around a switch of accounts: sent before the switch away, or
  // after the buyer signed in again but before its save is back. Declined, it would be lost to the buyer; it
  // waits, unfinished, until the buyer's save is the active one and the buyer the signed-in account.
  const std::string buyer = known ? intent.AccountId : VeltoSdkAccountArchive::IntentOwner(clientPurchaseId);
  // Example: buyer A, sent for A, while B is signed in: held. Buyer A, sent for A, A signed in and
  // A's save active: goes on. Buyer A but sent for B: not held, and with a matching intent the
  // account check below rejects it if B is signed in.
  if (!buyer.empty() && buyer == verification.account &&
      (buyer != accountId || buyer != VeltoSdkAccountArchive::ActiveSaveAccount())) {
    // Only the active flow releases busy here; holding an older order must not unlock a purchase
    // still in progress.
    if (clientPurchaseId == activeClientPurchaseId) SetBusy(false);
    return Hold(verification, "purchase verified held for its buyer's save: tx=" + tx +
                                  " buyer=" + VeltoSdkLog::Hash8(buyer));
  }
  // Without the intent there is no record of the promised rewards, so nothing can be granted.
  if (!known) {
    RejectOrder(transactionKey);
    Report("ownership_unknown", "failed", "SNAPSHOT_MISSING", 0, 0);
    VeltoSdkLog::Warn("purchase verified without matching snapshot: tx=" + tx + " product=" + productId +
                      " clientPurchaseId=" + VeltoSdkLog::Hash8(clientPurchaseId));
    return;
  }
  if (intent.ProductId != productId) {
    RejectOrder(transactionKey);
    VeltoSdkLog::Warn("purchase product mismatch: snapshot=" + intent.ProductId + " verified=" + productId);
    return;
  }
  // The empty checks are needed because two empty ids would compare equal and pass as the same
  // account.
  if (intent.AccountId.empty() || accountId.empty() || intent.AccountId != accountId) {
    RejectOrder(transactionKey);
    Report("ownership_unknown", "failed", "ACCOUNT_MISMATCH", 0, 0);
    VeltoSdkLog::Warn("purchase account mismatch: snapshot=" + VeltoSdkLog::Hash8(intent.AccountId) +
                      " current=" + VeltoSdkLog::Hash8(accountId));
    return;
  }
  int skipped = 0;
  std::string parseError;
  const std::vector<VeltoRewardItem> extra = VeltoSdkRewards::ParseServerReward(rewardJson, skipped, parseError);
  // A bad server reward is only logged; the rewards promised in the intent are still granted.
  if (!parseError.empty()) VeltoSdkLog::Warn("purchase extra reward unparsable: " + parseError);
  // The promised rewards come from the intent, never from the catalog as it is now.
  std::vector<VeltoRewardItem> merged;
  std::string mergeError;
  if (!VeltoSdkRewards::TryMerge(intent.Rewards, extra, merged, mergeError)) {
    RejectOrder(transactionKey);
    VeltoSdkLog::Error("purchase reward merge rejected: " + mergeError);
    return;
  }
  std::string applyError;
  bool alreadyProcessed = false;
  std::int64_t grantedAmount = 0;
  const auto mergedCount = static_cast<int>(merged.size());
  // Also succeeds for a key that was already processed; alreadyProcessed then turns the report
  // into "duplicate" and suppresses the success toast.
  if (!VeltoSdkWallet::ApplyRewards(transactionKey, accountId, merged, applyError, alreadyProcessed, grantedAmount)) {
    RejectOrder(transactionKey);
    Report("apply_failed", "failed", applyError, mergedCount, skipped);
    VeltoSdkLog::Error("purchase reward delivery failed: tx=" + tx + " error=" + applyError);
    return;
  }
  // Finishing comes after the grant: in the reverse order, a stop between the two would leave a
  // finished order without its rewards.
  VeltoSdkWallet::UpdatePurchaseIntent(intent.ClientPurchaseId, "verified", transactionKey);
  VeltoSdkBridge::FinishPurchase(transactionKey, true);
  SetBusy(false);
  VeltoSdkCloud::SaveNow("purchase_result");
  Report(alreadyProcessed ? "duplicate" : "granted", "applied", "", mergedCount, skipped);
  VeltoSdkLog::Info("purchase delivered: tx=" + tx + " amount=" + std::to_string(grantedAmount) +
                    " skipped=" + std::to_string(skipped));
  if (!alreadyProcessed) VeltoSdkToast::Payment(VeltoSdkTexts::PaymentSuccess);
}

void VeltoSdkPurchaseService::Hold(const Verification& verification, const std::string& reason) {
  // With the limit of 16, the seventeenth verification is not queued.
  if (pendingVerifiedPayloads.size() >= MaxPendingVerifiedPayloads) {
    // Left unfinished, so the SDK delivers it again at a later sign-in or launch.
    VeltoSdkLog::Error("purchase verified queue full; keeping orders for next launch");
    return;
  }
  pendingVerifiedPayloads.push_back(verification);
  VeltoSdkLog::Info(reason + ": count=" + std::to_string(pendingVerifiedPayloads.size()));
}

void VeltoSdkPurchaseService::FlushPendingVerified() {
  if (!VeltoSdkSaveData::IsGameManagerReady() || pendingVerifiedPayloads.empty()) return;
  // Moved out first because HandleVerified may call Hold, which appends to the member vector;
  // looping over that vector directly could invalidate the iteration. An order held again waits
  // for the next flush.
  const std::vector<Verification> queued = std::move(pendingVerifiedPayloads);
  pendingVerifiedPayloads.clear();
  for (const Verification& verification : queued) {
    // Caught per order, so one failure does not stop those behind it. The failed one is not put
    // back in the queue.
    try {
      VeltoSdkToast::RunSilent([&] { HandleVerified(verification); });
    } catch (const std::exception& e) {
      VeltoSdkLog::Error(std::string("queued purchase verified failed: ") + e.what());
    }
  }
}

}  // namespace Brambly::Sdk
