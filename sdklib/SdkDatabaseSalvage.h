#pragma once
#include <filesystem>
#include <string>

struct sqlite3;

namespace velto_local {

// Copies what can still be read from a damaged database into a new one. Every table is read in row order from
// both ends, so one unreadable page loses only the rows on it. The damaged file is opened read-only and never
// written (its journal is not checkpointed into it).
class SdkDatabaseSalvage {
 public:
  struct Result {
    int rows = 0;           // rows copied
    int damagedTables = 0;  // tables that could not be read from end to end
  };

  // Copies into `target` in one transaction, creating the tables it lacks with the damaged file's own
  // definitions; rows whose key `target` holds already are skipped. False (with SQLite's message in `error`)
  // when `target` could not be written, and then it holds none of them.
  static bool Copy(const std::filesystem::path& damaged, sqlite3* target, Result& result, std::string& error);
};

}  // namespace velto_local
