#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataDirectory.h"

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

// Storage faults: every file connection goes through this pass-through VFS, which asks the plan before each
// write, sync and truncation. With no plan set it costs one atomic load per call.
struct FaultPlanSlot {
  std::mutex mutex;
  PreferenceStore::StorageFaultPlan plan;
  std::atomic<bool> armed{false};
};

FaultPlanSlot& FaultPlan() {
  static FaultPlanSlot slot;
  return slot;
}

// SQLite's code for the fault the plan chose at this step, or SQLITE_OK.
int PlannedFault(PreferenceStore::StorageStep step, int ioErrorCode) {
  FaultPlanSlot& slot = FaultPlan();
  if (!slot.armed.load(std::memory_order_acquire)) return SQLITE_OK;
  std::lock_guard lock(slot.mutex);
  if (!slot.plan) return SQLITE_OK;
  switch (slot.plan(step)) {
    case PreferenceStore::StorageFault::DiskFull:
      return SQLITE_FULL;
    case PreferenceStore::StorageFault::IoError:
      return ioErrorCode;
    case PreferenceStore::StorageFault::None:
      break;
  }
  return SQLITE_OK;
}

// A file of the fault VFS: SQLite's own file object follows it in the same allocation.
struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }
const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *Real(file)->pMethods; }

int FaultClose(sqlite3_file* file) { return RealMethods(file).xClose(Real(file)); }
int FaultRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return RealMethods(file).xRead(Real(file), buffer, amount, offset);
}
int FaultWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  if (int rc = PlannedFault(PreferenceStore::StorageStep::Write, SQLITE_IOERR_WRITE)) return rc;
  return RealMethods(file).xWrite(Real(file), buffer, amount, offset);
}
int FaultTruncate(sqlite3_file* file, sqlite3_int64 size) {
  if (int rc = PlannedFault(PreferenceStore::StorageStep::Truncate, SQLITE_IOERR_TRUNCATE)) return rc;
  return RealMethods(file).xTruncate(Real(file), size);
}
int FaultSync(sqlite3_file* file, int flags) {
  if (int rc = PlannedFault(PreferenceStore::StorageStep::Sync, SQLITE_IOERR_FSYNC)) return rc;
  return RealMethods(file).xSync(Real(file), flags);
}
int FaultFileSize(sqlite3_file* file, sqlite3_int64* size) { return RealMethods(file).xFileSize(Real(file), size); }
int FaultLock(sqlite3_file* file, int level) { return RealMethods(file).xLock(Real(file), level); }
int FaultUnlock(sqlite3_file* file, int level) { return RealMethods(file).xUnlock(Real(file), level); }
int FaultCheckReservedLock(sqlite3_file* file, int* out) {
  return RealMethods(file).xCheckReservedLock(Real(file), out);
}
int FaultFileControl(sqlite3_file* file, int op, void* arg) {
  return RealMethods(file).xFileControl(Real(file), op, arg);
}
int FaultSectorSize(sqlite3_file* file) { return RealMethods(file).xSectorSize(Real(file)); }
int FaultDeviceCharacteristics(sqlite3_file* file) { return RealMethods(file).xDeviceCharacteristics(Real(file)); }
int FaultShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  return RealMethods(file).xShmMap(Real(file), region, size, extend, memory);
}
int FaultShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return RealMethods(file).xShmLock(Real(file), offset, n, flags);
}
void FaultShmBarrier(sqlite3_file* file) { RealMethods(file).xShmBarrier(Real(file)); }
int FaultShmUnmap(sqlite3_file* file, int deleteFlag) { return RealMethods(file).xShmUnmap(Real(file), deleteFlag); }
int FaultFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page) {
  return RealMethods(file).xFetch(Real(file), offset, amount, page);
}
int FaultUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return RealMethods(file).xUnfetch(Real(file), offset, page);
}

const sqlite3_io_methods FaultMethods = {
    3,           FaultClose,     FaultRead,        FaultWrite,         FaultTruncate,
    FaultSync,   FaultFileSize,  FaultLock,        FaultUnlock,        FaultCheckReservedLock,
    FaultFileControl, FaultSectorSize, FaultDeviceCharacteristics, FaultShmMap, FaultShmLock,
    FaultShmBarrier,  FaultShmUnmap,   FaultFetch,       FaultUnfetch};

int FaultOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  auto* fault = reinterpret_cast<FaultFile*>(file);
  fault->real = reinterpret_cast<sqlite3_file*>(fault + 1);
  const int rc = real->xOpen(real, name, fault->real, flags, outFlags);
  // SQLite closes a file only through the methods it finds, and none when opening failed.
  fault->base.pMethods = fault->real->pMethods ? &FaultMethods : nullptr;
  return rc;
}

// The name of the fault VFS, registered (not as the default) on first use.
const char* FaultVfsName() {
  static const char* const name = [] {
    static sqlite3_vfs vfs;
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    vfs = *real;  // every call but opening goes to the real VFS unchanged
    vfs.zName = "numble-faults";
    vfs.pNext = nullptr;
    vfs.pAppData = real;
    vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + real->szOsFile;
    vfs.xOpen = FaultOpen;
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
  }();
  return name;
}

// Copies the journal into the database file on a connection and thread of its own, started on the first
// request. A request while a checkpoint runs makes it run once more afterwards.
class Checkpointer {
 public:
  explicit Checkpointer(std::string file) : file(std::move(file)) {}
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void Request() {
    std::lock_guard lock(mutex);
    requested = true;
    if (!thread.joinable()) thread = std::thread([this] { Run(); });
    wake.notify_one();
  }
  // Returns once no checkpoint is running or asked for.
  void WaitIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return (!requested && !running) || !thread.joinable() || stopped; });
  }

 private:
  void Run() {
    sqlite3* db = nullptr;
    // A connection learns that the file is in WAL mode only when it first reads it; until then a checkpoint
    // does nothing.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, FaultVfsName()) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
      // Never the one to checkpoint and remove the journal at the end: the store's own connection is.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    } else {
      Log::Warning("Preference store: background checkpoints unavailable: " + std::string(sqlite3_errmsg(db)));
      sqlite3_close(db);
      db = nullptr;
    }
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (!requested) {
        wake.wait(lock);
        continue;
      }
      requested = false;
      running = true;
      lock.unlock();
      if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
      running = false;
      idle.notify_all();
    }
    stopped = true;
    idle.notify_all();
    lock.unlock();
    sqlite3_close(db);
  }

  const std::string file;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  bool requested = false;
  bool running = false;
  bool stopping = false;
  bool stopped = false;
  std::thread thread;
};

struct Failure {
  int code;             // SQLite result code
  std::string message;  // SQLite's text, or the integrity check's findings
};

// One open database with its cached statements.
struct Connection {
  sqlite3* db = nullptr;
  std::array<sqlite3_stmt*, 4> statements{};  // get, set, has, delete
  std::unique_ptr<Checkpointer> checkpointer;  // null in memory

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

// The integrity check lists every bad page on its own line; the first few say enough for the log.
std::string Shorten(std::string findings) {
  std::replace(findings.begin(), findings.end(), '\n', ' ');
  constexpr std::size_t MaxLength = 240;
  if (findings.size() > MaxLength) {
    findings.resize(MaxLength);
    findings.append("...");
  }
  return findings;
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
  if (auto failure = Query(db, "PRAGMA quick_check", value)) return failure;
  if (value != "ok") return Failure{SQLITE_CORRUPT, "integrity check failed: " + Shorten(value)};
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
  if (!inMemory) connection->checkpointer = std::make_unique<Checkpointer>(target);
  int rc = sqlite3_open_v2(target.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           inMemory ? nullptr : FaultVfsName());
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

// Codes that say the file itself is unusable. Busy locks, a full disk or I/O errors are not the file's fault,
// so those never move a player's data aside.
bool IsDamage(int code) {
  switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_ERROR:  // a foreign schema: our statements do not compile against it
      return true;
    default:
      return false;
  }
}

std::string UtcStamp() {
  const std::time_t seconds = static_cast<std::time_t>(Clock::UtcNowMs() / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &parts);
  return text.data();
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  return std::filesystem::path(file.string() + std::string(suffix));
}

// Renames the database and its journal files to "<file>.damaged-<UTC time>" (+ "-wal", "-shm"), so the set
// can still be opened together later. Nothing is deleted. The name it was kept under; nullopt when there is no
// file or any part could not be moved.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return std::nullopt;
  std::filesystem::path aside = WithSuffix(file, ".damaged-" + UtcStamp());
  for (int n = 2; std::filesystem::exists(aside) || std::filesystem::exists(WithSuffix(aside, "-wal")); ++n)
    aside = WithSuffix(file, ".damaged-" + UtcStamp() + "-" + std::to_string(n));
  for (std::string_view part : {"", "-wal", "-shm"}) {
    const std::filesystem::path from = WithSuffix(file, part);
    if (!std::filesystem::exists(from, error)) continue;
    std::filesystem::rename(from, WithSuffix(aside, part), error);
    if (error) {
      Log::Error("Preference store: cannot keep " + from.string() + " aside: " + error.message());
      return std::nullopt;
    }
  }
  Log::Warning("Preference store: damaged file kept as " + aside.string());
  return aside;
}

std::string Describe(const Failure& failure) {
  const std::string kind = sqlite3_errstr(failure.code);
  return failure.message == kind ? kind : failure.message + " (" + kind + ")";
}

// Makes committed journal frames durable when a checkpoint could not copy them all (another process still
// reads an older snapshot): SQLite syncs the journal only when it checkpoints something.
bool SyncJournal(const std::filesystem::path& file) {
  if (PlannedFault(PreferenceStore::StorageStep::Sync, SQLITE_IOERR_FSYNC) != SQLITE_OK) return false;
  const int fd = ::open(WithSuffix(file, "-wal").c_str(), O_RDONLY | O_CLOEXEC);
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
  if (IsDamage(failure->code) && (keptAside = KeepAside(dbFile))) {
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

void PreferenceStore::Close() {
  PreferenceStore& shared = Shared();
  std::lock_guard lock(shared.impl->mutex);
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

void PreferenceStore::SetStorageFaultPlan(StorageFaultPlan plan) {
  FaultPlanSlot& slot = FaultPlan();
  std::lock_guard lock(slot.mutex);
  slot.armed.store(static_cast<bool>(plan), std::memory_order_release);
  slot.plan = std::move(plan);
}

}  // namespace engine
