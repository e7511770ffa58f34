#include "sdklib/SdkDatabase.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "sdklib/SdkError.h"

namespace velto_local {

namespace {

constexpr int BusyTimeoutMs = 2000;  // another instance on the same folder may hold the write lock briefly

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
  std::string error;
  if (TryOpen(error)) return;

  // A damaged file must not block every later start: keep it for inspection and begin again.
  const std::filesystem::path aside =
      file.string() + ".damaged-" + std::to_string(engine::Clock::UtcNowMs());
  engine::Log::Error("[VeltoSDK local] database " + file.string() + " is unusable (" + error + "); moved to " +
                     aside.string());
  std::filesystem::rename(file, aside, ignored);
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ignored);
  if (!TryOpen(error)) throw SdkError("sdk database cannot be opened: " + error);
}

SdkDatabase::~SdkDatabase() { Close(); }

bool SdkDatabase::TryOpen(std::string& error) {
  Close();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    Close();
    return false;
  }
  sqlite3_busy_timeout(db, BusyTimeoutMs);
  char* message = nullptr;
  if (sqlite3_exec(db, Schema, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    Close();
    return false;
  }
  return true;
}

void SdkDatabase::Close() {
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

std::string SdkDatabase::Meta(std::string_view key) {
  const auto row = QueryOne("SELECT value FROM meta WHERE key = ?1", {std::string(key)});
  return row ? row->Text(0) : "";
}

void SdkDatabase::SetMeta(std::string_view key, std::string_view value) {
  Exec("INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
       {std::string(key), std::string(value)});
}

}  // namespace velto_local
