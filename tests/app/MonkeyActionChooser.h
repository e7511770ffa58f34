#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/app/ConsoleSession.h"

namespace numble::testing {

// Picks the monkey's next action from what the app shows. An action is one line of text: a console command
// as it stands, or one of the runner's own words ("restart", "kill", "twice PATH N"), so a sequence prints
// and replays exactly.
class MonkeyActionChooser {
 public:
  using Json = ConsoleSession::Json;
  struct Options {
    bool accounts = false;  // also account and money actions on the local SDK
  };

  MonkeyActionChooser(std::uint64_t seed, Options options);

  // The next action for the app in `state` (the console's `state`) that shows `objects` (the `tree` list).
  std::string Next(const Json& state, const Json& objects);
  // What runs between two actions: 0 to 40 frames.
  std::string Gap();

 private:
  int Below(int bound);
  template <typename T>
  const T& OneOf(const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(Below(static_cast<int>(choices.size())))];
  }
  static std::vector<std::string> Pressables(const Json& objects);
  std::string GameAction(bool botPlays);
  std::string AccountAction();

  Options options;
  std::mt19937_64 random;
};

}  // namespace numble::testing
