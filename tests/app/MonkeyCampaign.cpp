/*
 * Runs numbered monkey sequences on several threads and gathers the violations into one report.
 * Each thread owns its runners and claims numbers from a shared atomic counter; a sequence's seed,
 * length and kind of start follow from its number and the options, not from the thread that picks
 * it up. A mutex guards the report and the set of violation kinds, while exploring and shrinking
 * run outside it. PrepareStartData makes a folder that can be listed in startData before Run is
 * called.
 */
#include "tests/app/MonkeyCampaign.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/app/ConsoleSession.h"
#include "tests/app/MonkeySequenceRunner.h"
#include "tests/app/MonkeyShrinker.h"

namespace numble::testing {
namespace {

constexpr int MaxShrinkReplays = 200;
constexpr std::chrono::seconds ShrinkBudget{60};  // per failure
constexpr int MaxKindsShrunk = 6;  // later kinds are counted, not shrunk
constexpr int FreshStartOneIn = 8;  // sequences that begin as a new player, in the tutorial

// Accepts whole positive decimal numbers. An unset or empty variable, "12x", "0" and "-3" all give
// the fallback.
long long FromEnv(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  return *end == '\0' && value > 0 ? value : fallback;
}

}  // namespace

// Leaves startData empty. Unless the caller fills it, Run sends each sequence to the runner for
// new data folders.
MonkeyCampaign::Options MonkeyCampaign::FromEnvironment(int sequences, bool accounts) {
  Options options;
  options.sequences = static_cast<int>(FromEnv("NUMBLE_MONKEY_SEQUENCES", sequences));
  options.maxActions = static_cast<int>(FromEnv("NUMBLE_MONKEY_ACTIONS", options.maxActions));
  options.sessions = static_cast<int>(FromEnv("NUMBLE_MONKEY_SESSIONS", options.sessions));
  options.firstSeed = static_cast<std::uint64_t>(FromEnv("NUMBLE_MONKEY_SEED", static_cast<long long>(options.firstSeed)));
  options.accounts = accounts;
  return options;
}

bool MonkeyCampaign::PrepareStartData(const std::filesystem::path& dataDir, int moves) {
  const std::filesystem::path work = dataDir.parent_path();
  ConsoleSession session({"--seed", "7", "--data-dir", dataDir.string(), "--log-level", "warning"}, work);
  const std::vector<std::string> tutorial{"autoplay until NewvsUIsGamesStarts 600000",
                                          "click NewvsUIsGamesStarts:Anchors_Down/Button_Start",
                                          "autoplay until NewvUIsGamesCourses 600",
                                          "drop 1 2",
                                          "autoplay moves 0",
                                          "drop 2 2",
                                          "autoplay until NewvsUIsGamesTipss 3000",
                                          "click NewvsUIsGamesTipss:Static_Image",
                                          "autoplay moves " + std::to_string(moves) + " 100000",
                                          "key Escape",
                                          "frames 30",
                                          "click NewvUIsGamesPauses:Button_Home",
                                          "autoplay until NewvsUIsGamesStarts 600"};
  // A reply without "ok" counts as failed, but one without "reached" counts as reached, so
  // commands that do not report it can pass. The first failure stops the script midway, so the
  // folder is not ready for use when this returns false.
  for (const std::string& command : tutorial) {
    const auto reply = session.Send(command);
    if (!reply.value("ok", false) || !reply.value("reached", true)) return false;
  }
  return session.Quit() == 0;
}

MonkeyCampaign::Report MonkeyCampaign::Run(const Options& options) {
  Report report;
  std::mutex lock;
  std::set<std::string> kinds;
  std::atomic<int> next{0};
  const auto started = std::chrono::steady_clock::now();
  const auto work = [&] {
    std::vector<std::unique_ptr<MonkeySequenceRunner>> runners;  // the first on new data folders
    runners.push_back(std::make_unique<MonkeySequenceRunner>(MonkeySequenceRunner::Options{{}, options.accounts}));
    for (const auto& data : options.startData) {
      runners.push_back(std::make_unique<MonkeySequenceRunner>(MonkeySequenceRunner::Options{data, options.accounts}));
    }
    // The atomic increment gives each number to one thread. A slow sequence holds up its own
    // thread while the others go on claiming numbers.
    for (int i = next++; i < options.sequences; i = next++) {
      const std::uint64_t seed = options.firstSeed + static_cast<std::uint64_t>(i);
      // Without start data each sequence is fresh, which also keeps the next line from taking a
      // remainder by zero. With two folders, seed 16 is fresh, and seed 9 takes runner 1 + 9 % 2 =
      // 2, the second folder's.
      const bool fresh = seed % FreshStartOneIn == 0 || options.startData.empty();
      MonkeySequenceRunner& runner = *runners[fresh ? 0 : 1 + seed % options.startData.size()];
      // The length comes from the seed, so the same seed and maxActions give the same length. With
      // maxActions 60, seed 1 leaves a remainder of 1 and gets 2 actions. maxActions must be above
      // zero.
      const int length = 1 + static_cast<int>(seed * 2654435761u % static_cast<std::uint64_t>(options.maxActions));
      const MonkeySequenceRunner::Outcome outcome = runner.Explore(seed, length);
      if (!outcome.violation) continue;
      const std::string kind = MonkeyShrinker::Kind(*outcome.violation);
      {
        std::lock_guard<std::mutex> guard(lock);
        ++report.violations;
        // The violation is already counted here, so the total can exceed the number of failures
        // listed. The kind is entered before the shrinking starts, so another thread that meets it
        // meanwhile does not shrink it too.
        if (kinds.contains(kind) || kinds.size() >= MaxKindsShrunk) continue;
        kinds.insert(kind);
      }
      // Replays go to the runner that found the failure, with the same seed, so that candidates
      // are tried on the same kind of start data.
      MonkeyShrinker shrinker([&](const std::vector<std::string>& actions) { return runner.Replay(seed, actions); },
                              MaxShrinkReplays, ShrinkBudget);
      const MonkeySequenceRunner::Outcome shortest = shrinker.Shrink(outcome);
      std::lock_guard<std::mutex> guard(lock);
      // The violation is dereferenced unchecked, so Shrink has to return an outcome that still
      // carries one. Failures are listed in the order their shrinking ends, not by seed.
      report.failures.push_back({seed, *shortest.violation, shortest.actions});
    }
  };
  std::vector<std::thread> sessions;
  for (int s = 0; s < options.sessions; ++s) sessions.emplace_back(work);
  // After the joins no worker is left, so the report can be completed and returned without the
  // lock.
  for (auto& session : sessions) session.join();
  report.sequences = options.sequences;
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

// The rate is per session: 300 sequences in 60 seconds over 2 sessions print as 2.5. Zero seconds
// print a rate of 0 instead of dividing.
std::string MonkeyCampaign::Report::Text(const Options& options) const {
  std::ostringstream text;
  text << "monkey: " << sequences << " sequences of up to " << options.maxActions << " actions"
       << (options.accounts ? " with accounts" : "") << ", " << options.sessions << " sessions, " << seconds
       << " s (" << (seconds > 0 ? sequences / seconds / options.sessions : 0) << " sequences per second per session), "
       << violations << " violations\n";
  for (const Failure& failure : failures) {
    text << "seed " << failure.seed << ": " << failure.violation << "\n  shortest sequence (" << failure.shortest.size()
         << " actions):\n";
    for (const std::string& action : failure.shortest) text << "    " << action << "\n";
  }
  return text.str();
}

}  // namespace numble::testing
