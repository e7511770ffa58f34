#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/ConsoleSession.h"
#include "tests/app/MonkeyReferee.h"
#include "tests/app/SdkLedger.h"
#include "tests/engine/platform/TempDir.h"

namespace numble::testing {

// Runs one monkey sequence against the real app headless: a fresh copy of the starting data folder, the
// actions one by one with the referee's check after each, and a last check once the local SDK has settled.
class MonkeySequenceRunner {
 public:
  using Json = ConsoleSession::Json;
  struct Options {
    std::filesystem::path startData;  // each sequence starts on a copy of this data folder (empty: a new one)
    bool accounts = false;            // account and money actions too
  };
  struct Outcome {
    std::vector<std::string> actions;  // what ran, the one that broke an invariant last
    std::optional<std::string> violation;
  };

  explicit MonkeySequenceRunner(Options options);
  // A random sequence from `seed` of up to `length` actions, with 0 to 40 frames between them.
  Outcome Explore(std::uint64_t seed, int length);
  // `actions` again, from a fresh copy of the starting data.
  Outcome Replay(std::uint64_t seed, const std::vector<std::string>& actions);

 private:
  using NextAction = std::function<std::optional<std::string>()>;
  Outcome Run(std::uint64_t seed, const NextAction& next);
  std::optional<std::string> Launch();
  std::optional<std::string> Perform(const std::string& action);
  // `accepted` (when given) tells whether the app took the command or refused it.
  std::optional<std::string> Send(const std::string& command, bool* accepted = nullptr);
  std::optional<MonkeyReferee::Observation> Observe();
  std::optional<std::string> Settle(MonkeyReferee& referee);
  std::optional<std::string> SettleAccount(MonkeyReferee& referee);
  std::optional<std::string> SignInAgain(MonkeyReferee& referee, const std::string& account);
  std::map<std::string, std::uintmax_t> KeptAside() const;
  std::string NewErrorLines();
  std::filesystem::path DataDir() const { return work->Path() / "data"; }

  Options options;
  SdkLedger ledger;
  std::uint64_t appSeed = 0;
  std::unique_ptr<engine::testing::TempDir> work;
  std::unique_ptr<ConsoleSession> session;
  std::size_t errorsRead = 0;
};

}  // namespace numble::testing
