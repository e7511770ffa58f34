/*
 * Turns catalog JSON into the list of sellable products and decides which of three sources
 * supplies that list. Initialize applies the cached text at once, then starts a routine that falls
 * back to the packaged file if neither cache nor server has filled the list by then. EnsureFresh
 * starts a server refresh, whose replies go through HandleEnvelope and its revision checks before
 * TryApply. TryApply is the one place that fills the list, and it changes nothing when the text is
 * refused. The routines share static state, so a generation number tells a running refresh whether
 * it is still the current one.
 */
#include "online/host/VeltoSdkStoreConfig.h"

#include <charconv>
#include <limits>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/core/WorkDeadline.h"
#include "engine/platform/PackagedFiles.h"
#include "engine/platform/PreferenceStore.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkDiagnostics.h"
#include "online/host/VeltoSdkHostEvents.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkResponseEnvelope.h"
#include "online/host/VeltoSdkRewards.h"
#include "online/host/VeltoSdkSaveData.h"

namespace Brambly::Sdk {

namespace {

using Json = nlohmann::ordered_json;
constexpr std::int64_t MaxInt32 = std::numeric_limits<std::int32_t>::max();

double Now() { return engine::Time::RealtimeSinceStartup(); }

// A JSON integer (not a double, even an integral one) from 0 to 2^31 - 1.
bool TryReadPositiveInt32(const Json& value, std::int64_t minimum, std::int64_t& out) {
  // The parser stores non-negative integers as unsigned and negative ones as signed, so both forms
  // are read. A literal such as 5.0 is a double and fails both tests.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    // The upper bound is compared while still unsigned, as a value of 2^63 or more would turn
    // negative in the cast.
    if (v > static_cast<std::uint64_t>(MaxInt32) || static_cast<std::int64_t>(v) < minimum) return false;
    out = static_cast<std::int64_t>(v);
    return true;
  }
  if (!value.is_number_integer()) return false;
  const auto v = value.get<std::int64_t>();
  if (v < minimum || v > MaxInt32) return false;
  out = v;
  return true;
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A member name read as a 32-bit integer the invariant way: surrounding white space and one leading sign.
bool TryParseItemKey(std::string_view key, std::int32_t& id) {
  while (!key.empty() && IsAsciiSpace(key.front())) key.remove_prefix(1);
  while (!key.empty() && IsAsciiSpace(key.back())) key.remove_suffix(1);
  // from_chars takes a minus but not a plus; a plus must be followed by a digit ("+-1" is not a number).
  if (!key.empty() && key.front() == '+') {
    key.remove_prefix(1);
    if (key.empty() || key.front() < '0' || key.front() > '9') return false;
  }
  const char* end = key.data() + key.size();
  const auto result = std::from_chars(key.data(), end, id);
  // The whole key must be consumed: "12x" stops at the x, and "99999999999" is out of range for 32
  // bits, so both are refused, as is an empty key.
  return result.ec == std::errc() && result.ptr == end;
}

// A member read as text, where a non-string counts as empty.
std::string TextOrEmpty(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Indexed(std::size_t i, std::string_view problem) {
  return "iap[" + std::to_string(i) + "] " + std::string(problem);
}

// Reads "rewards" of product i into `entry`; the error text when it is not acceptable.
std::optional<std::string> ReadRewards(const Json& product, std::size_t i, VeltoSdkStoreEntry& entry) {
  const auto it = product.find("rewards");
  if (it == product.end()) return Indexed(i, "missing rewards");
  if (!it->is_object()) return Indexed(i, "rewards is not an object");
  for (const auto& [key, value] : it->items()) {
    std::int32_t id = 0;
    if (!TryParseItemKey(key, id)) return Indexed(i, "reward key is not an itemId: " + key);
    const std::string idText = std::to_string(id);
    if (!VeltoSdkRewards::IsKnown(id)) return Indexed(i, "unknown itemId " + idText);
    // Tested apart from the range so that the log tells a wrong type (1.5 or "3") from a wrong
    // amount (0 or 2147483648).
    if (!value.is_number_integer()) return Indexed(i, "reward count is not an integer for itemId " + idText);
    std::int64_t count = 0;
    if (!TryReadPositiveInt32(value, 1, count)) return Indexed(i, "reward count out of range for itemId " + idText);
    entry.Rewards.push_back(VeltoRewardItem{id, count});
  }
  if (entry.Rewards.empty()) return Indexed(i, "rewards is empty");
  return std::nullopt;
}

// Reads product i; the error text when it is not acceptable. `seen` collects the product ids so far.
std::optional<std::string> ReadProduct(const Json& product, std::size_t i, std::set<std::string>& seen,
                                       VeltoSdkStoreEntry& entry) {
  if (!product.is_object()) return Indexed(i, "is not an object");
  entry.ProductId = TextOrEmpty(product, "productId");
  if (entry.ProductId.empty()) return Indexed(i, "productId is empty");
  // The id is recorded before the remaining fields are checked, which is harmless because the
  // first problem discards the whole catalog.
  if (!seen.insert(entry.ProductId).second) return "duplicate productId " + entry.ProductId;
  entry.PriceUsd = TextOrEmpty(product, "priceUsd");
  // A price given as a JSON number also ends up here, since TextOrEmpty reads non-strings as
  // empty.
  if (entry.PriceUsd.empty()) return Indexed(i, "priceUsd is empty");
  // The optional members keep the entry's defaults when absent: enabled, and no icon. Present with
  // the wrong type they reject the catalog instead of being ignored.
  if (const auto it = product.find("enabled"); it != product.end()) {
    if (!it->is_boolean()) return Indexed(i, "enabled is not a boolean");
    entry.Enabled = it->get<bool>();
  }
  if (const auto it = product.find("icon"); it != product.end()) {
    if (!it->is_string()) return Indexed(i, "icon is not a string");
    entry.IconKey = it->get<std::string>();
  }
  return ReadRewards(product, i, entry);
}

// The "revision" member when it is a valid one; nullopt otherwise.
std::optional<std::int32_t> ValidRevision(const Json& root) {
  const auto it = root.find("revision");
  std::int64_t value = 0;
  if (it == root.end() || !TryReadPositiveInt32(*it, 0, value)) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string Text(std::optional<std::int32_t> revision) { return revision ? std::to_string(*revision) : ""; }

}  // namespace

void VeltoSdkStoreConfig::AttachRunner(engine::Component* value) { runner = value; }

bool VeltoSdkStoreConfig::TryParseBusinessConfig(std::string_view businessJson,
                                                 std::vector<VeltoSdkStoreEntry>& parsed,
                                                 std::optional<std::int32_t>& revision, std::string& error) {
  // The outputs are emptied first, so a refusal leaves an empty list and no revision beside the
  // error text.
  parsed.clear();
  revision.reset();
  error.clear();
  if (businessJson.empty()) {
    error = "empty payload";
    return false;
  }
  if (!VeltoSdkSaveData::NestingWithin(businessJson, VeltoSdkSaveData::MaxDepth)) {
    error = "invalid json: too_deep";  // a tree this deep would exhaust the stack when copied or freed
    return false;
  }
  Json root;
  try {
    root = Json::parse(businessJson);
  } catch (const Json::parse_error&) {
    error = "invalid json: parse_error";
    return false;
  } catch (const Json::out_of_range&) {
    error = "invalid json: number_overflow";  // a number beyond a double, such as 1e400
    return false;
  }
  if (!root.is_object()) {
    error = "root is not an object";
    return false;
  }
  std::optional<std::int32_t> readRevision;
  // An absent revision is acceptable here and stays empty; a present but invalid one is an error.
  // Whether a source must have one is for TryApply to judge.
  if (root.contains("revision")) {
    readRevision = ValidRevision(root);
    if (!readRevision) {
      error = "revision must be a non-negative int";
      return false;
    }
  }
  const auto iap = root.find("iap");
  if (iap == root.end()) {
    error = "missing iap array";
    return false;
  }
  if (!iap->is_array()) {
    error = "iap is not an array";
    return false;
  }
  // Built aside and handed out only when every product passed, so nothing is ever half-applied.
  std::vector<VeltoSdkStoreEntry> products;
  std::set<std::string> seen;
  // An empty iap array passes and gives an empty catalog.
  for (std::size_t i = 0; i < iap->size(); ++i) {
    VeltoSdkStoreEntry entry;
    if (auto problem = ReadProduct((*iap)[i], i, seen, entry)) {
      error = std::move(*problem);
      return false;
    }
    products.push_back(std::move(entry));
  }
  parsed = std::move(products);
  revision = readRevision;
  return true;
}

// Validates the text and makes it the live catalog under the name of its origin. On refusal it
// logs the reason and leaves the current catalog, revision and source as they were.
bool VeltoSdkStoreConfig::TryApply(const std::string& businessJson, std::string_view origin) {
  const std::string prefix = "store config rejected (" + std::string(origin) + "): ";
  std::vector<VeltoSdkStoreEntry> parsed;
  std::optional<std::int32_t> revision;
  std::string error;
  if (!TryParseBusinessConfig(businessJson, parsed, revision, error)) {
    VeltoSdkLog::Warn(prefix + error);
    return false;
  }
  // The packaged fallback never carries a revision; the server and its cache always do.
  if (revision.has_value() == (origin == "bundled")) {
    // Both mismatches end here: a packaged file with a revision (true == true) and a server or
    // cached catalog without one (false == false).
    VeltoSdkLog::Warn(prefix + "invalid revision for source");
    return false;
  }
  entries.clear();
  entries.insert(entries.end(), parsed.begin(), parsed.end());
  acceptedRevision = revision;
  // The exact text is kept because HandleEnvelope compares it with a later reply that has the same
  // revision.
  acceptedJson = businessJson;
  source = std::string(origin);
  // Raised only once list, revision, text and source all agree, so a handler that reads them back
  // sees the new catalog.
  VeltoSdkHostEvents::RaiseLogged(Changed, "store config change handler failed: ");
  return true;
}

// The cache is applied before the packaged read starts, so LoadBundled already finds the source
// "cache" and holds back. A refused cache leaves the source at "empty", which lets the packaged
// file in.
void VeltoSdkStoreConfig::Initialize() {
  entries.clear();
  acceptedRevision.reset();
  acceptedJson.clear();
  source = "empty";
  const std::string cached = engine::PreferenceStore::Instance().GetString(CacheKey, "");
  if (!cached.empty() && TryApply(cached, "cache")) {
    VeltoSdkLog::Info("store config from cache: revision=" + Text(acceptedRevision) +
                      " entries=" + std::to_string(entries.size()));
  }
  if (engine::Component* host = runner.Get()) {
    host->StartRoutine(LoadBundled());
  } else {
    VeltoSdkLog::Warn("store config bundled fallback skipped: runner not attached");
  }
}

engine::Routine VeltoSdkStoreConfig::LoadBundled() {
  const std::shared_ptr<engine::PackagedRead> read = engine::PackagedFiles::ReadAsync(BundledRelativePath);
  const engine::WorkDeadline deadline(BundledTimeoutSeconds);
  while (!read->IsDone()) {
    if (deadline.Passed()) {
      VeltoSdkLog::Warn("store config bundled fallback timed out");
      read->Abort();
      co_return;
    }
    co_await engine::NextFrame{};
  }
  if (!read->Succeeded()) {
    VeltoSdkLog::Warn("store config bundled fallback unavailable; keeping current content");
    co_return;
  }
  // The text is kept even when it is not applied below.
  bundledJson = read->Text();
  if (bundledJson.empty()) co_return;
  // Checked after the wait, not before it: a server reply may have been applied while the file was
  // being read, and the packaged catalog must not replace it.
  if (source == "remote" || source == "cache") {
    VeltoSdkLog::Verbose("store config bundled fallback loaded but not applied");
  } else if (TryApply(bundledJson, "bundled")) {
    VeltoSdkLog::Info("store config from bundled fallback: entries=" + std::to_string(entries.size()));
  }
}

void VeltoSdkStoreConfig::EnsureFresh(std::string_view trigger) {
  if (!VeltoSdkBridge::IsReady()) {
    VeltoSdkLog::Verbose("store catalog refresh skipped: sdk not ready (" + std::string(trigger) + ")");
    return;
  }
  // The time is that of the last attempt, not of the refresh's start. With instant retryable
  // failures at 0, 1 and 3 seconds, the next refresh may start at 63. The initial value of -120
  // lets a call at time 0 pass, as 120 is not below 60.
  if (inFlight || Now() - lastRequestTime < RefreshIntervalSeconds) return;
  RequestRemote(std::string(trigger));
}

void VeltoSdkStoreConfig::RequestRemote(const std::string& trigger) {
  engine::Component* host = runner.Get();
  if (inFlight || !host) return;
  // The flag and the new generation are set before the routine starts, because its guard and its
  // checks compare against them.
  inFlight = true;
  ++refreshGeneration;
  host->StartRoutine(RefreshRoutine(trigger, refreshGeneration));
}

// The trigger is taken by value because the routine outlives the call that started it; a reference
// would dangle after the first wait.
engine::Routine VeltoSdkStoreConfig::RefreshRoutine(std::string trigger, std::int32_t generation) {
  // Clears inFlight however the routine ends, also when its runner is destroyed mid-way: a refresh that
  // can no longer finish must not block every later one.
  struct InFlightGuard {
    std::int32_t generation;
    ~InFlightGuard() {
      // A routine that has been overtaken must leave the flag alone. If a reset moves generation 4
      // to 5 and a new refresh takes 6, the guard of 4 would otherwise clear the flag that belongs
      // to 6.
      if (refreshGeneration == generation) inFlight = false;
    }
  } guard{generation};
  const auto current = [generation] { return refreshGeneration == generation && VeltoSdkBridge::IsReady(); };

  // Up to three attempts: one at once, one after 1 second and one 2 seconds after the second
  // attempt has failed. Another follows only when HandleEnvelope asks for it.
  for (std::size_t attempt = 0; attempt <= RetryDelays.size(); ++attempt) {
    if (attempt > 0) co_await engine::WaitRealtime{RetryDelays[attempt - 1]};
    if (!current()) co_return;
    // Shared with the callback, which may outlive this routine (a reply after a reset is dropped).
    auto reply = std::make_shared<std::optional<std::string>>();
    lastRequestTime = Now();
    VeltoSdkLog::Info("store catalog request: trigger=" + trigger + " attempt=" + std::to_string(attempt));
    VeltoSdkBridge::RequestStoreCatalog([reply](const std::string& envelope) { *reply = envelope; });
    // Polls once per frame until the callback has filled the reply. A reset or the SDK no longer
    // being ready ends the wait too.
    while (!reply->has_value()) {
      if (!current()) co_return;
      co_await engine::NextFrame{};
    }
    // The generation is tested first, so a reply that belongs to a cancelled refresh cannot reach
    // the catalog.
    if (refreshGeneration != generation || !HandleEnvelope(**reply)) co_return;
  }
}

// Judges one server reply. The result answers only whether to try again: it is false after a
// successful apply as well as after a final refusal.
bool VeltoSdkStoreConfig::HandleEnvelope(const std::string& envelopeJson) {
  const std::optional<VeltoSdkResponseEnvelope> envelope = VeltoSdkResponseEnvelope::Parse(envelopeJson);
  if (!envelope) {
    VeltoSdkLog::Warn("store catalog response invalid; keeping current content");
    return false;
  }
  if (!envelope->IsSuccess()) {
    VeltoSdkLog::Warn("store catalog failed: http=" + std::to_string(envelope->httpStatus) +
                      " code=" + std::to_string(envelope->code) +
                      " error=" + (envelope->errorCode.empty() ? "none" : envelope->errorCode));
    return IsRetryable(envelope->errorCode, envelope->httpStatus);
  }
  const std::string businessJson = envelope->data.dump();
  const std::optional<std::int32_t> revision = ValidRevision(envelope->data);
  // The validator would let a catalog without a revision through, but the ordering below cannot
  // work without one.
  if (!revision) {
    VeltoSdkLog::Warn("store catalog rejected: revision must be a non-negative int");
    return false;
  }
  const std::string revisionText = std::to_string(*revision);
  // A packaged catalog has no revision to compare, so a server catalog with a valid one may
  // replace it.
  if ((source == "remote" || source == "cache") && acceptedRevision) {
    const std::string acceptedText = std::to_string(*acceptedRevision);
    if (*revision < *acceptedRevision) {
      VeltoSdkLog::Info("store catalog ignored: remote revision " + revisionText + " is lower than accepted " +
                        acceptedText);
      return false;
    }
    if (*revision == *acceptedRevision) {
      // The same number with the same text is the usual answer when nothing has changed. With
      // other text the accepted catalog stays, and only the log shows the difference.
      if (businessJson == acceptedJson) {
        VeltoSdkLog::Verbose("store catalog unchanged: revision=" + revisionText);
      } else {
        VeltoSdkLog::Warn("store catalog anomaly: revision " + revisionText +
                          " has different content; keeping accepted content");
      }
      return false;
    }
  }
  if (!TryApply(businessJson, "remote")) return false;
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  // Cached only after the catalog has passed and gone live, so refused text never replaces a good
  // cache. The next Initialize takes its revision from here, which keeps lower revisions out
  // across restarts.
  store.SetString(CacheKey, businessJson);
  store.Flush();
  VeltoSdkLog::Info("store catalog applied: revision=" + revisionText + " entries=" + std::to_string(entries.size()));
  VeltoSdkDiagnostics::Report("host_store_catalog", "revision=" + revisionText);
  return false;
}

// Retries are for failures that may pass: no HTTP status at all (0) or a server error from 500 to
// 599. A refusal of access or a missing catalog is final, and the error codes are tested too
// because they can come with a status of 0 or 5xx.
bool VeltoSdkStoreConfig::IsRetryable(std::string_view errorCode, std::int64_t httpStatus) {
  if (httpStatus == 401 || httpStatus == 403 || httpStatus == 404) return false;
  if (errorCode == "UNAUTHORIZED" || errorCode == "STORE_HTTP_403" || errorCode == "STORE_HTTP_404") return false;
  return httpStatus == 0 || (httpStatus >= 500 && httpStatus <= 599);
}

// Raising the generation makes a running refresh stop at its next check. Its guard will then no
// longer clear inFlight, so that is done here, and the request time goes back so that the next
// refresh is not throttled. Changed is not raised.
void VeltoSdkStoreConfig::ResetInMemory() {
  entries.clear();
  acceptedRevision.reset();
  ++refreshGeneration;
  inFlight = false;
  acceptedJson.clear();
  source = "empty";
  lastRequestTime = -120;
}

// The result and the entry say different things: a disabled product fills the entry and returns
// false, an unknown one leaves it empty. The entry is a copy, so it outlives a later refill of the
// list.
bool VeltoSdkStoreConfig::TryGetEntry(std::string_view productId, std::optional<VeltoSdkStoreEntry>& entry) {
  entry.reset();
  if (productId.empty()) return false;
  for (const VeltoSdkStoreEntry& candidate : entries) {
    if (candidate.ProductId == productId) {
      entry = candidate;
      return candidate.Enabled;
    }
  }
  return false;
}

}  // namespace Brambly::Sdk
