// Store catalogs come from the server (inside a response envelope), from the cache and from the package. The
// validator must refuse any bad text with a reason and never crash; what it accepts must hold the catalog's
// rules, and the same text must give the same verdict again.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "online/host/VeltoSdkResponseEnvelope.h"
#include "online/host/VeltoSdkRewards.h"
#include "online/host/VeltoSdkStoreConfig.h"

using Brambly::Sdk::VeltoSdkResponseEnvelope;
using Brambly::Sdk::VeltoSdkRewards;
using Brambly::Sdk::VeltoSdkStoreConfig;
using Brambly::Sdk::VeltoSdkStoreEntry;

namespace {

void CheckAccepted(const std::vector<VeltoSdkStoreEntry>& entries, const std::optional<std::int32_t>& revision) {
  if (revision && *revision < 0) __builtin_trap();
  std::set<std::string> ids;
  for (const VeltoSdkStoreEntry& entry : entries) {
    if (entry.ProductId.empty() || entry.PriceUsd.empty() || entry.Rewards.empty()) __builtin_trap();
    if (!ids.insert(entry.ProductId).second) __builtin_trap();  // product ids are unique
    for (const auto& item : entry.Rewards) {
      if (!VeltoSdkRewards::IsKnown(item.ItemId) || item.Count < 1 || item.Count > VeltoSdkRewards::MaxCount)
        __builtin_trap();
    }
  }
}

void Validate(std::string_view text) {
  std::vector<VeltoSdkStoreEntry> entries;
  std::optional<std::int32_t> revision;
  std::string error;
  const bool ok = VeltoSdkStoreConfig::TryParseBusinessConfig(text, entries, revision, error);
  if (ok != error.empty()) __builtin_trap();  // a refusal always says why, a success never does
  if (ok) CheckAccepted(entries, revision);

  std::vector<VeltoSdkStoreEntry> again;
  std::optional<std::int32_t> revisionAgain;
  std::string errorAgain;
  if (VeltoSdkStoreConfig::TryParseBusinessConfig(text, again, revisionAgain, errorAgain) != ok ||
      errorAgain != error || again.size() != entries.size() || revisionAgain != revision)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Validate(text);
  // The same bytes as a server reply: the catalog is the envelope's "data" object, written out again.
  if (const auto envelope = VeltoSdkResponseEnvelope::Parse(text)) {
    if (!envelope->data.is_object()) __builtin_trap();
    envelope->IsSuccess();
    Validate(envelope->data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  return 0;
}
