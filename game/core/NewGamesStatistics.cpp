/*
 * Keeps running totals and maxima of play and converts them to and from JSON. The Add methods
 * update the fields, and one table of key and member pairs drives both reading and writing, so the
 * two directions cannot drift apart. Bad stored values are logged and replaced by zero or an empty
 * list, so reading still yields a usable object.
 */
#include "game/core/NewGamesStatistics.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/core/Log.h"

namespace {

using Json = NewGamesStatistics::Json;
using Count = std::int64_t NewGamesStatistics::*;

struct Member {
  const char* key;
  Count field;
};

// A new counter needs a row here; without one it is neither read nor written.
constexpr Member Members[] = {
    {"RoundsPlayed", &NewGamesStatistics::roundsPlayed},   {"BestScore", &NewGamesStatistics::bestScore},
    {"HighestNumber", &NewGamesStatistics::highestNumber}, {"Merges", &NewGamesStatistics::merges},
    {"LargestMerge", &NewGamesStatistics::largestMerge},   {"LongestChain", &NewGamesStatistics::longestChain},
    {"SecondsPlayed", &NewGamesStatistics::secondsPlayed}, {"DiamondsEarned", &NewGamesStatistics::diamondsEarned},
    {"DiamondsSpent", &NewGamesStatistics::diamondsSpent},
};
constexpr const char* RecentScoresKey = "RecentScores";

// The parser stores a non-negative integer as unsigned, while a value assigned from a signed C++
// integer stays signed, so both forms are tested. A fraction such as 2.5 fails both.
bool IsCount(const Json& value) {
  return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

std::int64_t ReadCount(const Json& value, const std::string& what) {
  if (IsCount(value)) return value.get<std::int64_t>();
  engine::Log::Warning("Statistics: " + what + " holds " + value.dump() + "; read as 0");
  return 0;
}

}  // namespace

void NewGamesStatistics::AddMerge(int cells, int number) {
  merges += 1;
  largestMerge = std::max<std::int64_t>(largestMerge, cells);
  highestNumber = std::max<std::int64_t>(highestNumber, number);
}

void NewGamesStatistics::AddChain(int chain) { longestChain = std::max<std::int64_t>(longestChain, chain); }

void NewGamesStatistics::AddRound(int score, int number) {
  roundsPlayed += 1;
  bestScore = std::max<std::int64_t>(bestScore, score);
  highestNumber = std::max<std::int64_t>(highestNumber, number);
  // A negative score is kept as 0, because the list holds non-negative counts.
  recentScores.push_back(std::max(score, 0));
  // One score is added per call, so dropping one is enough: the 21st pushes out the oldest.
  if (recentScores.size() > RecentCount) recentScores.erase(recentScores.begin());
}

double NewGamesStatistics::RecentAverage() const {
  if (recentScores.empty()) return 0;
  // The 64-bit start value sets the type of the sum; a plain 0 would make accumulate add in int.
  return static_cast<double>(std::accumulate(recentScores.begin(), recentScores.end(), std::int64_t{0})) /
         static_cast<double>(recentScores.size());
}

NewGamesStatistics NewGamesStatistics::FromJson(const Json& section) {
  NewGamesStatistics out;
  if (section.is_null()) return out;
  if (!section.is_object()) {
    engine::Log::Warning("Statistics: the section is not an object; read as none");
    return out;
  }
  for (const Member& m : Members) {
    if (const auto found = section.find(m.key); found != section.end()) out.*m.field = ReadCount(*found, m.key);
  }
  if (const auto found = section.find(RecentScoresKey); found != section.end()) {
    if (!found->is_array()) {
      engine::Log::Warning("Statistics: RecentScores is not a list; read as empty");
    } else {
      for (const Json& score : *found) out.recentScores.push_back(ReadCount(score, RecentScoresKey));
      if (out.recentScores.size() > RecentCount) {
        // Keeps the newest scores, which are at the end: of 23 stored, the first 3 go and 20 stay.
        out.recentScores.erase(out.recentScores.begin(),
                               out.recentScores.end() - static_cast<std::ptrdiff_t>(RecentCount));
      }
    }
  }
  return out;
}

NewGamesStatistics::Json NewGamesStatistics::ToJson() const {
  Json out = Json::object();
  for (const Member& m : Members) out[m.key] = this->*m.field;
  out[RecentScoresKey] = recentScores;
  return out;
}
