/*
 * Plays seeded bot rounds in the simulation room and checks that their totals add up, that a seed
 * gives the same round again, and that the lab returns many rounds in order. With builds the
 * settings, the room turns a seed into a round, and ExpectSameRound compares two results. The lab
 * hands its rounds to a callback and ends early when a shared atomic flag is set.
 */
#include "game/core/NewGamesSimulationsRooms.h"

#include <gtest/gtest.h>

#include <numeric>

#include "game/core/NewGamesBalancesLabs.h"

namespace {

using Rooms = NewGamesSimulationsRooms;
using Kind = NewGamesBots::Kind;

// The default cap of 5000 is high enough for the rounds without fill in the first test to be lost
// before reaching it.
Rooms::Settings With(Kind bot, bool fill = false, int cap = 5000) {
  Rooms::Settings settings;
  settings.bot = bot;
  settings.fill = fill;
  settings.moveCap = cap;
  return settings;
}

// The merge scores and drawn cards also catch rounds that took different ways to the same end.
void ExpectSameRound(const Rooms::Round& a, const Rooms::Round& b) {
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.moves, b.moves);
  EXPECT_EQ(a.board, b.board);
  EXPECT_EQ(a.tokens, b.tokens);
  EXPECT_EQ(a.mergeScores, b.mergeScores);
  EXPECT_EQ(a.cardsDrawn, b.cardsDrawn);
}

// Whatever the bot, a round keeps the game's books: the score is the sum of its merges, every diamond is
// explained, every card drawn was dropped or is still in the hand, and the board is whole.
TEST(NewGamesSimulationsRoomsTest, ARoundKeepsTheBooksOfTheGame) {
  for (const Kind bot : {Kind::Greedy, Kind::Random, Kind::Cautious}) {
    const Rooms room(With(bot));
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      const Rooms::Round round = room.Play(seed);
      const std::string where = std::string(NewGamesBots::Name(bot)) + " seed " + std::to_string(seed);
      EXPECT_EQ(round.end, Rooms::End::Lost) << where;
      // The 64-bit start value makes accumulate add in 64 bits; a plain 0 would add in int.
      EXPECT_EQ(round.score, std::accumulate(round.mergeScores.begin(), round.mergeScores.end(), std::int64_t{0})) << where;
      EXPECT_EQ(round.Merges(), static_cast<int>(round.mergeScores.size())) << where;
      // The first revive costs 150 and the second 250, from a start of 200. With two revives and
      // 300 diamonds earned, 200 + 300 - 150 - 250 leaves 100.
      const int paid = round.revivesUsed >= 1 ? 150 : 0;
      EXPECT_EQ(round.tokens, 200 + round.diamondsEarned - paid - (round.revivesUsed == 2 ? 250 : 0)) << where;
      // A lost round has an empty hand: every card drawn was dropped.
      EXPECT_EQ(std::accumulate(round.cardsDrawn.begin(), round.cardsDrawn.end(), 0), round.moves) << where;
      // The entries are tallies, each move counted under one chain length, so they add up to the
      // moves.
      EXPECT_EQ(std::accumulate(round.chainLengths.begin(), round.chainLengths.end(), 0), round.moves) << where;
      ASSERT_EQ(round.board.size(), 5u) << where;
      for (const auto& column : round.board) {
        ASSERT_EQ(column.size(), 5u) << where;
        for (const int n : column) EXPECT_GE(n, 1) << where;
      }
      EXPECT_GE(round.highestNumber, 5) << where;
      // The same room plays the seed again, so a round must leave nothing behind that changes the
      // next one.
      ExpectSameRound(round, room.Play(seed));
    }
  }
}

TEST(NewGamesSimulationsRoomsTest, WithTheFillButtonPressedARoundRunsToTheCap) {
  const Rooms room(With(Kind::Greedy, true, 300));
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    const Rooms::Round round = room.Play(seed);
    EXPECT_EQ(round.end, Rooms::End::Capped);
    // The fill keeps these rounds from being lost, so they stop at exactly the cap and use no
    // revive.
    EXPECT_EQ(round.moves, 300);
    EXPECT_EQ(round.revivesUsed, 0);
  }
}

// The lab's rounds come back in order and the same whatever the number of threads.
TEST(NewGamesSimulationsRoomsTest, TheLabHandsBackTheSameRoundsOnAnyNumberOfThreads) {
  const auto collect = [](int threads) {
    NewGamesBalancesLabs::Plan plan;
    plan.settings = With(Kind::Random);
    plan.rounds = 300;
    plan.seed = 11;
    plan.threads = threads;
    std::vector<Rooms::Round> rounds;
    std::atomic<bool> stop{false};
    const bool done = NewGamesBalancesLabs::Run(
        plan,
        [&](std::uint64_t index, Rooms::Round&& round) {
          // The vector is filled without a lock, which relies on rounds being handed over one at a
          // time and in index order.
          EXPECT_EQ(index, rounds.size());
          rounds.push_back(std::move(round));
        },
        [](std::uint64_t) {}, stop);
    EXPECT_TRUE(done);
    return rounds;
  };
  const auto one = collect(1);
  const auto many = collect(6);
  ASSERT_EQ(one.size(), 300u);
  ASSERT_EQ(many.size(), 300u);
  for (std::size_t i = 0; i < one.size(); ++i) {
    // A round's seed comes from the plan's seed and the round's index, not from the thread that
    // plays it.
    EXPECT_EQ(one[i].seed, NewGamesBalancesLabs::RoundSeed(11, i));
    ExpectSameRound(one[i], many[i]);
  }
}

TEST(NewGamesSimulationsRoomsTest, AStoppedRunSaysSoAndHandsBackOnlyWhatCameBefore) {
  NewGamesBalancesLabs::Plan plan;
  // Far more rounds than are wanted, so the run is still going when the flag is set.
  plan.rounds = 1'000'000;
  plan.threads = 3;
  std::atomic<bool> stop{false};
  std::uint64_t handed = 0;
  const bool done = NewGamesBalancesLabs::Run(
      plan,
      [&](std::uint64_t index, Rooms::Round&&) {
        EXPECT_EQ(index, handed);
        // Set from inside the callback: round 50 is the last one handed over, even if other
        // threads have played further.
        if (++handed == 50) stop = true;
      },
      [](std::uint64_t) {}, stop);
  EXPECT_FALSE(done);
  EXPECT_EQ(handed, 50u);
}

}  // namespace
