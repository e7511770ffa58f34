/*
 * Greedy shortening of a failing action list. Shrink cuts one run of actions at a time and has
 * StillFails replay the rest; a cut that fails in the same way becomes the new shortest list, and
 * later cuts start from it.
 */
#include "tests/app/MonkeyShrinker.h"

#include <algorithm>
#include <cctype>

namespace numble::testing {

MonkeyShrinker::MonkeyShrinker(Replay replay, int maxReplays, std::chrono::seconds budget)
    : replay(std::move(replay)), replaysLeft(maxReplays), deadline(std::chrono::steady_clock::now() + budget) {}

std::string MonkeyShrinker::Kind(const std::string& violation) {
  const auto end = std::find_if(violation.begin(), violation.end(),
                                [](char c) { return c == ':' || std::isdigit(static_cast<unsigned char>(c)); });
  return std::string(violation.begin(), end);
}

bool MonkeyShrinker::StillFails(const std::vector<std::string>& actions, const std::string& kind, Outcome& shortest) {
  // A spent budget counts as "does not fail", so the caller simply keeps the list it has.
  if (replaysLeft <= 0 || std::chrono::steady_clock::now() >= deadline) return false;
  --replaysLeft;
  Outcome outcome = replay(actions);
  if (!outcome.violation || Kind(*outcome.violation) != kind) return false;
  shortest = std::move(outcome);  // ends at the action that broke the invariant
  return true;
}

MonkeyShrinker::Outcome MonkeyShrinker::Shrink(const Outcome& failing) {
  Outcome shortest = failing;
  if (!failing.violation) return shortest;
  const std::string kind = Kind(*failing.violation);
  for (std::size_t chunk = shortest.actions.size() / 2; chunk >= 1 && replaysLeft > 0; chunk /= 2) {
    for (std::size_t start = 0; start < shortest.actions.size() && replaysLeft > 0;) {
      std::vector<std::string> candidate = shortest.actions;
      const std::size_t end = std::min(candidate.size(), start + chunk);
      candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(start),
                      candidate.begin() + static_cast<std::ptrdiff_t>(end));
      // After a successful cut `start` stays, because the actions behind the gap have moved down
      // to it. With 8 actions and chunk 4, dropping 0 to 3 makes the next try start at 0 again.
      if (!StillFails(candidate, kind, shortest)) start += chunk;
    }
  }
  return shortest;
}

}  // namespace numble::testing
