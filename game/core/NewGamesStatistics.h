#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

// The player's statistics, one section of the save document ("Statistics") so that they go to the cloud with
// the account. Every count is a non-negative integer; a document without the section reads as all zero, and a
// member that is not such an integer reads as 0 (logged) until the next write replaces it.
struct NewGamesStatistics {
  using Json = nlohmann::ordered_json;

  static constexpr const char* Key = "Statistics";
  static constexpr std::size_t RecentCount = 20;  // rounds in the average

  std::int64_t roundsPlayed = 0;
  std::int64_t bestScore = 0;
  std::int64_t highestNumber = 0;
  std::int64_t merges = 0;
  std::int64_t largestMerge = 0;  // most cells that went into one merge
  std::int64_t longestChain = 0;  // most merges that one move set off
  std::int64_t secondsPlayed = 0;
  std::int64_t diamondsEarned = 0;  // board diamonds collected
  std::int64_t diamondsSpent = 0;   // on tools and revives
  std::vector<std::int64_t> recentScores;  // the last rounds' scores, oldest first, at most RecentCount

  // A merge of `cells` equal numbers that made `number`.
  void AddMerge(int cells, int number);
  // A move came to rest after `chain` merges.
  void AddChain(int chain);
  // A round ended with `score`, its largest number `number`.
  void AddRound(int score, int number);
  // Mean of the recent scores; 0 before the first round.
  double RecentAverage() const;

  static NewGamesStatistics FromJson(const Json& section);
  Json ToJson() const;

  bool operator==(const NewGamesStatistics&) const = default;
};
