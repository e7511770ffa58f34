#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

struct sqlite3;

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

  // Opens (creating) the file and its schema. A file that is not a usable database is moved aside under a
  // timestamped name and a new one is started; throws SdkError when even that fails.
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
      Exec("ROLLBACK");
      throw;
    }
  }

  // Meta values by key ("" when missing).
  std::string Meta(std::string_view key);
  void SetMeta(std::string_view key, std::string_view value);

  const std::filesystem::path& File() const { return file; }

 private:
  bool TryOpen(std::string& error);
  void Close();

  std::filesystem::path file;
  std::recursive_mutex mutex;
  sqlite3* db = nullptr;
};

}  // namespace velto_local
