// Gift-code results come from the SDK with payloads of any shape. Whatever the payload, the gift-code service
// must never crash, end the wait it was in, grant at most once and only together with the record of the
// transaction key, and leave a save document that still validates.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzHost.h"
#include "online/host/VeltoSdkGiftCodeService.h"

using Brambly::Sdk::VeltoSdkGiftCodeService;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VeltoSdkGiftCodeService::AttachRunner(fuzzhost::Boot());
  return 0;
}

// The first byte says whether a code was submitted (so the result has an owner) and whether the game's data is
// loaded; the rest is the payload of "RedeemResult".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool submitted = (data[0] & 1) != 0;
  const bool gameLoaded = (data[0] & 2) != 0;
  const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzzhost::Reset(gameLoaded);
  VeltoSdkGiftCodeService::Shutdown();
  VeltoSdkGiftCodeService::ResetSessionState();
  VeltoSdkGiftCodeService::Initialize();
  if (submitted && !VeltoSdkGiftCodeService::Submit("SPRING-2024")) __builtin_trap();

  const fuzzhost::Ledger before = fuzzhost::Stored();
  VeltoSdkGiftCodeService::HandleEvent("RedeemResult", payload);
  fuzzhost::CheckAtMostOneAtomicGrant(before, fuzzhost::Stored());
  if (VeltoSdkGiftCodeService::IsAwaiting() || VeltoSdkGiftCodeService::IsBusy()) __builtin_trap();
  return 0;
}
