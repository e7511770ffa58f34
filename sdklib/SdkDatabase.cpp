#include "sdklib/SdkDatabase.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/BackgroundCheckpointer.h"
#include "engine/platform/DamagedDatabase.h"
#include "engine/platform/StorageFaultVfs.h"
#include "sdklib/SdkDatabaseSalvage.h"
#include "sdklib/SdkError.h"

namespace velto_local {

namespace {

constexpr int BusyTimeoutMs = 2000;  // another instance on the same folder may hold the write lock briefly
constexpr const char* LogPrefix = "[VeltoSDK local]";

// Removes a replacement that was left half built; it only ever holds copies.
void RemoveSet(const std::filesystem::path& fresh) {
  std::error_code ignored;
  for (const char* part : {"", "-wal", "-shm"}) std::filesystem::remove(fresh.string() + part, ignored);
}

const char* const Schema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts(
  id TEXT PRIMARY KEY, display_name TEXT NOT NULL, guest INTEGER NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cloud_saves(
  account TEXT PRIMARY KEY, data TEXT NOT NULL, saved_at INTEGER NOT NULL, revision INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cloud_dirty(account TEXT PRIMARY KEY, marked_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS checkpoints(account TEXT PRIMARY KEY, data TEXT NOT NULL, saved_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS orders(
  order_id TEXT PRIMARY KEY, account TEXT NOT NULL, product_id TEXT NOT NULL, client_purchase_id TEXT NOT NULL,
  state TEXT NOT NULL, transaction_key TEXT NOT NULL DEFAULT '', reward_json TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, verify_at INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS orders_by_account ON orders(account, state);
CREATE TABLE IF NOT EXISTS catalog(id INTEGER PRIMARY KEY CHECK (id = 1), revision INTEGER NOT NULL, json TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS gift_codes(
  code TEXT PRIMARY KEY, reward_json TEXT NOT NULL, uses_per_account INTEGER NOT NULL,
  expires_at INTEGER NOT NULL, event_ended INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS gift_redemptions(
  transaction_key TEXT PRIMARY KEY, code TEXT NOT NULL, account TEXT NOT NULL, redeemed_at INTEGER NOT NULL);
)sql";

// Finalises its statement when the call ends.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql, std::initializer_list<SdkDatabase::Value> params) : db(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
      Fail("prepare");
    }
    int index = 1;
    for (const auto& param : params) Bind(index++, param);
  }
  ~Statement() { sqlite3_finalize(statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True while a row is available.
  bool Step() {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) Fail("step");
    return false;
  }

  SdkDatabase::Row CurrentRow() const {
    SdkDatabase::Row row;
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
      switch (sqlite3_column_type(statement, i)) {
        case SQLITE_NULL: row.columns.emplace_back(nullptr); break;
        case SQLITE_INTEGER: row.columns.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, i))); break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
          row.columns.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
        }
      }
    }
    return row;
  }

 private:
  void Bind(int index, const SdkDatabase::Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(statement, index);
    }
  }

  [[noreturn]] void Fail(const char* what) const {
    throw SdkError(std::string("sdk database ") + what + " failed: " + sqlite3_errmsg(db));
  }

  sqlite3* db;
  sqlite3_stmt* statement = nullptr;
};

}  // namespace

std::string SdkDatabase::Row::Text(std::size_t index) const {
  const auto* text = std::get_if<std::string>(&columns.at(index));
  if (text) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&columns.at(index))) return std::to_string(*number);
  return "";
}

std::int64_t SdkDatabase::Row::Int(std::size_t index) const {
  const auto* number = std::get_if<std::int64_t>(&columns.at(index));
  return number ? *number : 0;
}

SdkDatabase::SdkDatabase(const std::filesystem::path& file) : file(file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  OpenFailure failure;
  if (TryOpen(file, failure)) return;
  if (!engine::DamagedDatabase::IsDamage(failure.code)) {
    // A full disk, an I/O error or a folder that cannot be written leaves the accounts where they are.
    throw SdkError("sdk database " + file.string() + " cannot be opened now (" + failure.message +
                   "); it is left as it is");
  }
  engine::Log::Error(std::string(LogPrefix) + " database " + file.string() + " is damaged (" + failure.message + ")");
  Replace();
}

SdkDatabase::~SdkDatabase() { Close(closing); }

// The replacement is built under another name first, so a failure on the way leaves the damaged file where
// it was for the next start, and the file that takes its place already holds every row that could be read.
void SdkDatabase::Replace() {
  const std::filesystem::path fresh = file.string() + ".rebuilding";
  RemoveSet(fresh);
  OpenFailure failure;
  if (!TryOpen(fresh, failure)) {
    RemoveSet(fresh);
    throw SdkError("sdk database is damaged and a new one cannot be started now: " + failure.message);
  }
  SdkDatabaseSalvage::Result salvaged;
  if (!SdkDatabaseSalvage::Copy(file, db, salvaged, failure.message)) {
    Close(engine::DatabaseClosing::Checkpoint);
    RemoveSet(fresh);
    throw SdkError("sdk database is damaged and its rows cannot be copied now: " + failure.message);
  }
  Close(engine::DatabaseClosing::Checkpoint);  // the copy must be one file before it is renamed
  const std::filesystem::path aside = engine::DamagedDatabase::KeepAside(file, LogPrefix);
  std::error_code error;
  if (!aside.empty()) std::filesystem::rename(fresh, file, error);
  if (aside.empty() || error) {
    RemoveSet(fresh);
    throw SdkError("sdk database is damaged and cannot be replaced now" + (error ? ": " + error.message() : ""));
  }
  engine::Log::Warning(std::string(LogPrefix) + " started a new database with the " + std::to_string(salvaged.rows) +
                       " rows that could be read from the damaged one (" + std::to_string(salvaged.damagedTables) +
                       " tables could not be read to their end)");
  if (!TryOpen(file, failure)) throw SdkError("sdk database cannot be opened: " + failure.message);
}

bool SdkDatabase::TryOpen(const std::filesystem::path& path, OpenFailure& failure) {
  Close(engine::DatabaseClosing::Checkpoint);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, engine::StorageFaultVfs::Name());
  if (rc == SQLITE_OK) {
    // Until the file is known to be sound, closing must not copy its journal into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    rc = engine::DamagedDatabase::Check(db, failure.message);
  } else {
    failure.message = db ? sqlite3_errmsg(db) : "out of memory";
  }
  if (rc == SQLITE_OK) rc = ExecScript(Schema, failure.message);
  if (rc != SQLITE_OK) {
    failure.code = rc & 0xff;
    Close(engine::DatabaseClosing::Checkpoint);
    return false;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  checkpointer = std::make_unique<engine::BackgroundCheckpointer>(path.string());
  return true;
}

int SdkDatabase::ExecScript(const char* sql, std::string& error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
}

void SdkDatabase::Close(engine::DatabaseClosing how) {
  checkpointer.reset();  // its connection goes first, so closing this one still checkpoints
  if (db && how == engine::DatabaseClosing::KeepJournal) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  if (db) sqlite3_close(db);
  db = nullptr;
}

void SdkDatabase::Exec(std::string_view sql, std::initializer_list<Value> params) {
  std::lock_guard lock(mutex);
  Statement statement(db, sql, params);
  while (statement.Step()) {
  }
}

std::vector<SdkDatabase::Row> SdkDatabase::Query(std::string_view sql, std::initializer_list<Value> params) {
  std::lock_guard lock(mutex);
  Statement statement(db, sql, params);
  std::vector<Row> rows;
  while (statement.Step()) rows.push_back(statement.CurrentRow());
  return rows;
}

std::optional<SdkDatabase::Row> SdkDatabase::QueryOne(std::string_view sql, std::initializer_list<Value> params) {
  auto rows = Query(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

int SdkDatabase::Changes() {
  std::lock_guard lock(mutex);
  return sqlite3_changes(db);
}

void SdkDatabase::RollBack() noexcept {
  std::lock_guard lock(mutex);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SdkDatabase::Checkpoint() { checkpointer->Request(); }

void SdkDatabase::KeepJournalAtClose() {
  std::lock_guard lock(mutex);
  closing = engine::DatabaseClosing::KeepJournal;
}

std::string SdkDatabase::Meta(std::string_view key) {
  const auto row = QueryOne("SELECT value FROM meta WHERE key = ?1", {std::string(key)});
  return row ? row->Text(0) : "";
}

void SdkDatabase::SetMeta(std::string_view key, std::string_view value) {
  Exec("INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
       {std::string(key), std::string(value)});
}

}  // namespace velto_local
