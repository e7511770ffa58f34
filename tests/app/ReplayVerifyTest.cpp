// numble records every round as a replay and re-simulates it with --headless --replay FILE --verify. The bot
// rounds here are few, to keep the test run short; NUMBLE_REPLAY_SESSIONS parallel sessions of
// NUMBLE_REPLAY_MOVES bot moves each, from the bot seed NUMBLE_REPLAY_SEED on, give more (./dev soak: 1,000
// rounds and more).
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/ChildProcess.h"
#include "tests/engine/platform/TempDir.h"

namespace numble::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int Setting(const char* name, int fallback) {
  // An unset variable and an empty one both give the fallback.
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// Runs numble on one replay and waits for it. The tests below expect exit code 0 for a replay that
// matches, 1 for a different outcome and 2 for a file that cannot be used as a replay.
ChildProcess::Result Verify(const fs::path& file, const fs::path& work) {
  ChildProcess verify({ChildProcess::NumbleBinary().string(), "--headless", "--verify", "--replay", file.string()}, "",
                      work);
  return verify.Wait(300s);
}

// The bot plays `moves` moves on its own data folder; the replays it leaves there.
std::vector<fs::path> BotRounds(const fs::path& dataDir, int moves, int seed) {
  ChildProcess bot({ChildProcess::NumbleBinary().string(), "--headless", "--editor", "--console", "--seed",
                    std::to_string(seed), "--data-dir", dataDir.string()},
                   "autoplay moves " + std::to_string(moves) + " 50000000\nquit\n", dataDir);
  const auto result = bot.Wait(1800s);
  // EXPECT rather than ASSERT, since a fatal assertion can only return from a void function and
  // this one returns the rounds.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::vector<fs::path> rounds;
  // This iterator throws if the folder does not exist. In a session run through std::async the
  // exception is stored and comes out at get() in the test.
  for (const auto& entry : fs::directory_iterator(dataDir / "replays" / "local")) {
    if (entry.path().filename().string().starts_with("round-")) rounds.push_back(entry.path());
  }
  return rounds;
}

TEST(ReplayVerifyTest, EveryBotRoundRecordedVerifiesOnReplayWithNoDifference) {
  const int sessions = Setting("NUMBLE_REPLAY_SESSIONS", 1);
  const int moves = Setting("NUMBLE_REPLAY_MOVES", 500);  // a session keeps its last 20 rounds: < 1,600 moves
  const int seed = Setting("NUMBLE_REPLAY_SEED", 100);
  engine::testing::TempDir work;
  std::vector<std::future<std::vector<fs::path>>> played;
  for (int s = 0; s < sessions; ++s) {
    // Each session has its own folder and its own bot seed, so parallel sessions share no data and
    // play different games: from seed 100, three sessions use 100, 101 and 102.
    const fs::path dir = work.Path() / ("session-" + std::to_string(s));
    fs::create_directories(dir);
    played.push_back(std::async(std::launch::async, BotRounds, dir, moves, seed + s));
  }
  std::vector<fs::path> rounds;
  for (auto& session : played) {
    // get() waits for the session to end, so all the bots are done before the first replay is
    // verified.
    for (const fs::path& round : session.get()) rounds.push_back(round);
  }
  ASSERT_GE(rounds.size(), static_cast<std::size_t>(sessions));
  int differences = 0;
  // Verifies in batches of `sessions`, so no more children run at once than during play. With 4
  // sessions and 10 rounds the batches are 0 to 3, 4 to 7 and 8 to 9.
  for (std::size_t first = 0; first < rounds.size(); first += static_cast<std::size_t>(sessions)) {
    std::vector<std::future<ChildProcess::Result>> checks;
    for (std::size_t i = first; i < rounds.size() && i < first + sessions; ++i) {
      checks.push_back(std::async(std::launch::async, Verify, rounds[i], rounds[i].parent_path()));
    }
    for (std::size_t i = 0; i < checks.size(); ++i) {
      const auto result = checks[i].get();
      if (result.exitCode != 0) ++differences;
      // checks[i] belongs to rounds[first + i], as the checks were started in the order of the
      // rounds. A failure does not stop the loop, so the count covers every round.
      EXPECT_EQ(result.exitCode, 0) << rounds[first + i] << ": " << result.out << result.err;
    }
  }
  std::printf("%zu bot rounds recorded and verified on replay, %d differences\n", rounds.size(), differences);
}

TEST(ReplayVerifyTest, ADifferentOutcomeExitsOneNamingTheMoveAndAFileThatIsNoReplayTwoWithItsReason) {
  engine::testing::TempDir work;
  // 300 moves must be enough for the bot to finish at least one round, or there is no replay to
  // alter.
  const std::vector<fs::path> rounds = BotRounds(work.Path(), 300, 9);
  ASSERT_FALSE(rounds.empty());
  std::ifstream in(rounds.front());
  nlohmann::ordered_json record = nlohmann::ordered_json::parse(in);
  // Only the final score is changed, by 10. The recorded moves still replay as before, so the
  // difference shows up at the end and the message must name the outcome's own move count.
  record["outcome"]["score"] = record["outcome"]["score"].get<int>() + 10;
  const fs::path changed = work.Path() / "changed.json";
  std::ofstream(changed) << record.dump();
  const auto differs = Verify(changed, work.Path());
  EXPECT_EQ(differs.exitCode, 1);
  EXPECT_NE(differs.out.find("replay differs: move " + std::to_string(record["outcome"]["moves"].get<int>()) +
                             " differs: the final score"),
            std::string::npos)
      << differs.out;

  struct Case {
    const char* text;
    const char* reason;
  };
  for (const Case& c : {Case{"{", "not JSON"}, Case{R"({"format":"numble-replay","version":2})", "unsupported version 2"},
                        Case{R"({"format":"other"})", "not a replay"}}) {
    const fs::path bad = work.Path() / "bad.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Verify starts. Opening it again also empties the file of the previous case.
    std::ofstream(bad) << c.text;
    const auto refused = Verify(bad, work.Path());
    EXPECT_EQ(refused.exitCode, 2) << c.text;
    EXPECT_NE(refused.err.find(c.reason), std::string::npos) << refused.err;
  }
  // A file that does not exist ends with the same code as one that cannot be read as a replay.
  EXPECT_EQ(Verify(work.Path() / "missing.json", work.Path()).exitCode, 2);
}

}  // namespace
}  // namespace numble::testing
