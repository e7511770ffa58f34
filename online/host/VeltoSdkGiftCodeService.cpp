/*
 * Carries a typed gift code from the page to the SDK and its answer back to the player's save.
 * Submit freezes the account and starts the time-out guard; the answer comes in through the
 * bridge's event and is rejected, granted at once, or filed as a receipt for the account that owns
 * it. The flags for busy, awaiting and locked together decide whether a new code may be sent, and
 * a generation counter tells a guard that its request is over. Results are acknowledged to the SDK
 * only after a receipt or the processed ledger holds them. Initialize must run before any answer
 * can be heard.
 */
#include "online/host/VeltoSdkGiftCodeService.h"

#include <optional>
#include <vector>

#include "engine/core/WorkDeadline.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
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

std::string Flag(bool value) { return value ? "True" : "False"; }

// UTF-8 continuation bytes have the form 10xxxxxx, so 0xA0 & 0xC0 gives 0x80 and matches, while a
// lead byte such as 0xC2 gives 0xC0 and does not.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Unicode white space, as a phone keyboard may type it (no-break and ideographic spaces included).
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point of one UTF-8 sequence (a lead byte and its continuation bytes); U+FFFD when malformed.
char32_t Decode(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (lead < 0x80) return sequence.size() == 1 ? lead : 0xFFFD;
  // The lead byte tells how many continuation bytes must follow. A stray continuation byte, or a
  // lead of 0xF8 and above, gives 0 and is reported as malformed below.
  const std::size_t extra = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (extra == 0 || sequence.size() != extra + 1) return 0xFFFD;
  // The mask keeps the payload bits of the lead. For the ideographic space E3 80 80, extra is 2
  // and the mask 0x0F, so c starts as 3 and two shifts by six make it 0x3000.
  char32_t c = lead & (0x3F >> extra);
  for (std::size_t i = 1; i <= extra; ++i) c = (c << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return c;
}

// Length of the UTF-8 sequence that starts at `at`.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && IsContinuation(static_cast<unsigned char>(text[end]))) ++end;
  return end - at;
}

// Works on whole sequences from both ends, since white space may take several bytes. A malformed
// sequence decodes to U+FFFD, which is not white space, so trimming stops there and leaves it in
// the text. The result is a view into the caller's buffer and may be empty.
std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = SequenceLength(text, 0);
    if (!IsWhiteSpace(Decode(text.substr(0, length)))) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    // Steps back from the last byte to its lead byte. A trailing no-break space is C2 A0; looked
    // at alone, A0 would count as malformed and stay.
    std::size_t start = text.size() - 1;
    while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
    if (!IsWhiteSpace(Decode(text.substr(start)))) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

// Characters the way the page's text field counts them: code points outside the basic plane take two.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Each character is counted once, at its lead byte. A two-byte letter adds 1, and a four-byte
    // emoji, whose lead is at least 0xF0, adds 2 as a surrogate pair.
    if (IsContinuation(byte)) continue;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

void VeltoSdkGiftCodeService::AttachRunner(engine::Component* value) { runner = value; }

void VeltoSdkGiftCodeService::Initialize() {
  // A second subscription would run every result through the handler twice.
  if (initialized) return;
  subscription = VeltoSdkBridge::EventReceived.Subscribe(
      [](const std::string& name, const std::string& payload) { HandleEvent(name, payload); });
  initialized = true;
}

// Clearing `awaiting` is enough to end a running guard at its next check, so the generation need
// not move here. SetBusy comes last, so its handlers see the state already cleared.
void VeltoSdkGiftCodeService::Shutdown() {
  if (!initialized) return;
  VeltoSdkBridge::EventReceived.Unsubscribe(subscription);
  subscription = 0;
  initialized = false;
  awaiting = false;
  claimLocked = false;
  terminalUiShown = false;
  requestAccountId.clear();
  SetBusy(false);
}

// Forgets the request in flight but stays subscribed, so its answer can still arrive. With the
// frozen account cleared, such an answer has no owner and a success is not granted from it.
void VeltoSdkGiftCodeService::ResetSessionState() {
  awaiting = false;
  claimLocked = false;
  terminalUiShown = false;
  ++requestGeneration;
  requestAccountId.clear();
  SetBusy(false);
}

void VeltoSdkGiftCodeService::SetBusy(bool value) {
  // Handlers hear only real changes, so callers may clear the flag on every path without checking
  // it first. The new value is stored before they run.
  if (busy == value) return;
  busy = value;
  VeltoSdkHostEvents::RaiseLogged(BusyChanged, "gift busy handler failed: ", value);
}

void VeltoSdkGiftCodeService::RaiseCompleted(VeltoSdkGiftOutcome outcome) {
  VeltoSdkHostEvents::RaiseLogged(Completed, "gift completed handler failed: ", outcome);
}

// Every refusal returns before any request state is changed, so a refused code leaves an earlier
// request as it was. The checks that can be explained to the player show a toast; a repeated tap
// while a request is open is only logged.
bool VeltoSdkGiftCodeService::Submit(std::string_view rawCode) {
  const std::string code(TrimWhiteSpace(rawCode));
  if (code.empty()) {
    VeltoSdkToast::Gift(VeltoSdkTexts::GiftEmpty);
    return false;
  }
  // Measured after trimming, so surrounding blanks do not count. With a limit of 128, 64 emoji of
  // two units each pass and 65 are refused.
  if (Utf16Length(code) > MaxCodeLength) {
    VeltoSdkToast::Gift(VeltoSdkTexts::GiftInvalid);
    return false;
  }
  if (!VeltoSdkBridge::IsReady()) {
    VeltoSdkToast::Gift(VeltoSdkTexts::GiftFailed);
    return false;
  }
  if (busy || awaiting || claimLocked) {
    VeltoSdkLog::Verbose("gift submit ignored: busy=" + Flag(busy) + " awaiting=" + Flag(awaiting) +
                         " locked=" + Flag(claimLocked));
    return false;
  }
  const std::string accountId = VeltoSdkBridge::GetUserId();
  if (accountId.empty()) {
    VeltoSdkLog::Error("gift submit rejected: current account is empty");
    VeltoSdkToast::Gift(VeltoSdkTexts::GiftFailed);
    return false;
  }
  // A code the server accepts is used up, so it is only sent while its receipt can be kept.
  if (!VeltoSdkWallet::CanSaveRedeemReceipt()) {
    VeltoSdkLog::Error("gift submit rejected: failed to persist redeem receipt");
    VeltoSdkToast::Gift(VeltoSdkTexts::GiftFailed);
    return false;
  }
  // The whole request state is set before the code is sent, so an answer that arrives during the
  // call already finds its owner and a wait to end.
  requestAccountId = accountId;
  terminalUiShown = false;
  awaiting = true;
  ++requestGeneration;
  SetBusy(true);
  VeltoSdkBridge::RedeemCode(code);
  if (engine::Component* host = runner.Get()) {
    // The guard gets its own copy of the generation, so it can tell this request from a later one.
    host->StartRoutine(TimeoutGuard(requestGeneration));
  } else {
    // Without a guard the wait ends only with a result, a session reset or a shutdown.
    VeltoSdkLog::Warn("gift timeout guard not armed: runner not attached");
  }
  // The code itself is a secret of the player's and never goes to the log.
  VeltoSdkLog::Info("gift redeem requested: length=" + std::to_string(Utf16Length(code)));
  return true;
}

engine::Routine VeltoSdkGiftCodeService::TimeoutGuard(std::int32_t generation) {
  // The answer comes from the SDK's own threads, which headless frames run far ahead of.
  const engine::WorkDeadline deadline(TimeoutSeconds);
  // False once a result, a reset or a newer submission has ended this request. `awaiting` alone
  // would not do: a guard left from an earlier request would see the next one's flag and time it
  // out early.
  const auto watching = [generation] { return awaiting && requestGeneration == generation; };
  while (!deadline.Passed()) {
    if (!watching()) co_return;
    co_await engine::NextFrame{};
  }
  // Asked again because the result may have come during the last frame waited, after which the
  // loop ends on the deadline without another check.
  if (!watching()) co_return;
  awaiting = false;
  claimLocked = true;  // the result may still come; no new code until it does
  terminalUiShown = true;
  SetBusy(false);
  VeltoSdkLog::Warn("gift redeem timed out after " + std::to_string(static_cast<int>(TimeoutSeconds)) +
                    "s; awaiting late result");
  VeltoSdkToast::Gift(VeltoSdkTexts::GiftFailed);
  RaiseCompleted(VeltoSdkGiftOutcome::Timeout);
}

void VeltoSdkGiftCodeService::HandleEvent(const std::string& eventName, const std::string& payloadJson) {
  if (eventName == SdkEvents::RedeemResult) HandleResult(payloadJson);
}

// Leaves `awaiting` alone, so callers must have ended the wait before. With `shown` set the flags
// still change, but the player gets no second message and Completed is not raised again.
void VeltoSdkGiftCodeService::Fail(std::string_view text, bool lock, bool shown) {
  SetBusy(false);
  claimLocked = lock;
  if (shown) return;
  VeltoSdkToast::Gift(text);
  RaiseCompleted(VeltoSdkGiftOutcome::Failure);
}

void VeltoSdkGiftCodeService::Report(std::string_view actor, std::string_view result, std::string_view errorCode,
                                     int validRewards, int skippedRewards) {
  VeltoSdkDiagnostics::ReportResult("host_redeem_result", "redeem_result", actor, result, errorCode, validRewards,
                                    skippedRewards);
}

void VeltoSdkGiftCodeService::HandleResult(const std::string& payloadJson) {
  const auto payload = VeltoSdkSaveData::ParseObject(payloadJson);
  // Delivered again at a start or sign-in, it answers no submission of this session.
  if (payload && VeltoSdkSaveData::GetBool(*payload, "redelivered", false)) {
    KeepRedelivered(*payload);
    return;
  }
  // Read and cleared together, so the time-out's silence covers one result and not the next
  // request's.
  const bool shown = terminalUiShown;
  terminalUiShown = false;
  // Taken out of the shared state, so one submission vouches for one result. If account A
  // submitted and B is signed in now, owner is A, current is B and sameAccount is false.
  const std::string owner = std::exchange(requestAccountId, std::string());
  const std::string current = VeltoSdkBridge::GetUserId();
  const bool sameAccount = !owner.empty() && !current.empty() && owner == current;

  if (!payload) {
    VeltoSdkLog::Error("redeem result payload invalid");
    awaiting = false;
    Fail(VeltoSdkTexts::GiftFailed, false, shown);
    return;
  }
  // Makes a guard still waiting on this request stop at its next check.
  ++requestGeneration;
  awaiting = false;
  const Json& root = *payload;
  const bool ok = VeltoSdkSaveData::GetBool(root, "ok", false);
  const std::string errorCode = VeltoSdkSaveData::GetString(root, "errorCode", "");
  const std::string message = VeltoSdkSaveData::GetString(root, "message", "");
  const std::string transactionKey = VeltoSdkSaveData::GetString(root, "transactionKey", "");
  const std::string rewardJson = VeltoSdkSaveData::GetString(root, "rewardJson", "");

  if (!ok) {
    SetBusy(false);
    claimLocked = false;
    // A rejection without a known owner is still shown, since no reward hangs on it. One that
    // belongs to another account is only logged, as the player now signed in did not type that
    // code.
    if (sameAccount || owner.empty()) {
      if (!shown) {
        VeltoSdkToast::Gift(VeltoSdkTexts::GiftCodeToast(errorCode, message));
        RaiseCompleted(VeltoSdkGiftOutcome::Failure);
      }
      Report("rejected", "failed", errorCode, 0, 0);
      // The server's text may quote what the player typed, so only its length is logged.
      VeltoSdkLog::Info("gift redeem rejected: error=" + errorCode +
                        " messageLength=" + std::to_string(VeltoSdkLog::Utf8Length(message)));
    } else {
      VeltoSdkLog::Info("late redeem rejection ignored for another account: error=" + errorCode);
    }
    return;
  }
  // The key is what makes a grant happen once and what the SDK is answered with, so nothing can be
  // granted or acknowledged without it.
  if (transactionKey.empty()) {
    Fail(VeltoSdkTexts::GiftFailed, false, shown);
    VeltoSdkLog::Error("gift redeem success without transactionKey; reward not delivered");
    return;
  }
  // Happens after a session reset, or when a second result follows a single submission. There is
  // no account to credit, and since the result is not acknowledged, the SDK can deliver it again.
  if (owner.empty()) {
    Fail(VeltoSdkTexts::GiftFailed, false, shown);
    VeltoSdkLog::Error("gift redeem success without frozen account ownership; reward not delivered");
    return;
  }
  const std::string tx = VeltoSdkLog::Hash8(transactionKey);
  // A late result after an account switch is filed with the account that submitted the code, never in the
  // signed-in account's save; one for the account that is signing in again waits for its game's start.
  if (!sameAccount || AwaitsFirstStart()) {
    // Acknowledged only once the receipt is stored. If storing fails, the SDK still holds the
    // result and can deliver it again, so the reward is not lost.
    if (FileForOwner(transactionKey, rewardJson, owner)) {
      Acknowledge(transactionKey);
    } else {
      VeltoSdkLog::Error("late gift receipt persist failed: tx=" + tx);
    }
    SetBusy(false);
    claimLocked = false;
    VeltoSdkLog::Warn(std::string(sameAccount ? "gift result kept until the game has started"
                                              : "late gift result stored for original account") +
                      ": tx=" + tx + " owner=" + VeltoSdkLog::Hash8(owner) + " current=" + VeltoSdkLog::Hash8(current));
    return;
  }
  // After the time-out told the player, the late grant shows nothing at all, the currency toast included.
  if (shown) {
    VeltoSdkToast::RunSilent([&] { GrantForOwner(transactionKey, rewardJson, owner, shown); });
  } else {
    GrantForOwner(transactionKey, rewardJson, owner, shown);
  }
}

void VeltoSdkGiftCodeService::GrantForOwner(const std::string& transactionKey, const std::string& rewardJson,
                                            const std::string& owner, bool shown) {
  const std::string tx = VeltoSdkLog::Hash8(transactionKey);
  // Checked before a receipt is written, so a repeated transaction leaves no new pending receipt
  // behind. It is acknowledged all the same, because the ledger already holds it.
  if (VeltoSdkWallet::IsTransactionProcessed(transactionKey)) {
    Acknowledge(transactionKey);
    Fail(VeltoSdkTexts::GiftAlreadyUsed, false, shown);
    VeltoSdkLog::Info("gift redeem idempotent hit: tx=" + tx);
    return;
  }
  // Written before the grant, so a grant cut short is completed by the recovery.
  if (!VeltoSdkWallet::SaveRedeemReceipt(transactionKey, rewardJson, owner)) {
    VeltoSdkLog::Warn("gift receipt persist failed; continuing with atomic reward apply");
  }
  int skipped = 0;
  std::string parseError;
  const std::vector<VeltoRewardItem> items = VeltoSdkRewards::ParseServerReward(rewardJson, skipped, parseError);
  // Only an empty list stops the grant. With two items parsed and one skipped, the two are applied
  // and the skipped one appears in the report and the log.
  if (items.empty()) {
    // If the mark cannot be saved, the result stays unacknowledged and may come again.
    if (VeltoSdkWallet::MarkRedeemReceipt(transactionKey, "rejected")) Acknowledge(transactionKey);
    Fail(VeltoSdkTexts::GiftRewardInvalid, false, shown);
    Report("reward_invalid", "failed", parseError, 0, skipped);
    VeltoSdkLog::Warn("gift reward invalid: tx=" + tx + " skipped=" + std::to_string(skipped) +
                      " error=" + parseError);
    return;
  }
  std::string error;
  bool alreadyProcessed = false;
  std::int64_t grantedAmount = 0;
  const auto itemCount = static_cast<int>(items.size());
  if (!VeltoSdkWallet::ApplyRewards(transactionKey, owner, items, error, alreadyProcessed, grantedAmount)) {
    // Kept pending for the recovery; no new code until a later result or a reset.
    if (VeltoSdkWallet::SaveRedeemReceipt(transactionKey, rewardJson, owner)) {
      Acknowledge(transactionKey);
    } else {
      VeltoSdkLog::Error("gift recovery receipt unavailable after apply failure: tx=" + tx);
    }
    Fail(VeltoSdkTexts::GiftFailed, true, shown);
    Report("apply_failed", "failed", error, itemCount, skipped);
    VeltoSdkLog::Error("gift reward delivery failed: tx=" + tx + " error=" + error);
    return;
  }
  Acknowledge(transactionKey);  // the processed ledger holds it now
  VeltoSdkWallet::MarkRedeemReceipt(transactionKey, "applied");
  // Asked for after the grant and the receipt's mark, so both are already made when the cloud save
  // starts.
  VeltoSdkCloud::SaveNow("redeem_result");
  SetBusy(false);
  claimLocked = false;
  // The wallet found the transaction in its ledger and granted nothing new, so the player is told
  // the code was used and no grant is reported.
  if (alreadyProcessed) {
    if (!shown) {
      VeltoSdkToast::Gift(VeltoSdkTexts::GiftAlreadyUsed);
      RaiseCompleted(VeltoSdkGiftOutcome::Failure);
    }
    return;
  }
  if (!shown) {
    VeltoSdkToast::Gift(VeltoSdkTexts::GiftSuccess);
    RaiseCompleted(VeltoSdkGiftOutcome::Success);
  }
  Report("granted", "applied", "", itemCount, skipped);
  VeltoSdkLog::Info("gift reward delivered: tx=" + tx + " amount=" + std::to_string(grantedAmount) +
                    " skipped=" + std::to_string(skipped));
}

void VeltoSdkGiftCodeService::Acknowledge(const std::string& transactionKey) {
  VeltoSdkBridge::AcknowledgeRedemption(transactionKey);
}

void VeltoSdkGiftCodeService::KeepRedelivered(const Json& result) {
  const std::string transactionKey = VeltoSdkSaveData::GetString(result, "transactionKey", "");
  const std::string rewardJson = VeltoSdkSaveData::GetString(result, "rewardJson", "");
  // The owner comes from the result itself, since the session that froze the account at submission
  // may be long over.
  const std::string owner = VeltoSdkSaveData::GetString(result, "accountId", "");
  const std::string tx = VeltoSdkLog::Hash8(transactionKey);
  if (!VeltoSdkSaveData::GetBool(result, "ok", false) || transactionKey.empty() || owner.empty()) {
    VeltoSdkLog::Warn("redelivered gift result ignored: no transaction or account: tx=" + tx);
    return;
  }
  const bool ownedHere = owner == VeltoSdkBridge::GetUserId() && !AwaitsFirstStart();
  // A transaction already processed counts as kept: its reward is in the save, so it needs no
  // receipt and can be acknowledged at once.
  const bool kept = ownedHere ? VeltoSdkWallet::IsTransactionProcessed(transactionKey) ||
                                    VeltoSdkWallet::SaveRedeemReceipt(transactionKey, rewardJson, owner)
                              : FileForOwner(transactionKey, rewardJson, owner);
  if (!kept) {
    VeltoSdkLog::Error("redelivered gift receipt persist failed: tx=" + tx);
    return;
  }
  Acknowledge(transactionKey);
  VeltoSdkLog::Info("redelivered gift result kept: tx=" + tx + " owner=" + VeltoSdkLog::Hash8(owner));
  // Receipts filed for another account, or for a save not started yet, are left for a later
  // recovery.
  if (ownedHere) RecoverPendingReceipts();
}

bool VeltoSdkGiftCodeService::AwaitsFirstStart() {
  const std::optional<Json> root = VeltoSdkSaveData::ReadRoot();
  // A missing save counts as not started. In an existing one only the value 1 does; a missing
  // entry reads as 0 and counts as started.
  return !root || VeltoSdkSaveData::GetLong(*root, NewGamesPlayersPrefsManagers::FirstLogin, 0) == 1;
}

std::string VeltoSdkGiftCodeService::ActiveSaveOwner() {
  const std::optional<Json> root = VeltoSdkSaveData::ReadRoot();
  // Empty when there is no save or it names no account. An empty name matches no real owner, so
  // FileForOwner then goes to the archive.
  return root ? VeltoSdkSaveData::GetString(*root, VeltoSdkWallet::KeyAccountId, "") : "";
}

bool VeltoSdkGiftCodeService::FileForOwner(const std::string& transactionKey, const std::string& rewardJson,
                                           const std::string& owner) {
  // The owner's save still active (the switch away from it not handled yet) takes the receipt along when it is
  // archived; the archive entry would lose it to that save's own receipts. A save not started yet may still be
  // replaced by the account's cloud save, which the game's start then merges the entry into.
  if (ActiveSaveOwner() == owner && !AwaitsFirstStart()) {
    return VeltoSdkWallet::SaveRedeemReceipt(transactionKey, rewardJson, owner);
  }
  return VeltoSdkAccountArchive::FileReceipt(transactionKey, VeltoSdkWallet::NewRedeemReceiptRecord(rewardJson, owner));
}

void VeltoSdkGiftCodeService::RecoverPendingReceipts() {
  // Run silently because the player did not just ask for these grants, and the currency toast
  // would appear without a cause.
  VeltoSdkToast::RunSilent([] { Recover(); });
}

void VeltoSdkGiftCodeService::Recover() {
  // Every early return here leaves the receipts untouched, so a later call finds them again.
  if (!VeltoSdkSaveData::IsGameManagerReady()) return;
  // A grant before the game's first-start seeding would make it skip the starting diamonds; the game
  // recovers the receipts itself once it has initialised the data.
  if (AwaitsFirstStart()) {
    VeltoSdkLog::Verbose("pending receipt recovery deferred: game data not initialised yet");
    return;
  }
  const std::string current = VeltoSdkBridge::GetUserId();
  if (current.empty()) {
    VeltoSdkLog::Warn("pending receipt recovery deferred: current account is empty");
    return;
  }
  // Each receipt is settled on its own: a failure moves on to the next, so one bad receipt cannot
  // hold up the rest.
  for (const VeltoSdkWallet::RedeemReceipt& receipt : VeltoSdkWallet::ListPendingRedeemReceipts()) {
    const std::string tx = VeltoSdkLog::Hash8(receipt.TransactionKey);
    if (receipt.AccountId.empty()) {
      VeltoSdkLog::Warn("pending receipt kept without account ownership: tx=" + tx);
      continue;
    }
    if (receipt.AccountId != current) {
      // The order matters: the receipt is removed only after it has been filed, so a failure in
      // between leaves two copies rather than none. While the active save is still the owner's,
      // the receipt is already in the right place and stays.
      if (ActiveSaveOwner() != receipt.AccountId &&
          FileForOwner(receipt.TransactionKey, receipt.RewardJson, receipt.AccountId) &&
          VeltoSdkWallet::RemoveRedeemReceipt(receipt.TransactionKey)) {
        VeltoSdkLog::Info("pending receipt filed with its account: tx=" + tx);
      } else {
        VeltoSdkLog::Info("pending receipt kept for another account: tx=" + tx);
      }
      continue;
    }
    int skipped = 0;
    std::string parseError;
    const auto items = VeltoSdkRewards::ParseServerReward(receipt.RewardJson, skipped, parseError);
    // An unusable reward is marked, unlike a failed apply below, which leaves the receipt as it is
    // for another try.
    if (items.empty()) {
      VeltoSdkWallet::MarkRedeemReceipt(receipt.TransactionKey, "rejected");
      VeltoSdkLog::Warn("pending receipt rejected: tx=" + tx);
      continue;
    }
    std::string error;
    bool alreadyProcessed = false;
    std::int64_t grantedAmount = 0;
    // If an earlier run was cut off after the grant but before the mark, the wallet reports the
    // transaction as already processed. That counts as success here, so only the mark is made up
    // and nothing is granted twice.
    if (!VeltoSdkWallet::ApplyRewards(receipt.TransactionKey, receipt.AccountId, items, error, alreadyProcessed,
                                      grantedAmount)) {
      VeltoSdkLog::Warn("pending receipt recovery failed: tx=" + tx + " error=" + error);
      continue;
    }
    VeltoSdkWallet::MarkRedeemReceipt(receipt.TransactionKey, "applied");
    VeltoSdkCloud::SaveNow("redeem_recovered");
    VeltoSdkLog::Info("pending receipt recovered: tx=" + tx + " amount=" + std::to_string(grantedAmount));
  }
}

}  // namespace Brambly::Sdk
