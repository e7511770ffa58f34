#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "game/core/NewGamesSimulationsRooms.h"

// Plays many rounds of the simulation room on worker threads and hands them back in round order on the
// calling thread, so what is made of them (files, tallies, the level a player reaches round after round) is
// the same whatever the number of threads. Round i plays from RoundSeed(seed, i). Only a bounded window of
// finished rounds waits for its turn, so memory stays flat over millions of rounds.
class NewGamesBalancesLabs {
 public:
  using Round = NewGamesSimulationsRooms::Round;
  // Called in round order, on the thread that called Run.
  using Sink = std::function<void(std::uint64_t index, Round&& round)>;
  // Called on the calling thread now and then, and once at the end: rounds handed to the sink so far.
  using Progress = std::function<void(std::uint64_t done)>;

  struct Plan {
    NewGamesSimulationsRooms::Settings settings;
    std::uint64_t rounds = 0;
    std::uint64_t seed = 1;
    int threads = 1;
  };

  static std::uint64_t RoundSeed(std::uint64_t seed, std::uint64_t index);
  // The cores this process may run on (its affinity, so taskset is honoured); at least 1.
  static int AvailableCores();

  // Plays the plan; false when `stop` was raised first (the sink then has the rounds before the stop only).
  static bool Run(const Plan& plan, const Sink& sink, const Progress& progress, const std::atomic<bool>& stop);
};
