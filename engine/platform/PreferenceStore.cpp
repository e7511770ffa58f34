#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/BackgroundCheckpointer.h"
#include "engine/platform/DamagedDatabase.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/StorageFaultVfs.h"

namespace engine {

namespace {

// A commit in WAL mode with synchronous=NORMAL appends to the journal without an fsync, which keeps a
// write-through of a whole save document near a tenth of a millisecond. A checkpoint copies the journal into
// the database file and fsyncs both, which costs milliseconds, so commits never run one: past
// BackgroundCheckpointPages (4 MB of 4 KiB pages) a thread of the store's own checkpoints while the writer goes
// on. Only a writer that never pauses for the length of one checkpoint keeps the journal from being reset; at
// BlockingCheckpointPages (16 MB) it waits for one, which bounds the journal.
constexpr int BackgroundCheckpointPages = 1000;
constexpr int BlockingCheckpointPages = 4000;
// After a checkpoint the journal file is cut back to this size instead of keeping its peak size on disk.
constexpr int JournalSizeLimitBytes = 4 * 1024 * 1024;
// Another process with the same data directory may hold the write lock for a moment.
constexpr int BusyTimeoutMs = 2000;

const char* const GetSql = "SELECT value FROM prefs WHERE key = ?1";
const char* const SetSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
const char* const HasSql = "SELECT 1 FROM prefs WHERE key = ?1";
const char* const DeleteSql = "DELETE FROM prefs WHERE key = ?1";

struct Failure {
  int code;             // SQLite result code
  std::string message;  // SQLite's text, or the integrity check's findings
};

// One open database with its cached statements.
struct Connection {
  sqlite3* db = nullptr;
  std::array<sqlite3_stmt*, 4> statements{};  // get, set, has, delete
  std::unique_ptr<BackgroundCheckpointer> checkpointer;  // null in memory

  ~Connection() {
    checkpointer.reset();  // its connection goes first, so closing this one still checkpoints
    for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  sqlite3_stmt* Get() const { return statements[0]; }
  sqlite3_stmt* Set() const { return statements[1]; }
  sqlite3_stmt* Has() const { return statements[2]; }
  sqlite3_stmt* Delete() const { return statements[3]; }
};

// Resets a cached statement when the call using it ends, so no read transaction stays open between calls.
class StatementUse {
 public:
  StatementUse(sqlite3_stmt* statement, std::string_view key) : statement(statement) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }
  ~StatementUse() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  void BindValue(std::string_view value) {
    sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
  int Step() { return sqlite3_step(statement); }
  std::string Column() const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return std::string(text == nullptr ? "" : text,
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  }

 private:
  sqlite3_stmt* statement;
};

Failure LastFailure(sqlite3* db, int code) { return {code & 0xff, sqlite3_errmsg(db)}; }

// Runs a statement and returns its first column of its first row ("" when it gives no row).
std::optional<Failure> Query(sqlite3* db, const char* sql, std::string& firstValue) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return LastFailure(db, rc);
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    firstValue = text == nullptr ? "" : text;
  }
  std::optional<Failure> failure;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) failure = LastFailure(db, rc);
  sqlite3_finalize(statement);
  return failure;
}

// Runs after every commit with the journal's length in pages.
int AfterCommit(void* context, sqlite3* db, const char*, int journalPages) {
  auto& connection = *static_cast<Connection*>(context);
  if (journalPages < BackgroundCheckpointPages) return SQLITE_OK;
  if (journalPages < BlockingCheckpointPages) {
    connection.checkpointer->Request();
  } else {
    connection.checkpointer->WaitIdle();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  return SQLITE_OK;
}

std::optional<Failure> Configure(Connection& connection, bool inMemory) {
  sqlite3* db = connection.db;
  std::string value;
  // Checked before anything could write, so a damaged file is kept aside exactly as it was found.
  if (int rc = DamagedDatabase::Check(db, value); rc != SQLITE_OK) return Failure{rc, value};
  if (auto failure = Query(db, "PRAGMA journal_mode=WAL", value)) return failure;
  // A file system that refuses the journal the store relies on is no fault of the file, so it stays put.
  if (value != (inMemory ? "memory" : "wal")) return Failure{SQLITE_IOERR, "journal mode stays " + value};
  const std::string settings =
      "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=" + std::to_string(JournalSizeLimitBytes) +
      "; CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";
  if (int rc = sqlite3_exec(db, settings.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
    return LastFailure(db, rc);
  // Replaces SQLite's automatic checkpoint, which would run on the committing write.
  if (!inMemory) sqlite3_wal_hook(db, AfterCommit, &connection);
  const std::array<const char*, 4> sql{GetSql, SetSql, HasSql, DeleteSql};
  for (std::size_t i = 0; i < sql.size(); ++i) {
    if (int rc =
            sqlite3_prepare_v3(db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &connection.statements[i], nullptr);
        rc != SQLITE_OK)
      return LastFailure(db, rc);
  }
  return std::nullopt;
}

std::unique_ptr<Connection> Connect(const std::string& target, std::optional<Failure>& failure) {
  auto connection = std::make_unique<Connection>();
  const bool inMemory = target == ":memory:";
  if (!inMemory) connection->checkpointer = std::make_unique<BackgroundCheckpointer>(target);
  int rc = sqlite3_open_v2(target.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           inMemory ? nullptr : StorageFaultVfs::Name());
  if (rc == SQLITE_OK) {
    // A connection that fails below must not checkpoint into the file it found damaged when it closes.
    sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(connection->db, BusyTimeoutMs);
    failure = Configure(*connection, inMemory);
  } else {
    failure = LastFailure(connection->db, rc);
  }
  if (failure) return nullptr;
  sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return connection;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  return std::filesystem::path(file.string() + std::string(suffix));
}

std::string Describe(const Failure& failure) {
  const std::string kind = sqlite3_errstr(failure.code);
  return failure.message == kind ? kind : failure.message + " (" + kind + ")";
}

// Makes committed journal frames durable when a checkpoint could not copy them all (another process still
// reads an older snapshot): SQLite syncs the journal only when it checkpoints something.
bool SyncJournal(const std::filesystem::path& file) {
  const std::filesystem::path journal = WithSuffix(file, "-wal");
  if (StorageFaultVfs::Check(StorageFaultVfs::Step::Sync, journal.string()) != SQLITE_OK) return false;
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

struct PreferenceStore::Impl {
  mutable std::mutex mutex;
  std::filesystem::path file;
  std::unique_ptr<Connection> connection;  // null only while the shared store is closed
  bool inMemory = false;
  std::optional<std::filesystem::path> keptAside;  // the damaged file the last opening moved away, until taken

  void Open(const std::filesystem::path& dbFile);
  // The open connection; a closed shared store opens again in the current data directory.
  void OpenInMemory();
  // The open connection. A closed shared store opens again in the data directory, or in memory while no data
  // directory is set (a headless run without one must not write into the user's folders).
  Connection* Ready() {
    if (connection) return connection.get();
    const std::filesystem::path dir = DataDirectory::Path();
    if (!dir.empty()) {
      Open(dir / DefaultFileName);
    } else {
      file.clear();
      OpenInMemory();
      Log::Warning("Preference store: no data directory is set; values are kept in memory");
    }
    return connection.get();
  }
  void LogFailure(std::string_view action, std::string_view key) const {
    Log::Error("Preference store: " + std::string(action) + " of key \"" + std::string(key) +
               "\" failed: " + sqlite3_errmsg(connection->db));
  }
};

void PreferenceStore::Impl::Open(const std::filesystem::path& dbFile) {
  connection.reset();
  file = dbFile;
  inMemory = false;
  keptAside.reset();
  std::error_code error;
  if (dbFile.has_parent_path()) std::filesystem::create_directories(dbFile.parent_path(), error);
  std::optional<Failure> failure;
  connection = Connect(dbFile.string(), failure);
  if (connection) return;
  Log::Error("Preference store " + dbFile.string() + " cannot be used: " + Describe(*failure));
  const std::filesystem::path aside = DamagedDatabase::IsDamage(failure->code)
                                        ? DamagedDatabase::KeepAside(dbFile, "Preference store:")
                                        : std::filesystem::path();
  if (!aside.empty()) {
    keptAside = aside;
    connection = Connect(dbFile.string(), failure);
    if (connection) {
      Log::Warning("Preference store: started a new store at " + dbFile.string());
      return;
    }
    Log::Error("Preference store: a new store at " + dbFile.string() +
               " cannot be used either: " + Describe(*failure));
  }
  OpenInMemory();
  Log::Error("Preference store: keeping values in memory only; they are lost when the app ends");
}

void PreferenceStore::Impl::OpenInMemory() {
  std::optional<Failure> failure;
  connection = Connect(":memory:", failure);
  inMemory = true;
}

PreferenceStore::PreferenceStore() : impl(std::make_unique<Impl>()) {}

PreferenceStore::PreferenceStore(const std::filesystem::path& dbFile) : PreferenceStore() {
  impl->Open(dbFile);
}

// Closing the last connection checkpoints the journal into the database file and removes it.
PreferenceStore::~PreferenceStore() = default;

PreferenceStore& PreferenceStore::Shared() {
  static PreferenceStore shared;
  return shared;
}

PreferenceStore& PreferenceStore::Instance() {
  PreferenceStore& shared = Shared();
  std::lock_guard lock(shared.impl->mutex);
  shared.impl->Ready();
  return shared;
}

void PreferenceStore::Open(const std::filesystem::path& dbFile) {
  PreferenceStore& shared = Shared();
  std::lock_guard lock(shared.impl->mutex);
  shared.impl->Open(dbFile);
}

void PreferenceStore::Close(DatabaseClosing how) {
  PreferenceStore& shared = Shared();
  std::lock_guard lock(shared.impl->mutex);
  if (shared.impl->connection && how == DatabaseClosing::KeepJournal) {
    sqlite3_db_config(shared.impl->connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  shared.impl->connection.reset();
}

std::optional<std::string> PreferenceStore::Get(std::string_view key) {
  std::lock_guard lock(impl->mutex);
  Connection* connection = impl->Ready();
  if (connection == nullptr) return std::nullopt;
  StatementUse use(connection->Get(), key);
  const int rc = use.Step();
  if (rc == SQLITE_ROW) return use.Column();
  if (rc != SQLITE_DONE) impl->LogFailure("read", key);
  return std::nullopt;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) {
  return Get(key).value_or(std::string(fallback));
}

bool PreferenceStore::HasKey(std::string_view key) {
  std::lock_guard lock(impl->mutex);
  Connection* connection = impl->Ready();
  if (connection == nullptr) return false;
  StatementUse use(connection->Has(), key);
  const int rc = use.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl->LogFailure("lookup", key);
  return rc == SQLITE_ROW;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(impl->mutex);
  Connection* connection = impl->Ready();
  if (connection == nullptr) return false;
  StatementUse use(connection->Set(), key);
  use.BindValue(value);
  if (use.Step() == SQLITE_DONE) return true;
  impl->LogFailure("write", key);
  return false;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl->mutex);
  Connection* connection = impl->Ready();
  if (connection == nullptr) return false;
  StatementUse use(connection->Delete(), key);
  if (use.Step() == SQLITE_DONE) return true;
  impl->LogFailure("delete", key);
  return false;
}

bool PreferenceStore::Flush() {
  std::lock_guard lock(impl->mutex);
  Connection* connection = impl->Ready();
  if (connection == nullptr || impl->inMemory) return false;
  // A background checkpoint holds the checkpoint lock; this one must not find it taken and skip the copy.
  connection->checkpointer->WaitIdle();
  int journalFrames = 0;
  int copiedFrames = 0;
  const int rc = sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &journalFrames,
                                           &copiedFrames);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    Log::Error(std::string("Preference store: flush failed: ") + sqlite3_errmsg(connection->db));
    return false;
  }
  // Busy (another process checkpoints) reports no frames at all, so it must sync the journal too.
  return (rc == SQLITE_OK && copiedFrames >= journalFrames) || SyncJournal(impl->file);
}

std::filesystem::path PreferenceStore::File() const {
  std::lock_guard lock(impl->mutex);
  return impl->file;
}

std::optional<std::filesystem::path> PreferenceStore::TakeKeptAside() {
  std::lock_guard lock(impl->mutex);
  return std::exchange(impl->keptAside, std::nullopt);
}

bool PreferenceStore::IsInMemory() const {
  std::lock_guard lock(impl->mutex);
  return impl->inMemory;
}

void PreferenceStore::SetStorageFaultPlan(StorageFaultPlan plan) { StorageFaultVfs::SetPlan(std::move(plan)); }

}  // namespace engine
