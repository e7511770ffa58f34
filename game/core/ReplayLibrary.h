#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "game/core/RoundRecord.h"

// The replays kept in the data folder, one folder an account ("replays/<account>/", the account as the first
// 16 hex digits of its SHA-256, "local" without one): the last KeptRounds rounds as "round-<ended>-<seed>.json",
// the best-scoring one as "best.json", and the copies the player saved as "saved-<ended>-<seed>.json". Every
// file is written whole to a temporary name and renamed, so a reader never sees half a replay; names are made
// here from the record's own time and seed only.
class ReplayLibrary {
 public:
  static constexpr int KeptRounds = 20;

  // The folder of the account whose save is active.
  static std::filesystem::path Folder();
  // Files a finished round, forgets the oldest beyond KeptRounds and replaces the best when it scored higher
  // (an unreadable best is replaced, logged). Failures are logged; the round itself is never affected.
  static void Keep(const RoundRecord& record);
  // A copy the player asked for; its path, or nullopt (logged) when it could not be written.
  static std::optional<std::filesystem::path> Save(const RoundRecord& record);

  // The replay in `path`; nullopt with `reason` for a file that cannot be read or is no valid replay.
  static std::optional<RoundRecord> Load(const std::filesystem::path& path, std::string& reason);
  // Writes `record` to `path` through a temporary file; false (logged) on failure.
  static bool Write(const std::filesystem::path& path, const RoundRecord& record);

 private:
  static std::string FileName(const char* prefix, const RoundRecord& record);
  static void Prune(const std::filesystem::path& folder);
  static void KeepBest(const std::filesystem::path& folder, const RoundRecord& record);
};
