// The referee: seeded random sequences of real input over the real app headless, every invariant checked
// after every action (see MonkeyReferee). A failure prints its seed and the shortest sequence that still
// fails; NUMBLE_MONKEY_SEED=S NUMBLE_MONKEY_SEQUENCES=1 runs that seed's sequence again. The counts here
// keep the normal test run short; ./dev soak runs 100,000 sequences in each campaign.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "tests/app/MonkeyCampaign.h"
#include "tests/engine/platform/SoakScale.h"
#include "tests/engine/platform/TempDir.h"

namespace numble::testing {
namespace {

class MonkeyTest : public ::testing::Test {
 protected:
  void Campaign(int sequences, bool accounts) {
    MonkeyCampaign::Options options = MonkeyCampaign::FromEnvironment(sequences, accounts);
    // Early in the first game after the tutorial, and a few moves before that game is lost.
    for (const int moves : {3, 80}) {
      options.startData.push_back(start / ("after-" + std::to_string(moves) + "-moves") / "data");
      std::filesystem::create_directories(options.startData.back().parent_path());
      ASSERT_TRUE(MonkeyCampaign::PrepareStartData(options.startData.back(), moves));
    }
    const MonkeyCampaign::Report report = MonkeyCampaign::Run(options);
    std::cout << report.Text(options);
    EXPECT_EQ(report.violations, 0) << "the seeds and shortest sequences are in the report above";
  }

  engine::testing::TempDir start;
};

TEST_F(MonkeyTest, RandomPlayOverPagesRoundsAndRestartsBreaksNoInvariant) {
  Campaign(engine::testing::SoakScaled(200, 100000), false);
}

TEST_F(MonkeyTest, RandomPlayWithAccountsPurchasesAndGiftCodesBreaksNoInvariant) {
  Campaign(engine::testing::SoakScaled(100, 100000), true);
}

}  // namespace
}  // namespace numble::testing
