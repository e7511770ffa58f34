// Purchase events come from the SDK with payloads of any shape. Whatever the payload, the purchase service
// must never crash, never grant more than once per event, never grant without recording the transaction key
// in the same write, and leave a save document that still validates.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzHost.h"
#include "online/host/VeltoSdkPurchaseService.h"

using Brambly::Sdk::VeltoSdkPurchaseService;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::Boot();
  return 0;
}

// The first byte picks the event and whether the game's data is loaded (else the verification waits in the
// queue until it is); the rest is the payload.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const events[] = {"PurchaseStarted",     "PurchasePending",  "PurchaseCanceled",
                                       "PurchaseStartFailed", "PurchaseVerified", "PurchaseFinished"};
  if (size == 0) return 0;
  const bool gameLoaded = (data[0] & 0x80) != 0;
  const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzzhost::Reset(gameLoaded);
  VeltoSdkPurchaseService::Shutdown();  // no queue and no active flow left from the input before
  VeltoSdkPurchaseService::Initialize();

  const fuzzhost::Ledger before = fuzzhost::Stored();
  VeltoSdkPurchaseService::HandleEvent(events[(data[0] & 0x7f) % 6], payload);
  if (!gameLoaded) {
    NewGamesPlayersPrefsManagers::Instance().Init();
    VeltoSdkPurchaseService::FlushPendingVerified();
  }
  const fuzzhost::Ledger after = fuzzhost::Stored();
  fuzzhost::CheckAtMostOneAtomicGrant(before, after);
  // The only intent promises 50 diamonds for "gems": a grant carries at least that, and nothing is granted
  // against an intent that is not there.
  if (after.processed.size() > before.processed.size() && after.balance < before.balance + 50) __builtin_trap();
  return 0;
}
