#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class NewGamesPlayersPrefsManagers;

namespace Brambly::Sdk {

// The host's access to the save document and its readers of JSON values. The host never uses the game's
// typed accessors: it reads the whole document, edits it and hands the whole document back, as a tree (so a
// grant parses and serialises nothing it does not have to) or, where the text itself is the interface, as text.
// Readers take any value as root; a root that is not an object (null included) counts as no root, and every
// reader then gives its fallback, as it does for an empty key or a missing member.
class VeltoSdkSaveData {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr const char* PrefsKey = "SaveData";

  // The player data store, looked up on first use and kept until ClearCachedManager (or its destruction).
  static NewGamesPlayersPrefsManagers* Manager();
  static bool IsGameManagerReady();

  // The loaded document when the store has one, else the stored text ("" on a fresh install).
  static std::string ReadRawJson();
  // WriteRoot of the object that `json` holds (stored as given while the game has not loaded); text that is
  // not a JSON object is refused before anything is touched.
  static bool WriteRawJson(std::string_view json, bool persist);

  // The document as a tree: a copy of the loaded one when the store has one, else the stored text parsed.
  // nullopt when there is none yet, or when the stored text is not a JSON object; `unreadable` then tells the
  // two apart.
  static std::optional<Json> ReadRoot(bool* unreadable = nullptr);
  // The loaded document itself, for reads that change nothing; null when the store is not ready. Valid until
  // the next write.
  static const Json* LoadedRoot();
  // Replaces the document with `root`, which must be an object. Through the loaded store when it is ready
  // (which always flushes), else straight into the preference store, flushed when `persist` is set. False when
  // the write did not commit or the flush failed; the previous document is then what is stored (as far as the
  // store still takes a write) and loaded.
  static bool WriteRoot(Json root, bool persist);
  // Makes the store's committed writes durable; false when that failed. A store that runs in memory (its file
  // could not be opened, which it logged) has nothing to flush.
  static bool FlushStore();

  // Deepest nesting of arrays and objects the host reads; the documents it handles nest a few levels, and
  // a deeper text would exhaust the stack when the tree is copied or written.
  static constexpr int MaxDepth = 64;

  // The object, or nullopt for empty text, text that does not parse or nests deeper than MaxDepth, or a top
  // level that is not an object.
  static std::optional<Json> ParseObject(std::string_view json);
  // Whether the arrays and objects of `json` nest at most `maxDepth` deep (strings are skipped, nothing else
  // is checked).
  static bool NestingWithin(std::string_view json, int maxDepth);
  // Compact JSON text; "{}" for null. Bytes that are not UTF-8 are replaced, never thrown on.
  static std::string Serialize(const Json& root);

  // Only a 64-bit or 32-bit integer, or an integral double within -2^63..2^63 (2^63 itself gives the largest
  // 64-bit value). `value` is 0 whenever the result is false.
  static bool TryGetStrictLong(const Json& root, std::string_view key, std::int64_t& value);
  // Integers as above; a double within -2^63..2^63 is truncated toward zero; anything else is `fallback`.
  static std::int64_t GetLong(const Json& root, std::string_view key, std::int64_t fallback);
  static bool GetBool(const Json& root, std::string_view key, bool fallback);
  static std::string GetString(const Json& root, std::string_view key, std::string_view fallback);
  // The member when it is an object, else null.
  static const Json* GetObject(const Json& root, std::string_view key);
  // The member when it is an array, else an empty array.
  static const Json& GetArray(const Json& root, std::string_view key);
  // The member, whatever its type; null when missing or when `root` is not an object.
  static const Json* Find(const Json& root, std::string_view key);

  // Deletes the stored document and flushes; false when the delete did not commit or did not reach the disk.
  // The loaded document of the store is left as it is.
  static bool ClearAllAccountData();
  static void ClearCachedManager();

 private:
  // The text under PrefsKey, flushed when `persist` is set; the previous text is put back when the flush fails.
  static bool StoreText(std::string_view text, bool persist);
};

}  // namespace Brambly::Sdk
