/*
 * Streams round rows and a final summary to disk so that a run which never finishes leaves no
 * half-written results under the real names. Open prepares the folder and both temporary files,
 * WriteRound appends one row per call, and Commit closes the files, checks them and renames them.
 * The committed flag links the steps: until Commit sets it, the destructor deletes the temporary
 * files. Header and WriteRound have to list the same columns in the same order.
 */
#include "game/core/NewGamesBalancesOutputs.h"

#include <system_error>

namespace {

namespace fs = std::filesystem;
using Rooms = NewGamesSimulationsRooms;

// Added after the whole name, so rounds.csv is written as rounds.csv.part in the same folder.
constexpr const char* PartSuffix = ".part";

// Tests by really opening the file, which creates it or empties one left from before.
bool Writable(const fs::path& file, std::string& error) {
  std::ofstream probe(file, std::ios::trunc);
  if (!probe) {
    error = "cannot write in " + file.parent_path().string();
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<NewGamesBalancesOutputs> NewGamesBalancesOutputs::Open(const fs::path& dir, std::string& error) {
  std::error_code failure;
  const bool existed = fs::exists(dir, failure);
  if (existed && !fs::is_directory(dir, failure)) {
    error = dir.string() + " is not a folder";
    return nullptr;
  }
  // create_directories can return false without setting an error, so the system's reason is added
  // only when there is one.
  if (!existed && !fs::create_directories(dir, failure)) {
    error = "cannot make the folder " + dir.string() + (failure ? ": " + failure.message() : "");
    return nullptr;
  }
  // From here on every early return destroys the object, and its destructor clears away whatever
  // was created.
  std::unique_ptr<NewGamesBalancesOutputs> outputs(new NewGamesBalancesOutputs(dir, !existed));
  // The summary is written last, but its file is tried now so that a long run does not find out at
  // the end that it cannot be saved.
  if (!Writable(outputs->Part(SummaryFile), error)) return nullptr;
  outputs->rounds.open(outputs->Part(RoundsFile), std::ios::trunc);
  if (!outputs->rounds) {
    error = "cannot write in " + dir.string();
    return nullptr;
  }
  outputs->rounds << Header() << '\n';
  return outputs;
}

NewGamesBalancesOutputs::NewGamesBalancesOutputs(fs::path dir, bool madeDir) : dir(std::move(dir)), madeDir(madeDir) {}

NewGamesBalancesOutputs::~NewGamesBalancesOutputs() {
  if (!committed) Discard();
}

fs::path NewGamesBalancesOutputs::Part(const char* name) const { return dir / (std::string(name) + PartSuffix); }

void NewGamesBalancesOutputs::Discard() {
  // Closed before the removal, since some systems refuse to delete an open file.
  rounds.close();
  // The error codes keep remove from throwing inside the destructor; a file that is already gone
  // is no error.
  std::error_code ignored;
  fs::remove(Part(RoundsFile), ignored);
  fs::remove(Part(SummaryFile), ignored);
  if (madeDir) fs::remove(dir, ignored);  // only when empty: nothing else of anyone's is taken with it
}

std::string NewGamesBalancesOutputs::Header() {
  std::string header = "round,seed,end,score,moves,highest_number,merges";
  // WriteRound loops over the same bounds, so a change to either loop must be made in both.
  for (int size = NewGamesStaticsDatas::MinMergeCount; size <= Rooms::LargestGroup; ++size) {
    header += ",merges_" + std::to_string(size);
  }
  header += ",chained_drops,longest_chain,level_before,level_after,levels_gained,diamonds_earned,revives_used,tokens_end";
  header += ",cards_plus1,cards_minus1,cards_plus2,cards_minus2";
  return header;
}

bool NewGamesBalancesOutputs::WriteRound(std::uint64_t index, const NewGamesBalancesTallies::Round& round,
                                         const NewGamesBalancesTallies::Career& career) {
  // The index counts from 0 and the column from 1, so index 0 is written as round 1, matching the
  // round numbers of the tallies. Fields are not quoted, so none may hold a comma.
  std::string row = std::to_string(index + 1) + ',' + std::to_string(round.seed) + ',' + Rooms::EndName(round.end) + ',' +
                    std::to_string(round.score) + ',' + std::to_string(round.moves) + ',' +
                    std::to_string(round.highestNumber) + ',' + std::to_string(round.Merges());
  for (int size = NewGamesStaticsDatas::MinMergeCount; size <= Rooms::LargestGroup; ++size) {
    row += ',' + std::to_string(round.mergesBySize[static_cast<std::size_t>(size)]);
  }
  int chained = 0;
  // Entry 0 is left out: chainLengths of {5, 2, 1} gives 3 chained drops.
  for (std::size_t length = 1; length < round.chainLengths.size(); ++length) chained += round.chainLengths[length];
  // The order here is the header's, from chained_drops to tokens_end; going from level 3 to 5
  // writes 2 as levels_gained.
  for (const int value : {chained, round.LongestChain(), career.levelBefore, career.levelAfter,
                          career.levelAfter - career.levelBefore, round.diamondsEarned, round.revivesUsed, round.tokens}) {
    row += ',' + std::to_string(value);
  }
  for (const int drawn : round.cardsDrawn) row += ',' + std::to_string(drawn);
  rounds << row << '\n';
  // A failed stream stays failed, so later calls return false too. Rows are buffered, so a full
  // disk may show only some rows later, or at the close in Commit.
  return static_cast<bool>(rounds);
}

bool NewGamesBalancesOutputs::Commit(const Json& summary, std::string& error) {
  // Closing flushes the last rows, so the check below also catches a failure that no WriteRound
  // could see.
  rounds.close();
  if (rounds.fail()) {
    error = "writing " + Part(RoundsFile).string() + " failed";
    return false;
  }
  {
    std::ofstream out(Part(SummaryFile), std::ios::trunc);
    out << summary.dump(2) << '\n';
    // Closed by hand because the stream's destructor would swallow a failed flush.
    out.close();
    if (out.fail()) {
      error = "writing " + Part(SummaryFile).string() + " failed";
      return false;
    }
  }
  std::error_code failure;
  // Renaming starts only when both files are complete. Source and target share a folder, so no
  // data is copied, and a file already holding the name is replaced.
  fs::rename(Part(RoundsFile), dir / RoundsFile, failure);
  if (!failure) fs::rename(Part(SummaryFile), dir / SummaryFile, failure);
  if (failure) {
    error = "cannot name the files in " + dir.string() + ": " + failure.message();
    return false;
  }
  // Keeps the destructor from calling Discard.
  committed = true;
  return true;
}
