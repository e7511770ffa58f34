#include "sdklib/SdkDatabaseSalvage.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/StorageFaultVfs.h"

namespace velto_local {

namespace {

std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Finalises its statement when it goes.
struct Prepared {
  Prepared(sqlite3* db, const std::string& sql) { ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK; }
  ~Prepared() { sqlite3_finalize(statement); }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;
  sqlite3_stmt* statement = nullptr;
  bool ok = false;
};

// The damaged file's tables with their definitions; as many as its schema still lists.
std::vector<std::pair<std::string, std::string>> Tables(sqlite3* damaged) {
  std::vector<std::pair<std::string, std::string>> tables;
  Prepared list(damaged, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  while (list.ok && sqlite3_step(list.statement) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list.statement, 0));
    const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(list.statement, 1));
    if (name && sql) tables.emplace_back(name, sql);
  }
  return tables;
}

bool HasTable(sqlite3* db, const std::string& name) {
  Prepared find(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
  sqlite3_bind_text(find.statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  return find.ok && sqlite3_step(find.statement) == SQLITE_ROW;
}

// The insert for the columns `read` gives, by name, so a file of an older schema still fits.
std::string InsertFor(sqlite3_stmt* read, const std::string& table) {
  std::string names;
  std::string values;
  for (int i = 0; i < sqlite3_column_count(read); ++i) {
    names += (i == 0 ? "" : ", ") + Quoted(sqlite3_column_name(read, i));
    values += i == 0 ? "?" : ", ?";
  }
  return "INSERT OR IGNORE INTO " + Quoted(table) + "(" + names + ") VALUES(" + values + ")";
}

enum class Outcome { Whole, Partial, TargetFailed };

// Copies rows of one table in one direction until its end or the first row that cannot be read.
Outcome CopyRows(sqlite3* damaged, sqlite3* target, const std::string& table, const char* order, int& rows) {
  Prepared read(damaged, "SELECT * FROM " + Quoted(table) + " ORDER BY rowid " + order);
  if (!read.ok) return Outcome::Partial;
  Prepared write(target, InsertFor(read.statement, table));
  if (!write.ok) return Outcome::Partial;  // a foreign table: nothing of it can be used
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(read.statement)) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(read.statement); ++i)
      sqlite3_bind_value(write.statement, i + 1, sqlite3_column_value(read.statement, i));
    if (sqlite3_step(write.statement) != SQLITE_DONE) return Outcome::TargetFailed;
    rows += sqlite3_changes(target);
    sqlite3_reset(write.statement);
  }
  return rc == SQLITE_DONE ? Outcome::Whole : Outcome::Partial;
}

// Copies every table it can; false when `target` refused a write.
bool CopyTables(sqlite3* damaged, sqlite3* target, SdkDatabaseSalvage::Result& result) {
  for (const auto& [name, sql] : Tables(damaged)) {
    if (!HasTable(target, name) && sqlite3_exec(target, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      ++result.damagedTables;
      continue;
    }
    // Read up from the first row, then down from the last, to reach both sides of a damaged page.
    Outcome outcome = CopyRows(damaged, target, name, "ASC", result.rows);
    if (outcome == Outcome::Partial) {
      ++result.damagedTables;
      outcome = CopyRows(damaged, target, name, "DESC", result.rows);
    }
    if (outcome == Outcome::TargetFailed) return false;
  }
  return true;
}

// Opens a damaged file for reading only; null when nothing can be read from it.
sqlite3* Open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, engine::StorageFaultVfs::Name()) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Reads a file that lost pages at its end up to where it ends, instead of refusing all of it.
  sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
  return db;
}

// A file whose first 100 bytes (the header) are damaged has its pages intact behind them: a scratch copy with
// the header of a new database of the default page size (which the library's databases have) reads them. The
// copy is removed when it goes; a file whose header is sound is read as it is.
class HeaderRepair {
 public:
  explicit HeaderRepair(const std::filesystem::path& damaged) : file(damaged) {
    std::ifstream in(damaged, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() < HeaderSize || bytes.starts_with(std::string_view(Magic, sizeof Magic))) return;
    bytes.replace(0, HeaderSize, NewHeader());
    file = damaged.string() + ".header-repair";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    scratch = true;
  }
  ~HeaderRepair() {
    std::error_code ignored;
    if (scratch) {
      for (const char* part : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + part, ignored);
    }
  }
  HeaderRepair(const HeaderRepair&) = delete;
  HeaderRepair& operator=(const HeaderRepair&) = delete;
  const std::filesystem::path& File() const { return file; }

 private:
  static constexpr std::size_t HeaderSize = 100;
  static constexpr char Magic[16] = "SQLite format 3";  // with its terminating zero

  // A rollback-journal header with no page count, so the count is taken from the file's size.
  static std::string NewHeader() {
    std::string header(HeaderSize, '\0');
    header.replace(0, sizeof Magic, Magic, sizeof Magic);
    const unsigned char fields[][2] = {{16, 0x10}, {18, 1}, {19, 1}, {21, 64}, {22, 32}, {23, 32}, {27, 1},
                                       {43, 1},    {47, 4}, {59, 1}, {95, 1}};
    for (const auto& [offset, value] : fields) header[offset] = static_cast<char>(value);
    return header;
  }

  std::filesystem::path file;
  bool scratch = false;
};

}  // namespace

bool SdkDatabaseSalvage::Copy(const std::filesystem::path& damagedFile, sqlite3* target, Result& result,
                              std::string& error) {
  result = {};
  const HeaderRepair repair(damagedFile);
  sqlite3* damaged = Open(repair.File());
  const bool copied = sqlite3_exec(target, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                      (damaged == nullptr || CopyTables(damaged, target, result)) &&
                      sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(damaged);
  if (copied) return true;
  error = sqlite3_errmsg(target);
  sqlite3_exec(target, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

}  // namespace velto_local
