/*
 * Reads and writes the single save document and offers forgiving typed reads of JSON values. Each
 * document access first asks whether the game's manager has its data ready: if so the manager's
 * tree is used, otherwise the text under PrefsKey in the preference store. Text becomes a tree
 * through ParseObject, which checks the nesting before parsing, and direct writes go through
 * StoreText, which can undo itself. The state kept here between calls is the cached manager
 * handle.
 */
#include "online/host/VeltoSdkSaveData.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkLog.h"

namespace Brambly::Sdk {

using Json = VeltoSdkSaveData::Json;

namespace {

engine::Handle<NewGamesPlayersPrefsManagers> cachedManager;

// 2^63 is exact as a double, whereas the largest 64-bit integer is not and would round up to it.
constexpr double TwoPow63 = 9223372036854775808.0;

// Integer kinds only; an unsigned value above the signed range is not a 64-bit integer.
std::optional<std::int64_t> IntegerOf(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(n);
    return std::nullopt;
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// Expects a value that passed WithinInt64Bounds. 2^63 is one above the largest integer, and
// casting it would be undefined, so it is replaced; -2^63 fits exactly.
std::int64_t ClampedToInt64(double d) {
  return d >= TwoPow63 ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(d);
}

bool WithinInt64Bounds(double d) { return d >= -TwoPow63 && d <= TwoPow63; }

}  // namespace

// Looks the manager up again whenever the handle is empty or its object is destroyed. The result
// can be null, so callers check it or go through IsGameManagerReady.
NewGamesPlayersPrefsManagers* VeltoSdkSaveData::Manager() {
  NewGamesPlayersPrefsManagers* manager = cachedManager.Get();
  if (manager && !manager->IsDestroyed()) return manager;
  manager = NewGamesPlayersPrefsManagers::Existing();
  cachedManager = engine::Handle<NewGamesPlayersPrefsManagers>(manager);
  return manager;
}

bool VeltoSdkSaveData::IsGameManagerReady() {
  const NewGamesPlayersPrefsManagers* manager = Manager();
  return manager && manager->IsDataReady();
}

std::string VeltoSdkSaveData::ReadRawJson() {
  if (IsGameManagerReady()) {
    std::string loaded = Manager()->GetRawJsonData();
    // An empty text from the manager falls through to the stored one.
    if (!loaded.empty()) return loaded;
  }
  return engine::PreferenceStore::Instance().GetString(PrefsKey);
}

bool VeltoSdkSaveData::WriteRawJson(std::string_view json, bool persist) {
  // The tree serves as validation on both routes, but only the manager takes it; `persist` matters
  // only for the direct store.
  std::optional<Json> root = ParseObject(json);
  if (!root) return false;
  // Straight into the preference store the text goes as it was given.
  return IsGameManagerReady() ? Manager()->ApplyJsonData(std::move(*root)) : StoreText(json, persist);
}

const Json* VeltoSdkSaveData::LoadedRoot() { return IsGameManagerReady() ? Manager()->GetJsonData() : nullptr; }

std::optional<Json> VeltoSdkSaveData::ReadRoot(bool* unreadable) {
  if (unreadable) *unreadable = false;
  // Returns a copy, so the caller can edit it freely and nothing changes until WriteRoot.
  if (const Json* loaded = LoadedRoot()) return *loaded;
  const std::string text = engine::PreferenceStore::Instance().GetString(PrefsKey);
  if (text.empty()) return std::nullopt;
  std::optional<Json> root = ParseObject(text);
  // Set only when text exists but cannot be used, so a caller can tell damage from a fresh
  // install.
  if (!root && unreadable) *unreadable = true;
  return root;
}

bool VeltoSdkSaveData::WriteRoot(Json root, bool persist) {
  if (!root.is_object()) return false;
  return IsGameManagerReady() ? Manager()->ApplyJsonData(std::move(root)) : StoreText(Serialize(root), persist);
}

bool VeltoSdkSaveData::StoreText(std::string_view text, bool persist) {
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  // Must be read before SetString replaces it. Without `persist` no flush can fail here, so no way
  // back is needed.
  const std::optional<std::string> previous = persist ? store.Get(PrefsKey) : std::nullopt;
  if (!store.SetString(PrefsKey, text)) return false;
  if (!persist || FlushStore()) return true;
  // Not on disk, so reported as not written: the previous document goes back. Without one (or when it could
  // not be read) the new one stays, as deleting it could lose the only copy.
  const bool restored = previous && store.SetString(PrefsKey, *previous);
  VeltoSdkLog::Error(restored ? "save data flush failed; the previous document is put back"
                              : "save data flush failed; the written document stays in the store unflushed");
  return false;
}

bool VeltoSdkSaveData::FlushStore() {
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  return store.Flush() || store.IsInMemory();
}

// Uses a counter instead of recursion, so deep input costs no stack. For [{"a":"]"}] the depth
// reaches 2 and the bracket inside the string is ignored, so a limit of 2 passes and 1 fails.
bool VeltoSdkSaveData::NestingWithin(std::string_view json, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : json) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::optional<Json> VeltoSdkSaveData::ParseObject(std::string_view json) {
  if (json.empty() || !NestingWithin(json, MaxDepth)) return std::nullopt;
  // With exceptions off, a failed parse yields a discarded value, which is not an object and so
  // ends in nullopt below.
  Json parsed = Json::parse(json.begin(), json.end(), nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

std::string VeltoSdkSaveData::Serialize(const Json& root) {
  if (root.is_null()) return "{}";
  // The replace handler matters because the default one throws on invalid UTF-8.
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The pointer refers into `root`, so it must not outlive that tree or be kept across a change to
// it.
const Json* VeltoSdkSaveData::Find(const Json& root, std::string_view key) {
  if (!root.is_object() || key.empty()) return nullptr;
  const auto found = root.find(key);
  return found == root.end() ? nullptr : &*found;
}

bool VeltoSdkSaveData::TryGetStrictLong(const Json& root, std::string_view key, std::int64_t& value) {
  value = 0;
  const Json* member = Find(root, key);
  if (!member) return false;
  if (const auto integer = IntegerOf(*member)) {
    value = *integer;
    return true;
  }
  if (!member->is_number_float()) return false;
  const double d = member->get<double>();
  // 5.0 is accepted as 5 and 5.5 is refused. NaN fails because it differs from itself, infinity
  // because it is out of bounds.
  if (std::floor(d) != d || !WithinInt64Bounds(d)) return false;
  value = ClampedToInt64(d);
  return true;
}

std::int64_t VeltoSdkSaveData::GetLong(const Json& root, std::string_view key, std::int64_t fallback) {
  const Json* member = Find(root, key);
  if (!member) return fallback;
  if (const auto integer = IntegerOf(*member)) return *integer;
  // An unsigned integer above the signed range also ends here and gives the fallback.
  if (!member->is_number_float()) return fallback;
  const double d = member->get<double>();
  if (!WithinInt64Bounds(d)) return fallback;  // NaN fails both bounds
  // Truncating drops the fraction on either side of zero: 5.9 gives 5 and -5.9 gives -5.
  return ClampedToInt64(std::trunc(d));
}

bool VeltoSdkSaveData::GetBool(const Json& root, std::string_view key, bool fallback) {
  const Json* member = Find(root, key);
  return member && member->is_boolean() ? member->get<bool>() : fallback;
}

std::string VeltoSdkSaveData::GetString(const Json& root, std::string_view key, std::string_view fallback) {
  const Json* member = Find(root, key);
  return member && member->is_string() ? member->get<std::string>() : std::string(fallback);
}

const Json* VeltoSdkSaveData::GetObject(const Json& root, std::string_view key) {
  const Json* member = Find(root, key);
  return member && member->is_object() ? member : nullptr;
}

const Json& VeltoSdkSaveData::GetArray(const Json& root, std::string_view key) {
  // Static, so the returned reference stays valid when there is no array to refer to.
  static const Json empty = Json::array();
  const Json* member = Find(root, key);
  return member && member->is_array() ? *member : empty;
}

bool VeltoSdkSaveData::ClearAllAccountData() {
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  // A delete that did not commit leaves the document in place, and one that did not reach the disk comes back
  // after a power cut, so neither may be reported as done.
  const bool deleted = store.DeleteKey(PrefsKey);
  // Runs even when the delete failed; both results are needed for success.
  const bool flushed = store.Flush();
  return deleted && flushed;
}

void VeltoSdkSaveData::ClearCachedManager() { cachedManager = engine::Handle<NewGamesPlayersPrefsManagers>(); }

}  // namespace Brambly::Sdk
