/*
 * Checks how finished rounds reach the replay folder and come back from it. Finished builds small
 * records by hand, ReplayLibrary keeps or saves them, and the tests compare the file names, the
 * reloaded records and a logged warning with what went in. The fixture's data directory holds the
 * folder, so no game is played here.
 */
#include "game/core/ReplayLibrary.h"

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

namespace fs = std::filesystem;

class ReplayLibraryTest : public GameCoreFixture {
 protected:
  // `second` must be 0 to 59: it is padded to two digits inside the timestamp and also makes the
  // seed. Both return in the file name, so second 3 gives 100003 and seed 1003, which is 3eb in
  // hexadecimal.
  static RoundRecord Finished(int second, int score) {
    RoundRecord record;
    record.seed = static_cast<std::uint64_t>(1000 + second);
    record.ended = "2026-12-25T10:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + "Z";
    record.inputs.push_back({1, RoundRecord::Kind::Drop, 2, 3, {0, 0x1234abcd}});
    record.inputs.push_back({2, RoundRecord::Kind::Decline, -1, -1, {score, 7}});
    record.outcome = RoundRecord::Outcome{2, RoundRecord::Columns(5, std::vector<int>(5, 3)), score, 9, 1};
    return record;
  }
  static std::vector<std::string> Files() {
    std::vector<std::string> names;
    // A directory is listed in no fixed order, so the names are sorted below; "best.json" then
    // comes before the "round-" files.
    for (const auto& entry : fs::directory_iterator(ReplayLibrary::Folder())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ReplayLibraryTest, TheLastTwentyRoundsAndTheBestAreKept) {
  EXPECT_EQ(ReplayLibrary::Folder(), data.Path() / "replays" / "local");
  // Second 1 scores 900 and the others 100 to 122, so the best round is among the three oldest. Of
  // 23 rounds 20 stay, and best.json makes 21 files.
  for (int second = 0; second < 23; ++second) ReplayLibrary::Keep(Finished(second, second == 1 ? 900 : 100 + second));
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 21u);
  EXPECT_EQ(files.front(), "best.json");
  EXPECT_EQ(files[1], "round-20261225-100003-00000000000003eb.json");  // the three oldest are gone
  std::string reason;
  const auto best = ReplayLibrary::Load(ReplayLibrary::Folder() / "best.json", reason);
  ASSERT_TRUE(best) << reason;
  EXPECT_EQ(*best, Finished(1, 900));  // kept though its round file is gone
}

TEST_F(ReplayLibraryTest, AnUnreadableBestIsReplacedWithAReason) {
  fs::create_directories(ReplayLibrary::Folder());
  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before Keep looks at it.
  std::ofstream(ReplayLibrary::Folder() / "best.json") << "{\"format\":";
  engine::LogCapture log;
  ReplayLibrary::Keep(Finished(5, 50));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the best replay is unreadable (not JSON)"));
  std::string reason;
  EXPECT_EQ(ReplayLibrary::Load(ReplayLibrary::Folder() / "best.json", reason), Finished(5, 50));
}

TEST_F(ReplayLibraryTest, ASavedCopyIsWrittenWholeAndReadsBackAsTheSameRecord) {
  const auto path = ReplayLibrary::Save(Finished(7, 300));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->filename(), "saved-20261225-100007-00000000000003ef.json");
  std::string reason;
  EXPECT_EQ(ReplayLibrary::Load(*path, reason), Finished(7, 300));
  // No temporary file may stay beside the finished one.
  EXPECT_FALSE(fs::exists(path->string() + ".tmp"));
  EXPECT_FALSE(ReplayLibrary::Load(data.Path() / "none.json", reason));
  EXPECT_EQ(reason, "not a readable file");
}

}  // namespace
