#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class NewGamesPlayersPrefsManagers;

namespace Brambly::Sdk {

// The host's access to the save document and its readers of JSON values. The host never uses the game's
// typed accessors: it reads the whole document as text, edits a tree and hands the whole text back.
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
  // Refuses text that is not a JSON object before touching anything. Through the loaded store when it is
  // ready, else straight into the preference store; `persist` flushes to disk. False when nothing was written.
  static bool WriteRawJson(std::string_view json, bool persist);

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

  // Deletes the stored document and flushes; false when the delete did not commit. The loaded document of the
  // store is left as it is.
  static bool ClearAllAccountData();
  static void ClearCachedManager();
};

}  // namespace Brambly::Sdk
