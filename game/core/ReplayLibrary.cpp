/*
 * Stores rounds as JSON files in one folder per account and limits how many automatic ones remain.
 * Keep writes a round, removes the oldest beyond the limit and then updates the best replay; Save
 * writes under another prefix, which pruning does not match. Writes go through a temporary file,
 * and reads check the size before parsing.
 */
#include "game/core/ReplayLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "online/host/VeltoSdkAccountArchive.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* BestName = "best.json";
constexpr const char* RoundPrefix = "round-";

void LogFailure(const fs::path& path, const std::string& what) {
  engine::Log::Warning("Replays: " + what + " " + path.string());
}

}  // namespace

fs::path ReplayLibrary::Folder() {
  const std::string account = Brambly::Sdk::VeltoSdkAccountArchive::ActiveSaveAccount();
  // Only the first 16 characters of the account's hash enter the path, not the account itself.
  const std::string name =
      account.empty() ? std::string("local") : Brambly::Sdk::VeltoSdkAccountArchive::HashAccount(account).substr(0, 16);
  return engine::Engine::Options().dataDir / "replays" / name;
}

std::string ReplayLibrary::FileName(const char* prefix, const RoundRecord& record) {
  // "2026-12-25T23:59:07Z" becomes "20261225-235907": sorts by time and is a plain file name.
  std::string when;
  for (const char c : record.ended) {
    if (c >= '0' && c <= '9') when += c;
    if (when.size() == 8 && c == 'T') when += '-';
  }
  // Sixteen hexadecimal digits and the terminating zero.
  char seed[17];
  std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(record.seed));
  return std::string(prefix) + when + "-" + seed + ".json";
}

bool ReplayLibrary::Write(const fs::path& path, const RoundRecord& record) {
  std::error_code error;
  // An error here needs no test, because opening the file below then fails and is reported.
  fs::create_directories(path.parent_path(), error);
  // The temporary file sits beside its target, so the rename stays within one folder and a failed
  // write leaves an existing file intact.
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << record.ToJson().dump(1) << "\n";
    // Pushes buffered data out, so that a write error shows in the stream before the rename.
    out.flush();
    if (!out) {
      LogFailure(temporary, "cannot write");
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, path, error);
  if (error) {
    LogFailure(path, "cannot place (" + error.message() + ")");
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

std::optional<RoundRecord> ReplayLibrary::Load(const fs::path& path, std::string& reason) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    reason = "not a readable file";
    return std::nullopt;
  }
  const auto size = fs::file_size(path, error);
  if (error || size > RoundRecord::MaxFileBytes) {
    reason = error ? "cannot read its size" : "larger than " + std::to_string(RoundRecord::MaxFileBytes) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    reason = "cannot be read";
    return std::nullopt;
  }
  return RoundRecord::Parse(text.str(), reason);
}

void ReplayLibrary::Keep(const RoundRecord& record) {
  const fs::path folder = Folder();
  // When the round could not be stored, no older one is removed for it.
  if (!Write(folder / FileName(RoundPrefix, record), record)) return;
  Prune(folder);
  KeepBest(folder, record);
}

std::optional<fs::path> ReplayLibrary::Save(const RoundRecord& record) {
  const fs::path path = Folder() / FileName("saved-", record);
  if (!Write(path, record)) return std::nullopt;
  return path;
}

void ReplayLibrary::Prune(const fs::path& folder) {
  std::vector<fs::path> rounds;
  std::error_code error;
  // A folder that cannot be opened yields no entries, so nothing is removed.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(RoundPrefix) && name.ends_with(".json")) rounds.push_back(entry.path());
  }
  if (rounds.size() <= static_cast<std::size_t>(KeptRounds)) return;
  // The time follows the common prefix, so sorting by name puts the oldest first.
  std::sort(rounds.begin(), rounds.end());
  // With three files over the limit, i runs from 0 to 2. A file that cannot be removed is tried
  // again after the next round.
  for (std::size_t i = 0; i + KeptRounds < rounds.size(); ++i) fs::remove(rounds[i], error);
}

void ReplayLibrary::KeepBest(const fs::path& folder, const RoundRecord& record) {
  const fs::path best = folder / BestName;
  std::error_code error;
  if (fs::exists(best, error)) {
    std::string reason;
    const std::optional<RoundRecord> kept = Load(best, reason);
    // A tie keeps the earlier replay. Both records must carry an outcome.
    if (kept && kept->outcome->score >= record.outcome->score) return;
    if (!kept) engine::Log::Warning("Replays: the best replay is unreadable (" + reason + "); this round replaces it");
  }
  Write(best, record);
}
