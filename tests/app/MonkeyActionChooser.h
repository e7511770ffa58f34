#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/app/ConsoleSession.h"

namespace numble::testing {

// Picks the monkey's next action from what the app shows. An action is one line of text, so a sequence
// prints and replays exactly: a console command as it stands, "restart" or "kill" (the runner's), or a
// player's gesture that stands for a few console lines (see Commands).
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
  // The console lines `action` stands for: "twice PATH N" presses PATH twice N frames apart, "redeem CODE"
  // claims a gift code from the start page, "buy N" buys the shop's row N from the start or the game page,
  // "logout" signs out from the settings, "choose N" picks account N in the account chooser.
  static std::vector<std::string> Commands(const std::string& action);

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
