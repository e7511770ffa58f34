#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// String values by key in an SQLite database (WAL journal). Every write is its own committed transaction, so
// a value that SetString returned from survives the process being killed; Flush also makes it survive a power
// cut. Writes never checkpoint: the journal is copied into the database file by Flush, and by a thread of the
// store's own once it has grown past a few megabytes, so neither the copy nor its fsyncs land on a write. A file that cannot be opened or is damaged is kept aside under a timestamped name (with its -wal and
// -shm) and a new store is started; if even that fails the store runs in memory for this session and says so
// in the log. Calls are serialised by an internal lock, so any thread may use a store.
class PreferenceStore {
 public:
  explicit PreferenceStore(const std::filesystem::path& dbFile);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The shared store. Opened by Engine::Init in the data directory; otherwise opened there ("prefs.db") on
  // first use, or in memory while no data directory is set.
  static PreferenceStore& Instance();
  // Replaces the shared store by one on dbFile (the previous one is checkpointed and closed).
  static void Open(const std::filesystem::path& dbFile);
  // Checkpoints and closes the shared store; the next Instance() opens it again.
  static void Close();
  static constexpr const char* DefaultFileName = "prefs.db";

  std::string GetString(std::string_view key, std::string_view fallback = "");
  std::optional<std::string> Get(std::string_view key);
  // False (and logged) when the write could not be committed; the previous value is then still stored.
  bool SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key);
  bool DeleteKey(std::string_view key);
  // Moves the journal into the database file and syncs both to disk.
  bool Flush();

  // The database file, as given.
  std::filesystem::path File() const;
  // True when the file could not be used and values live in memory only.
  bool IsInMemory() const;
  // The name under which the last opening kept a damaged file aside, once: nullopt after it was taken, and when
  // the file was sound. So that whoever tells the player does so once per damage.
  std::optional<std::filesystem::path> TakeKeptAside();

  // Storage faults, for tests. While a plan is set, every write, sync and truncation that any store makes to
  // its files asks the plan first and fails the way a full disk or a failing device does when it says so;
  // SQLite then rolls the transaction back and the store's call reports false. Any thread may do file I/O, so
  // the plan must be safe to call from any thread. An empty plan ends the faults.
  enum class StorageStep { Write, Sync, Truncate };
  enum class StorageFault { None, DiskFull, IoError };
  using StorageFaultPlan = std::function<StorageFault(StorageStep step)>;
  static void SetStorageFaultPlan(StorageFaultPlan plan);

 private:
  struct Impl;
  PreferenceStore();
  // Lives for the process; Open and Close change its file in place, so references to it stay valid.
  static PreferenceStore& Shared();
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
