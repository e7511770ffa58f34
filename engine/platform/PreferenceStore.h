#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/DatabaseClosing.h"
#include "engine/platform/StorageFaultVfs.h"

namespace engine {

// String values by key in an SQLite database (WAL journal). Every write is its own committed transaction, so
// a value that SetString returned from survives the process being killed; Flush also makes it survive a power
// cut. Writes never checkpoint: the journal is copied into the database file by Flush, and by a thread of the
// store's own once it has grown past a few megabytes, so neither the copy nor its fsyncs land on a write. A
// damaged file is kept aside under a timestamped name (with its -wal and -shm) and a new store is started. A file
// that cannot be used for another reason (a full disk, an I/O error, a lock, a folder it may not write) stays as
// it is, and the store runs in memory for this session and says so in the log; so does a store whose new file
// cannot be started either. Calls are serialised by an internal lock, so any thread may use a store.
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
  // Closes the shared store; the next Instance() opens it again.
  static void Close(DatabaseClosing how = DatabaseClosing::Checkpoint);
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

  // Storage faults, for tests (StorageFaultVfs::SetPlan): every write, sync and truncation of any store's files
  // asks the plan first; SQLite then rolls the transaction back and the store's call reports false.
  using StorageStep = StorageFaultVfs::Step;
  using StorageFault = StorageFaultVfs::Fault;
  using StorageFaultPlan = StorageFaultVfs::Plan;
  static void SetStorageFaultPlan(StorageFaultPlan plan);

 private:
  struct Impl;
  PreferenceStore();
  // Lives for the process; Open and Close change its file in place, so references to it stay valid.
  static PreferenceStore& Shared();
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
