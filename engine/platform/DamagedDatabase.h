#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

// What the app's databases (the preference store, the local SDK's database) do with a file they cannot use.
// Only real damage moves a file aside; a full disk, an I/O error, a lock or a folder that cannot be written
// says nothing about the file, so it stays where it is for the next start to use.
class DamagedDatabase {
 public:
  // True for SQLite result codes that say the file itself is unusable: not a database, damaged, or holding a
  // schema that our statements do not compile against.
  static bool IsDamage(int code);
  // Runs SQLite's quick integrity check on an open connection, before anything writes. SQLITE_OK when the file
  // is sound; SQLITE_CORRUPT with the first findings; or the code that kept the check from running.
  static int Check(sqlite3* db, std::string& findings);
  // Renames `file` and its -wal and -shm to "<file>.damaged-<UTC time>" (+ "-wal", "-shm"), so the set can
  // still be opened together later; deletes nothing. The new name, or an empty path when there is no file or
  // a part could not be moved (then logged under `owner`, as the kept file is).
  static std::filesystem::path KeepAside(const std::filesystem::path& file, std::string_view owner);
};

}  // namespace engine
