/*
 * Folds rounds one at a time into running counters and turns them into a JSON summary on request.
 * Add carries one player's level and experience from round to round, so the order of calls decides
 * the levels reached, while the other totals do not depend on it. Values with a wide range are
 * kept as value-to-count maps, from which Spread reads mean and percentiles; small ranges use
 * arrays indexed by the value. Summary changes nothing and may be called between rounds.
 */
#include "game/core/NewGamesBalancesTallies.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "game/core/NewGamesStaticsDatas.h"

namespace {

using Rooms = NewGamesSimulationsRooms;
using Statics = NewGamesStaticsDatas;

// Whatever is not 1, -1 or 2 is labelled -2, so a new card value needs a case of its own.
const char* CardLabel(int value) {
  switch (value) {
    case 1:
      return "+1";
    case -1:
      return "-1";
    case 2:
      return "+2";
    default:
      return "-2";
  }
}

}  // namespace

NewGamesBalancesTallies::NewGamesBalancesTallies(std::shared_ptr<const NewLevelsDatasTable> table)
    : table(std::move(table)) {}

// Dividing by the sum makes the shares add up to 1: weights 4, 3, 2, 1 would give 0.4, 0.3, 0.2,
// 0.1. The total is a double, so no division is cut to a whole number. The sum must not be 0.
std::array<double, 4> NewGamesBalancesTallies::ConfiguredCardOdds() {
  const double total = Statics::Proportion01 + Statics::Proportion02 + Statics::Proportion03 + Statics::Proportion04;
  return {Statics::Proportion01 / total, Statics::Proportion02 / total, Statics::Proportion03 / total,
          Statics::Proportion04 / total};
}

NewGamesBalancesTallies::Career NewGamesBalancesTallies::Add(const Round& round) {
  // Counted first, so that a level reached in the very first round is recorded as round 1.
  ++rounds;
  Career career{level, level};
  // Experience is added merge by merge, with one LevelUp call after each, rather than as one sum
  // for the round. emplace keeps the first round recorded for a level. Without a table the
  // experience still grows but the level stays.
  for (const int score : round.mergeScores) {
    exp += score;
    if (table && table->LevelUp(level, exp)) roundsToLevel.emplace(level, rounds);
  }
  career.levelAfter = level;
  // The enum value is the index, so a new kind of end needs a larger array and a matching name.
  ends[static_cast<std::size_t>(round.end)] += 1;
  scores[round.score] += 1;
  moves[round.moves] += 1;
  highestNumbers[round.highestNumber] += 1;
  for (std::size_t size = 0; size < round.mergesBySize.size(); ++size) mergesBySize[size] += round.mergesBySize[size];
  // Grows to the longest chain list seen so far; the added entries start at 0.
  if (chainLengths.size() < round.chainLengths.size()) chainLengths.resize(round.chainLengths.size());
  for (std::size_t length = 0; length < round.chainLengths.size(); ++length) chainLengths[length] += round.chainLengths[length];
  diamondsEarned += static_cast<std::uint64_t>(round.diamondsEarned);
  // The last slot takes 2 and more: a round with 3 revives counts under 2.
  revives[static_cast<std::size_t>(std::clamp(round.revivesUsed, 0, 2))] += 1;
  for (std::size_t card = 0; card < cardsDrawn.size(); ++card) cardsDrawn[card] += round.cardsDrawn[card];
  return career;
}

// For counts {10: 1, 20: 3} the total is 4 and the sum 70, so the mean is 17.5; the median has
// rank 1 (1.5 cut down), which falls among the 20s.
NewGamesBalancesTallies::Json NewGamesBalancesTallies::Spread(const Counts& counts) {
  std::uint64_t total = 0;
  double sum = 0;
  for (const auto& [value, count] : counts) {
    total += count;
    sum += static_cast<double>(value) * static_cast<double>(count);
  }
  // Without values total - 1 would wrap around and begin and rbegin would have nothing to point
  // at.
  if (total == 0) return Json::object();
  // The value at rank q * (total - 1) of the values in order.
  const auto at = [&](double q) {
    // The rank is cut down, not interpolated, so the result is a value that really occurred: with
    // 5 values p90 has rank 3, the fourth value.
    const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(total - 1));
    std::uint64_t seen = 0;
    for (const auto& [value, count] : counts) {
      // The map runs in ascending order, so the first value whose running count passes the rank is
      // the one sought.
      seen += count;
      if (seen > rank) return value;
    }
    return counts.rbegin()->first;
  };
  return Json{{"mean", sum / static_cast<double>(total)},
              {"min", counts.begin()->first},
              {"p10", at(0.10)},
              {"p25", at(0.25)},
              {"median", at(0.50)},
              {"p75", at(0.75)},
              {"p90", at(0.90)},
              {"p99", at(0.99)},
              {"max", counts.rbegin()->first}};
}

// Zero counts are left out: {0, 0, 4, 0, 1} from 2 gives {"2": 4, "4": 1}. The ordered JSON type
// keeps insertion order, so "10" comes after "9".
template <typename Array>
NewGamesBalancesTallies::Json NewGamesBalancesTallies::Histogram(const Array& counts, std::size_t from) {
  Json histogram = Json::object();
  for (std::size_t key = from; key < counts.size(); ++key) {
    if (counts[key] > 0) histogram[std::to_string(key)] = counts[key];
  }
  return histogram;
}

NewGamesBalancesTallies::Json NewGamesBalancesTallies::Summary() const {
  Json endCounts = Json::object();
  // Ends that never happened are listed too, with 0.
  for (std::size_t end = 0; end < ends.size(); ++end) endCounts[Rooms::EndName(static_cast<Rooms::End>(end))] = ends[end];
  Json highest = Json::object();
  for (const auto& [number, count] : highestNumbers) highest[std::to_string(number)] = count;
  Json reached = Json::object();
  for (const auto& [lvl, round] : roundsToLevel) reached[std::to_string(lvl)] = round;
  Json revivesUsed = Json::object();
  for (std::size_t used = 0; used < revives.size(); ++used) revivesUsed[std::to_string(used)] = revives[used];
  // The start value sets the type of the sum; a plain 0 would add up in an int.
  const std::uint64_t cards = std::accumulate(cardsDrawn.begin(), cardsDrawn.end(), std::uint64_t{0});
  const auto configured = ConfiguredCardOdds();
  Json odds = Json::object();
  for (std::size_t card = 0; card < cardsDrawn.size(); ++card) {
    // One index serves CardValues, the configured shares and the drawn counts, so all three must
    // keep the same card order.
    odds[CardLabel(Rooms::CardValues[card])] =
        Json{{"configured", configured[card]},
             {"observed", cards ? static_cast<double>(cardsDrawn[card]) / static_cast<double>(cards) : 0.0},
             {"drawn", cardsDrawn[card]}};
  }
  return Json{{"rounds", rounds},
              {"ends", std::move(endCounts)},
              {"score", Spread(scores)},
              {"moves", Spread(moves)},
              {"highestNumber", Json{{"spread", Spread(highestNumbers)}, {"rounds", std::move(highest)}}},
              {"mergesBySize", Histogram(mergesBySize, Statics::MinMergeCount)},
              {"chainLengths", Histogram(chainLengths, 0)},
              {"levels", Json{{"final", level}, {"finalExp", exp}, {"reachedInRound", std::move(reached)}}},
              {"diamonds", Json{{"earnedOnTheBoard", diamondsEarned},
                                {"perRound", rounds ? static_cast<double>(diamondsEarned) / static_cast<double>(rounds) : 0.0}}},
              {"revivesUsed", std::move(revivesUsed)},
              {"cards", std::move(odds)}};
}
