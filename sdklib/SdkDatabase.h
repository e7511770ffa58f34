#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/platform/DatabaseClosing.h"

struct sqlite3;

namespace engine {
class BackgroundCheckpointer;
}

namespace velto_local {

// The library's "server" state: one SQLite database (WAL journal) under <data dir>/sdk/. Every statement takes
// its values as bound parameters. One connection serialised by a recursive lock, so a Transaction may run
// several statements atomically while other threads wait.
class SdkDatabase {
 public:
  using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;
  struct Row {
    std::vector<Value> columns;
    std::string Text(std::size_t index) const;    // "" for null
    std::int64_t Int(std::size_t index) const;    // 0 for null
  };

  // Opens (creating) the file and its schema, after an integrity check. A damaged file is kept aside under a
  // timestamped name with its journal files, and a new one is started with every row that could still be read
  // from it. Throws SdkError, leaving the files as they are, when the file cannot be used for another reason (a
  // full disk, an I/O error, a folder that cannot be written), or when the damaged one cannot be replaced now.
  explicit SdkDatabase(const std::filesystem::path& file);
  ~SdkDatabase();
  SdkDatabase(const SdkDatabase&) = delete;
  SdkDatabase& operator=(const SdkDatabase&) = delete;

  // Throws SdkError with SQLite's message on failure.
  void Exec(std::string_view sql, std::initializer_list<Value> params = {});
  std::vector<Row> Query(std::string_view sql, std::initializer_list<Value> params = {});
  std::optional<Row> QueryOne(std::string_view sql, std::initializer_list<Value> params = {});
  // Rows changed by the last Exec on this connection.
  int Changes();

  // Runs `work` in one transaction, committed when it returns and rolled back when it throws (rethrown).
  template <typename Work>
  auto Transaction(Work work) {
    std::lock_guard lock(mutex);
    Exec("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(work())>) {
        work();
        Exec("COMMIT");
      } else {
        auto result = work();
        Exec("COMMIT");
        return result;
      }
    } catch (...) {
      RollBack();
      throw;
    }
  }

  // Has the journal copied into the database file and both synced, on a thread of their own, so the writer
  // goes on at once; what was committed stays in the journal until then.
  void Checkpoint();

  // For a process about to end: closing this database (when its last owner lets it go) leaves the journal for
  // the next opening to replay instead of copying it in. A replacement of the file still checkpoints.
  void KeepJournalAtClose();

  // Meta values by key ("" when missing).
  std::string Meta(std::string_view key);
  void SetMeta(std::string_view key, std::string_view value);

  const std::filesystem::path& File() const { return file; }

 private:
  // Ends a failed transaction, unless SQLite has already rolled it back (as it does on a full disk or an I/O
  // error), so the caller sees the failure itself.
  void RollBack() noexcept;

  struct OpenFailure {
    int code = 0;  // SQLite's primary result code
    std::string message;
  };
  // Opens `path` as this database's connection; false (connection closed) with what went wrong.
  bool TryOpen(const std::filesystem::path& path, OpenFailure& failure);
  // The connection's code for a failed script, with its message in `error`.
  int ExecScript(const char* sql, std::string& error);
  void Replace();
  void Close(engine::DatabaseClosing how);

  std::filesystem::path file;
  std::recursive_mutex mutex;
  sqlite3* db = nullptr;
  std::unique_ptr<engine::BackgroundCheckpointer> checkpointer;  // with the connection
  engine::DatabaseClosing closing = engine::DatabaseClosing::Checkpoint;  // how the destructor closes
};

}  // namespace velto_local
