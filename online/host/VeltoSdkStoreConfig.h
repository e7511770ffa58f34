#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "online/host/VeltoSdkStoreEntry.h"

namespace Brambly::Sdk {

// The store catalog: products the shop shows and the purchase service may sell. Candidates come from the
// cached server catalog (source "cache"), the file packaged with the app ("bundled") and the server
// ("remote"); all pass one validator. Server catalogs carry a revision, and an accepted revision is never
// replaced by a lower one nor by other content under the same number.
//
// Static, main thread only. Its waiting routines run on a runner: any component of the host object, attached
// by whoever owns that object. Routines die with the runner, so a destroyed host object stops them.
class VeltoSdkStoreConfig {
 public:
  static constexpr std::array<float, 2> RetryDelays{1.0f, 2.0f};  // real seconds before attempts 2 and 3
  static constexpr double RefreshIntervalSeconds = 60;  // real seconds between a request attempt and a new refresh
  static constexpr double BundledTimeoutSeconds = 30;   // real seconds the packaged read may take
  static constexpr const char* CacheKey = "VeltoSdk.StoreCatalog.Cache";
  static constexpr const char* BundledRelativePath = "config/store_fallback.json";

  static void AttachRunner(engine::Component* value);
  // Resets the in-memory catalog, applies the cache and starts reading the packaged fallback.
  static void Initialize();
  // Starts a server refresh when the SDK is ready, none runs and the throttle allows it.
  // Triggers: "ready", "resume", "shop_open".
  static void EnsureFresh(std::string_view trigger);
  // Finds a product by id: `entry` holds the first match (nullopt when none); true only when it is enabled.
  static bool TryGetEntry(std::string_view productId, std::optional<VeltoSdkStoreEntry>& entry);
  // Forgets the in-memory catalog and cancels a running refresh; the cache and the packaged text stay.
  static void ResetInMemory();
  // The validator. `parsed` is a new list, `revision` empty when the document has none, `error` the reason.
  static bool TryParseBusinessConfig(std::string_view businessJson, std::vector<VeltoSdkStoreEntry>& parsed,
                                     std::optional<std::int32_t>& revision, std::string& error);

  // The live list: one object for the process, cleared and refilled by each apply.
  static const std::vector<VeltoSdkStoreEntry>& Current() { return entries; }
  static std::optional<std::int32_t> Revision() { return acceptedRevision; }
  static const std::string& Source() { return source; }
  static bool IsRefreshInFlight() { return inFlight; }

  // Raised after every successful apply.
  static inline engine::Event<> Changed;

 private:
  static bool TryApply(const std::string& businessJson, std::string_view origin);
  static void RequestRemote(const std::string& trigger);
  // True when the refresh should try again.
  static bool HandleEnvelope(const std::string& envelopeJson);
  static bool IsRetryable(std::string_view errorCode, std::int64_t httpStatus);
  static engine::Routine LoadBundled();
  static engine::Routine RefreshRoutine(std::string trigger, std::int32_t generation);

  static inline std::vector<VeltoSdkStoreEntry> entries;
  static inline std::optional<std::int32_t> acceptedRevision;  // empty when nothing or the packaged file is current
  static inline std::string acceptedJson;   // exact text of the current catalog
  static inline std::string source = "empty";
  static inline std::string bundledJson;    // the packaged file's text once read
  static inline double lastRequestTime = -120;  // real seconds since start of the last request attempt
  static inline bool inFlight = false;
  static inline std::int32_t refreshGeneration = 0;
  static inline engine::Handle<engine::Component> runner;
};

}  // namespace Brambly::Sdk
