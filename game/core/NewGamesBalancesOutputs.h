#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/NewGamesBalancesTallies.h"

// The balance lab's files in its output folder: rounds.csv (one row a round, in round order) and
// summary.json. Both are written under temporary names and take their real names together at Commit, so a
// run that fails or is stopped leaves the folder as it was (and removes the folder when it made it).
class NewGamesBalancesOutputs {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr const char* RoundsFile = "rounds.csv";
  static constexpr const char* SummaryFile = "summary.json";

  // Makes the folder when it is missing and opens the rounds file; nullptr with the reason in `error` when
  // the path is a file, cannot be made or cannot be written.
  static std::unique_ptr<NewGamesBalancesOutputs> Open(const std::filesystem::path& dir, std::string& error);
  ~NewGamesBalancesOutputs();

  NewGamesBalancesOutputs(const NewGamesBalancesOutputs&) = delete;
  NewGamesBalancesOutputs& operator=(const NewGamesBalancesOutputs&) = delete;

  // The columns of rounds.csv, comma-separated, as the header row holds them.
  static std::string Header();
  // False once a write has failed (the disk is full, the folder went away).
  bool WriteRound(std::uint64_t index, const NewGamesBalancesTallies::Round& round,
                  const NewGamesBalancesTallies::Career& career);
  // Writes the summary and gives both files their names; false with the reason when a write failed (the
  // folder is then left as it was).
  bool Commit(const Json& summary, std::string& error);

 private:
  NewGamesBalancesOutputs(std::filesystem::path dir, bool madeDir);
  std::filesystem::path Part(const char* name) const;
  void Discard();

  std::filesystem::path dir;
  bool madeDir = false;   // the folder did not exist before
  bool committed = false;
  std::ofstream rounds;
};
