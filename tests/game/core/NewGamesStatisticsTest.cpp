// The statistics section of the save document: how it reads and what each event adds.
#include "game/core/NewGamesStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = NewGamesStatistics::Json;

TEST(NewGamesStatisticsTest, ASectionWrittenReadsBackTheSame) {
  NewGamesStatistics stats;
  stats.AddMerge(4, 9);
  stats.AddChain(3);
  // The round's 11 raises the highest number above the 9 left by the merge.
  stats.AddRound(1200, 11);
  stats.secondsPlayed = 95;
  stats.diamondsEarned = 2;
  stats.diamondsSpent = 100;
  EXPECT_EQ(NewGamesStatistics::FromJson(stats.ToJson()), stats);
  // Comparing the text pins the member names and their order, which is not alphabetical, so Json
  // has to keep insertion order.
  EXPECT_EQ(stats.ToJson().dump(),
            R"({"RoundsPlayed":1,"BestScore":1200,"HighestNumber":11,"Merges":1,"LargestMerge":4,"LongestChain":3,)"
            R"("SecondsPlayed":95,"DiamondsEarned":2,"DiamondsSpent":100,"RecentScores":[1200]})");
}

// What older or damaged documents hold: every value that is not a count reads as none, the rest is kept.
TEST(NewGamesStatisticsTest, ValuesThatAreNotCountsReadAsZeroAndTheOthersStay) {
  struct Case {
    const char* section;
    std::int64_t merges;
    std::vector<std::int64_t> recent;
  };
  // A section that is not an object gives an empty record. Negative, fractional and text values
  // read as 0, and a bad entry in the score list becomes 0 in its place instead of being dropped,
  // so [5, -1, "x", 9] keeps its length of four.
  const Case cases[] = {
      {"null", 0, {}},
      {"[1, 2]", 0, {}},
      {"\"many\"", 0, {}},
      {R"({"Merges": 7})", 7, {}},
      {R"({"Merges": -3, "RecentScores": [5, 6]})", 0, {5, 6}},
      {R"({"Merges": 2.5, "RecentScores": "5"})", 0, {}},
      {R"({"Merges": "7", "RecentScores": [5, -1, "x", 9]})", 0, {5, 0, 0, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    const NewGamesStatistics stats = NewGamesStatistics::FromJson(Json::parse(c.section));
    EXPECT_EQ(stats.merges, c.merges);
    EXPECT_EQ(stats.recentScores, c.recent);
    // No section here names RoundsPlayed, so this covers a missing member.
    EXPECT_EQ(stats.roundsPlayed, 0);
  }
}

TEST(NewGamesStatisticsTest, TheAverageIsOfTheLastTwentyRounds) {
  NewGamesStatistics stats;
  // With no rounds yet the average is 0 rather than a division by zero.
  EXPECT_EQ(stats.RecentAverage(), 0);
  for (int round = 1; round <= 25; ++round) stats.AddRound(round * 10, 5);
  EXPECT_EQ(stats.recentScores.size(), NewGamesStatistics::RecentCount);
  // Scores run from 10 to 250; the last twenty are rounds 6 to 25, so the oldest one kept is 60.
  // They are evenly spaced, which makes their mean (60 + 250) / 2 = 155.
  EXPECT_EQ(stats.recentScores.front(), 60);
  EXPECT_DOUBLE_EQ(stats.RecentAverage(), (60 + 250) / 2.0);
  EXPECT_EQ(stats.roundsPlayed, 25);
  EXPECT_EQ(stats.bestScore, 250);
  // A longer list in a document keeps its newest scores.
  Json section = Json::object();
  section["RecentScores"] = std::vector<int>(30, 1);
  // The marked last entry shows that trimming 30 scores cuts from the front.
  section["RecentScores"].back() = 99;
  EXPECT_EQ(NewGamesStatistics::FromJson(section).recentScores.size(), NewGamesStatistics::RecentCount);
  EXPECT_EQ(NewGamesStatistics::FromJson(section).recentScores.back(), 99);
}

TEST(NewGamesStatisticsTest, LargestAndLongestKeepTheirMaximum) {
  NewGamesStatistics stats;
  stats.AddMerge(5, 7);
  // A smaller merge with a higher number: the two maxima are kept independently, giving 5 and 12.
  stats.AddMerge(3, 12);
  stats.AddChain(4);
  stats.AddChain(2);
  stats.AddRound(50, 9);
  EXPECT_EQ(stats.merges, 2);
  EXPECT_EQ(stats.largestMerge, 5);
  EXPECT_EQ(stats.highestNumber, 12);
  EXPECT_EQ(stats.longestChain, 4);
}

}  // namespace
