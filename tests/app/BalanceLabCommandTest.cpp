// numble --simulate as a player of the command line sees it: the files of a run, the refusals of a bad line or
// output folder, and a stop by an interrupt that keeps nothing; and the report script drawn from a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/app/ChildProcess.h"
#include "tests/engine/platform/TempDir.h"

namespace numble::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class BalanceLabCommandTest : public ::testing::Test {
 protected:
  ChildProcess::Result Run(std::vector<std::string> args) {
    args.insert(args.begin(), ChildProcess::NumbleBinary().string());
    ChildProcess child(args, "", work.Path());
    EXPECT_TRUE(child.Started());
    return child.Wait(120s);
  }
  static std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  engine::testing::TempDir work;
};

TEST_F(BalanceLabCommandTest, ARunWritesARowARoundAndTheSummaryWhateverTheThreads) {
  const fs::path one = work.Path() / "one";
  const fs::path four = work.Path() / "four";
  const auto a = Run({"--simulate", "60", "--bot", "cautious", "--seed", "9", "--threads", "1", "--out", one.string()});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_THAT(a.out, HasSubstr("60 rounds"));
  const auto b = Run({"--simulate", "60", "--bot", "cautious", "--seed", "9", "--threads", "4", "--out", four.string()});
  ASSERT_EQ(b.exitCode, 0) << b.err;
  const auto rows = Lines(one / "rounds.csv");
  ASSERT_EQ(rows.size(), 61u);
  EXPECT_EQ(rows, Lines(four / "rounds.csv"));
  std::ifstream in(one / "summary.json");
  const auto summary = nlohmann::json::parse(in);
  EXPECT_EQ(summary["settings"]["bot"], "cautious");
  EXPECT_EQ(summary["settings"]["seed"], 9);
  EXPECT_EQ(summary["rounds"], 60);
  EXPECT_EQ(summary["run"]["threads"], 1);
}

TEST_F(BalanceLabCommandTest, ABadLineIsRefusedWithItsReasonAndWritesNothing) {
  const fs::path out = work.Path() / "out";
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"--simulate", "0"}, "--simulate needs a number of rounds from 1 to 1000000000, not '0'"},
      {{"--simulate", "-5"}, "not '-5'"},
      {{"--simulate", "12x"}, "not '12x'"},
      {{"--simulate"}, "--simulate needs a value"},
      {{"--simulate", "5", "--bot", "smart"}, "--bot needs greedy, random or cautious, not 'smart'"},
      {{"--simulate", "5", "--fill", "sometimes"}, "--fill needs always or never"},
      {{"--simulate", "5", "--seed", "1.5"}, "--seed needs a whole number >= 0"},
      {{"--simulate", "5", "--max-moves", "0"}, "--max-moves needs a number of drops"},
      {{"--simulate", "5", "--headless"}, "unknown argument '--headless'"},
      {{"--simulate", "5", "--out", ""}, "--out needs a folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--out", out.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << c.reason;
    EXPECT_THAT(result.err, HasSubstr(c.reason));
    EXPECT_THAT(result.err, HasSubstr("usage: numble --simulate N"));
  }
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(BalanceLabCommandTest, AnOutputFolderThatCannotBeUsedIsRefusedBeforeTheRun) {
  std::ofstream(work.Path() / "taken") << "a file";
  for (const fs::path& out : {work.Path() / "taken", work.Path() / "taken" / "below"}) {
    const auto result = Run({"--simulate", "5", "--out", out.string()});
    EXPECT_EQ(result.exitCode, 1) << out;
    EXPECT_THAT(result.err, HasSubstr(out.string()));
  }
  const auto missing = Run({"--simulate", "5", "--assets", (work.Path() / "none").string(), "--out", (work.Path() / "o").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("the level table could not be loaded"));
  EXPECT_FALSE(fs::exists(work.Path() / "o"));
}

TEST_F(BalanceLabCommandTest, AnInterruptStopsTheRunAndKeepsNothing) {
  const fs::path out = work.Path() / "out";
  ChildProcess child({ChildProcess::NumbleBinary().string(), "--simulate", "100000000", "--threads", "2", "--out", out.string()},
                     "", work.Path());
  ASSERT_TRUE(child.WaitForError("rounds", 30s));  // the first progress line: the run is going
  child.Signal(SIGINT);
  const auto result = child.Wait(30s);
  EXPECT_EQ(result.exitCode, 130);
  EXPECT_THAT(result.err, HasSubstr("nothing was kept"));
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(BalanceLabCommandTest, TheReportDrawsTheRunsPicturesOnOnePage) {
  const fs::path python = "/usr/bin/python3";  // Debian's, with its matplotlib
  const fs::path out = work.Path() / "out";
  ASSERT_EQ(Run({"--simulate", "200", "--out", out.string()}).exitCode, 0);
  const std::string script = std::string(NUMBLE_SOURCE_ASSETS) + "/../tools/balance_report.py";
  ChildProcess report({python.string(), script, out.string()}, "", work.Path());
  const auto drawn = report.Wait(120s);
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  std::ifstream page(out / "report.html");
  const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  for (const char* picture : {"score.png", "moves.png", "highest.png", "level.png", "diamonds.png", "cards.png"}) {
    EXPECT_TRUE(fs::file_size(out / picture) > 1000) << picture;
    EXPECT_THAT(html, HasSubstr(picture));
  }
  // A folder that is not the lab's: refused, and nothing is drawn into it.
  std::ofstream(work.Path() / "rounds.csv") << "round,score\n1,2\n";
  std::ofstream(work.Path() / "summary.json") << "{}";
  ChildProcess refused({python.string(), script, work.Path().string()}, "", work.Path());
  const auto result = refused.Wait(60s);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("lacks the columns"));
  EXPECT_FALSE(fs::exists(work.Path() / "report.html"));
}

}  // namespace
}  // namespace numble::testing
