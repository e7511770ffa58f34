#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/ConsoleSession.h"
#include "tests/engine/platform/TempDir.h"

namespace numble::testing {

// The real numble headless in device mode over the local SDK, on a data folder of the test's own, driven
// through its console. Commands that are refused fail the test with their reply.
class AppSessionFixture : public ::testing::Test {
 public:
  using Json = ConsoleSession::Json;
  static constexpr const char* StartPage = "NewvsUIsGamesStarts";
  static constexpr const char* GamePage = "NewvsUIsGamesRuns";

 protected:
  // Starts the app with `extra` flags and waits for the start page; after Close, a second Launch is a
  // restart of the app on the same data.
  void Launch(const std::vector<std::string>& extra = {});
  // Quits; the run must not have logged an error.
  void Close();

  Json Send(const std::string& command);
  // The bot plays until the page (or state) NAME shows, within `frames`.
  Json PlayUntil(const std::string& name, long long frames = 200000);
  Json State() { return Send("state"); }
  // Runs `step` until the state satisfies `done`, at most `tries` times; by default a tenth of a second of
  // paced real time, for what the local SDK answers on real time.
  Json WaitFor(const std::function<bool(const Json&)>& done, const std::string& step = "sleep 100", int tries = 200);
  // A game in play at rest with nothing over the game page (pop-ups close by themselves).
  Json WaitForRestingGame();
  // The stored save document.
  Json SaveDocument();

  static bool HasPage(const Json& state, const std::string& page);
  // Whether an active object's path ends with `suffix`, in the console's object tree.
  bool Shows(const std::string& suffix);

  std::string seed = "7";
  engine::testing::TempDir work;
  std::unique_ptr<ConsoleSession> session;
};

}  // namespace numble::testing
