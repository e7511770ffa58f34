/*
 * Checks how the results of a balance run reach a folder. Open accepts a folder or refuses it with
 * a reason, WriteRound adds a round, and Commit puts rounds.csv and summary.json in place. If the
 * outputs object is destroyed without a Commit, the folder is left as it was found. Each test
 * works below its own temporary root.
 */
#include "game/core/NewGamesBalancesOutputs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Outputs = NewGamesBalancesOutputs;

class NewGamesBalancesOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the XXXXXX, so the pattern has to be a modifiable
    // string, and root is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "numble-lab-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Entries inside a folder without write permission cannot be removed, so the owner's rights
    // come back before remove_all. Only one test makes "locked"; the error code keeps the call
    // from throwing in the others.
    fs::permissions(root / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(root, ignored);
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so they are sorted before being compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root;
};

TEST_F(NewGamesBalancesOutputsTest, ACommittedRunLeavesTheTwoFilesAndNothingElse) {
  std::string error;
  auto outputs = Outputs::Open(root / "made" / "deeper", error);
  ASSERT_TRUE(outputs) << error;
  NewGamesBalancesTallies::Round round;
  round.seed = 42;
  round.score = 120;
  round.moves = 9;
  round.mergesBySize[3] = 1;
  // Eight drops without a merge and one that set off a single merge, which together are the nine
  // moves.
  round.chainLengths = {8, 1};
  ASSERT_TRUE(outputs->WriteRound(0, round, {1, 2}));
  ASSERT_TRUE(outputs->Commit({{"rounds", 1}}, error)) << error;
  const fs::path dir = root / "made" / "deeper";
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"rounds.csv", "summary.json"}));
  const std::string csv = Read(dir / "rounds.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')), Outputs::Header());
  // Round index 0 is written as round 1, followed by its seed 42, and an end that was not set
  // reads as "lost".
  EXPECT_NE(csv.find("\n1,42,lost,120,9,0,1,1,0"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",1,1,1,2,1,0,0,0,0,0,0,0\n"), std::string::npos) << csv;  // chains .. cards
  EXPECT_EQ(nlohmann::json::parse(Read(dir / "summary.json"))["rounds"], 1);
}

TEST_F(NewGamesBalancesOutputsTest, ARunNotCommittedLeavesTheFolderAsItWas) {
  std::string error;
  {
    // The inner scope destroys the outputs before the folder is checked; that destruction without
    // a Commit is what undoes the run.
    auto outputs = Outputs::Open(root / "fresh", error);
    ASSERT_TRUE(outputs);
    outputs->WriteRound(0, {}, {});
  }
  EXPECT_FALSE(fs::exists(root / "fresh"));  // made for the run: gone with it
  std::ofstream(root / "rounds.csv") << "an earlier run\n";
  {
    // This time the folder and an earlier result exist already, and both have to outlive the
    // abandoned run.
    auto outputs = Outputs::Open(root, error);
    ASSERT_TRUE(outputs);
    outputs->WriteRound(0, {}, {});
  }
  EXPECT_EQ(Names(root), (std::vector<std::string>{"rounds.csv"}));
  EXPECT_EQ(Read(root / "rounds.csv"), "an earlier run\n");
}

TEST_F(NewGamesBalancesOutputsTest, AnOutputThatCannotBeWrittenIsRefusedWithItsReason) {
  std::ofstream(root / "file") << "x";
  fs::create_directory(root / "locked");
  // Read and execute without write: the folder can be entered and listed but takes no new file.
  fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path dir;
    std::string reason;
  };
  const Case cases[] = {{root / "file", "is not a folder"},
                        {root / "file" / "below", "cannot make the folder"},
                        {root / "locked", "cannot write in"}};
  for (const Case& c : cases) {
    if (c.dir == root / "locked" && ::geteuid() == 0) continue;  // root writes anywhere
    // A fresh string for each case, so a reason left by the case before cannot match.
    std::string error;
    EXPECT_EQ(Outputs::Open(c.dir, error), nullptr) << c.dir;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A refused Open leaves no trial file or half-made folder behind.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"file", "locked"}));
  EXPECT_TRUE(fs::is_empty(root / "locked"));
}

}  // namespace
