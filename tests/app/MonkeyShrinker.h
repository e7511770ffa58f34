#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/MonkeySequenceRunner.h"

namespace numble::testing {

// Shortens a failing monkey sequence: drops runs of actions (halves, then quarters, down to single ones)
// and keeps every shorter sequence that, replayed from fresh data, still breaks the same invariant.
class MonkeyShrinker {
 public:
  using Outcome = MonkeySequenceRunner::Outcome;
  using Replay = std::function<Outcome(const std::vector<std::string>& actions)>;

  // At most `maxReplays` replays are spent, none begun after `budget` has passed.
  MonkeyShrinker(Replay replay, int maxReplays, std::chrono::seconds budget);
  Outcome Shrink(const Outcome& failing);
  // A violation's words up to its first number or colon: failures of the same kind share them.
  static std::string Kind(const std::string& violation);

 private:
  bool StillFails(const std::vector<std::string>& actions, const std::string& kind, Outcome& shortest);

  Replay replay;
  int replaysLeft;
  std::chrono::steady_clock::time_point deadline;
};

}  // namespace numble::testing
