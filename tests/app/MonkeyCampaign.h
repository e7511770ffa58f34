#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace numble::testing {

// Many monkey sequences over parallel sessions of the app, each from its own seed; every failure shrunk
// to its shortest form, once per kind of violation.
class MonkeyCampaign {
 public:
  struct Options {
    int sequences = 0;
    int maxActions = 60;  // each sequence has 1 to this many actions
    int sessions = 2;     // apps driven at the same time
    bool accounts = false;
    std::uint64_t firstSeed = 1;
    std::vector<std::filesystem::path> startData;  // data folders most sequences start on a copy of, in turn
  };
  struct Failure {
    std::uint64_t seed = 0;
    std::string violation;
    std::vector<std::string> shortest;
  };
  struct Report {
    int sequences = 0;
    int violations = 0;
    std::vector<Failure> failures;  // the first of each kind, shrunk
    double seconds = 0;
    // Failures with their seeds and shortest sequences, and the throughput.
    std::string Text(const Options& options) const;
  };

  // Options from the environment: NUMBLE_MONKEY_SEQUENCES, NUMBLE_MONKEY_ACTIONS, NUMBLE_MONKEY_SESSIONS and
  // NUMBLE_MONKEY_SEED, with `sequences` and the others' defaults where one is not set.
  static Options FromEnvironment(int sequences, bool accounts);
  static Report Run(const Options& options);
  // Plays the first game's tutorial on a new data folder and `moves` moves more, then leaves the game for
  // the start page.
  static bool PrepareStartData(const std::filesystem::path& dataDir, int moves);
};

}  // namespace numble::testing
