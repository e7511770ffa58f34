/*
 * Decides whether a database file is unusable and moves such a file out of the way together with
 * its journal files. IsDamage sorts result codes, Check produces one by running the integrity
 * check, and KeepAside does the renaming. The three do not call each other: the caller links them
 * and acts on the results.
 */
#include "engine/platform/DamagedDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"

namespace engine {

namespace {

std::string UtcStamp() {
  // Uses the engine's Clock, so a pinned or shifted time also shows in the names of kept files.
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

// The journal's name counts as well, since a rename would silently replace a leftover "-wal" from
// an earlier set.
bool Taken(const std::filesystem::path& aside) {
  std::error_code error;
  return std::filesystem::exists(aside, error) || std::filesystem::exists(WithSuffix(aside, "-wal"), error);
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

}  // namespace

bool DamagedDatabase::IsDamage(int code) {
  // The low byte is the primary code; extended codes add detail above it, so 267 (256 + 11) is
  // treated as SQLITE_CORRUPT, 11.
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:
      return true;
    default:
      return false;
  }
}

int DamagedDatabase::Check(sqlite3* db, std::string& findings) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
  std::string result;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      if (!result.empty()) result += '\n';
      result += text ? text : "";
    }
  }
  // A sound file yields the single row "ok"; other rows, or none, count as corruption. If stepping
  // itself failed, for example on a lock, rc keeps that code and the file is not called corrupt.
  if (rc == SQLITE_DONE) rc = result == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
  findings = rc == SQLITE_CORRUPT && !result.empty() ? "integrity check failed: " + Shorten(result)
                                                     : std::string(sqlite3_errmsg(db));
  if (rc == SQLITE_OK) findings.clear();
  sqlite3_finalize(statement);
  return rc & 0xff;
}

// Close connections to the file first: an open one would go on using the renamed files.
std::filesystem::path DamagedDatabase::KeepAside(const std::filesystem::path& file, std::string_view owner) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return {};
  const std::string stamp = UtcStamp();
  std::filesystem::path aside = WithSuffix(file, ".damaged-" + stamp);
  // A second file kept within the same second gets "-2" after the stamp, the next one "-3".
  for (int n = 2; Taken(aside); ++n) aside = WithSuffix(file, ".damaged-" + stamp + "-" + std::to_string(n));
  std::vector<std::string_view> moved;
  // The main file goes first, so if it cannot be moved there is nothing to put back. Journal files
  // that do not exist are skipped.
  for (std::string_view part : {"", "-wal", "-shm"}) {
    const std::filesystem::path from = WithSuffix(file, part);
    if (!std::filesystem::exists(from, error)) continue;
    std::filesystem::rename(from, WithSuffix(aside, part), error);
    if (error) {
      Log::Error(std::string(owner) + " cannot keep " + from.string() + " aside: " + error.message());
      // A new database beside the old one's journal would replay it, so the set goes back together.
      for (std::string_view done : moved) std::filesystem::rename(WithSuffix(aside, done), WithSuffix(file, done), error);
      return {};
    }
    moved.push_back(part);
  }
  Log::Warning(std::string(owner) + " damaged file kept as " + aside.string());
  return aside;
}

}  // namespace engine
