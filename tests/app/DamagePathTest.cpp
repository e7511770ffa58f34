#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/app/ChildProcess.h"
#include "tests/engine/platform/TempDir.h"

namespace numble::testing {
namespace {

using namespace std::chrono_literals;

// Frames checked after each command: a page's opening animation and its rest after.
constexpr int FramesAfterEachCommand = 40;

// The screenshot script, each of its commands followed by a damage check of the frames it runs, and the
// check's totals asked for before it quits. `framesCommanded`: the frames the script's "frames N" commands
// run within their checks, which the check must at least have compared.
std::string CheckedShotsScript(const std::filesystem::path& shots, int& framesCommanded) {
  std::ifstream in(std::string(NUMBLE_SOURCE_ASSETS) + "/../docs/shots/script.txt");
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line == "quit") out << "damage-check 0\n";
    // Shots land in the test's folder, not wherever the test runs.
    if (line.rfind("shot ", 0) == 0) line = "shot " + (shots / line.substr(5)).string();
    if (line.rfind("frames ", 0) == 0) framesCommanded += std::min(std::stoi(line.substr(7)), FramesAfterEachCommand);
    out << "damage-check " << FramesAfterEachCommand << '\n' << line << '\n';
  }
  return out.str();
}

// Every page and pop-up of the screenshot script, mid-animation and at rest: drawing only the damaged areas
// onto what the last frame left gives the pixels of a full redraw, frame by frame.
TEST(DamagePathTest, EveryPageOfTheShotsScriptDrawsAsAFullRedraw) {
  // A pixel comparison of the whole script: the test command runs it; under the sanitizers the script alone
  // outlasts any sensible limit, and the engine's damage tests walk the same drawing code there.
  if (const char* sanitized = std::getenv("NUMBLE_SANITIZED"); sanitized && std::string(sanitized) == "1") {
    GTEST_SKIP() << "the whole-script pixel comparison runs in the test command, not under the sanitizers";
  }
  engine::testing::TempDir work;
  int framesCommanded = 0;
  const std::string script = CheckedShotsScript(work.Path(), framesCommanded);
  ASSERT_THAT(script, ::testing::HasSubstr("start.png"));
  std::ofstream(work.Path() / "script.txt") << script;
  ChildProcess app({ChildProcess::NumbleBinary().string(), "--headless", "--seed", "7", "--data-dir",
                    (work.Path() / "data").string(), "--log-level", "error", "--script",
                    (work.Path() / "script.txt").string()},
                   "", work.Path());
  const auto result = app.Wait(240s);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err.find("damage path differs"), std::string::npos) << result.err.substr(0, 2000);

  nlohmann::json totals;
  std::istringstream replies(result.out);
  for (std::string reply; std::getline(replies, reply);) {
    const auto json = nlohmann::json::parse(reply);
    ASSERT_NE(json.value("ok", false), false) << reply;
    ASSERT_NE(json.value("reached", true), false) << reply;
    if (json.contains("differences")) totals = json;
  }
  ASSERT_FALSE(totals.is_null());
  EXPECT_EQ(totals["differences"], 0);
  EXPECT_GE(totals["checked"].get<int>(), framesCommanded);
}

}  // namespace
}  // namespace numble::testing
