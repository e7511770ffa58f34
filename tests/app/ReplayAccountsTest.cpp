// A round left for another account and resumed when its own account signs in again goes on recording into its
// own record, and its replay lands in its own account's folder and verifies.
#include <string>
#include <vector>

#include "online/host/VeltoSdkAccountArchive.h"
#include "tests/app/AppSessionFixture.h"
#include "tests/app/ChildProcess.h"

namespace numble::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ReplayAccountsTest : public AppSessionFixture {
 protected:
  static constexpr const char* PlayButton = "NewvsUIsGamesStarts:Anchors_Down/Button_Start";

  std::string Account() { return Send("sdk state").value("account", std::string()); }
  void SwitchTo(const std::string& account) {
    Send("sdk account " + account);
    // The start page is already up when the switch begins, so the page alone proves nothing; the
    // wait also needs the save to name the new account.
    WaitFor([&](const Json& s) {
      return HasPage(s, StartPage) && s["level"] >= 1 && SaveDocument().value("SdkAccountId", "") == account;
    });
  }
  void PlayTutorial() {
    Send(std::string("click ") + PlayButton);
    PlayUntil("NewvUIsGamesCourses", 600);
    Send("drop 1 2");
    // Zero moves means the bot plays nothing here; the command only brings the game to rest
    // between the two scripted drops.
    Send("autoplay moves 0");
    Send("drop 2 2");
    PlayUntil("NewvsUIsGamesTipss", 3000);
    Send("click NewvsUIsGamesTipss:Static_Image");
  }
  void PauseAndGoHome() {
    WaitForRestingGame();
    Send("key Escape");
    Send("frames 30");
    Send("click NewvUIsGamesPauses:Button_Home");
    PlayUntil(StartPage, 600);
  }
  std::vector<fs::path> Rounds() {
    std::vector<fs::path> rounds;
    // With an error code a missing replays folder gives an empty range instead of an exception.
    // The test needs that when it checks that the tutorial has left no round.
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(work / "data" / "replays", error)) {
      if (entry.path().filename().string().starts_with("round-")) rounds.push_back(entry.path());
    }
    return rounds;
  }
};

TEST_F(ReplayAccountsTest, ARoundResumedAfterAnAccountSwitchRecordsForItsOwnAccountAndVerifies) {
  Launch();
  const std::string first = Account();
  PlayTutorial();
  PlayUntil("NewvsUIsGamesResults", 400000);  // the tutorial's round is not recorded
  ASSERT_TRUE(Rounds().empty());
  Send("click NewvsUIsGamesResults:Static_Image_Bg/Button_Continue");
  Send("autoplay moves 4");
  PauseAndGoHome();
  // Keeps the save with its unfinished round, to compare with what the account gets back after the
  // switch.
  const Json left = SaveDocument();
  ASSERT_TRUE(left.contains("RoundRecord"));

  SwitchTo("second_player");
  EXPECT_FALSE(SaveDocument().contains("RoundRecord"));
  // The second account plays as well and leaves its own round unfinished, so there is other play
  // in between that could end up in the first account's record.
  PlayTutorial();
  Send("autoplay moves 2");
  PauseAndGoHome();

  SwitchTo(first);
  EXPECT_EQ(SaveDocument()["RoundRecord"], left["RoundRecord"]);
  Send(std::string("click ") + PlayButton);
  PlayUntil("NewvsUIsGamesResults", 400000);
  Close();

  const std::vector<fs::path> rounds = Rounds();
  // Just one file is expected: the tutorial's round is not recorded and the second account never
  // finished its round.
  ASSERT_EQ(rounds.size(), 1u);
  // An account's replay folder is named by the first 16 characters of the account's hash.
  EXPECT_EQ(rounds[0].parent_path().filename(), Brambly::Sdk::VeltoSdkAccountArchive::HashAccount(first).substr(0, 16));
  ChildProcess verify({ChildProcess::NumbleBinary().string(), "--headless", "--verify", "--replay", rounds[0].string()},
                      "", work.Path());
  const auto result = verify.Wait(300s);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

}  // namespace
}  // namespace numble::testing
