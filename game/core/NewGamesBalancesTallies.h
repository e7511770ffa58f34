#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/NewGamesSimulationsRooms.h"
#include "game/core/NewLevelsDatasTable.h"

// What the balance lab makes of its rounds, taken in round order: the level of one player who plays them
// one after the other from level 1 (the table decides when a merge's experience raises it), and the totals
// and distributions of the summary.
class NewGamesBalancesTallies {
 public:
  using Json = nlohmann::ordered_json;
  using Round = NewGamesSimulationsRooms::Round;

  // The player's level around one round.
  struct Career {
    int levelBefore = 1;
    int levelAfter = 1;
  };

  // A missing table leaves the player at level 1, as the game does.
  explicit NewGamesBalancesTallies(std::shared_ptr<const NewLevelsDatasTable> table);

  Career Add(const Round& round);
  std::uint64_t Rounds() const { return rounds; }
  // The summary: ends, score, moves, highest number, merges by size, chain lengths, levels, diamonds,
  // revives and card odds observed against configured.
  Json Summary() const;

  // Shares of the card values as the tables configure them (+1, -1, +2, -2).
  static std::array<double, 4> ConfiguredCardOdds();

 private:
  // Values by how many rounds had them: memory grows with the distinct values, not with the rounds.
  using Counts = std::map<std::int64_t, std::uint64_t>;
  static Json Spread(const Counts& counts);
  template <typename Array>
  static Json Histogram(const Array& counts, std::size_t from);

  std::shared_ptr<const NewLevelsDatasTable> table;
  int level = 1;
  int exp = 0;
  std::uint64_t rounds = 0;
  std::map<int, std::uint64_t> roundsToLevel;  // level -> the round (from 1) in which the player reached it
  std::array<std::uint64_t, 3> ends{};
  Counts scores;
  Counts moves;
  Counts highestNumbers;
  std::array<std::uint64_t, NewGamesSimulationsRooms::LargestGroup + 1> mergesBySize{};
  std::vector<std::uint64_t> chainLengths;
  std::uint64_t diamondsEarned = 0;
  std::array<std::uint64_t, 3> revives{};  // rounds by revives used
  std::array<std::uint64_t, 4> cardsDrawn{};
};
