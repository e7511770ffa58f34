/*
 * Plays rounds through the real pages, takes the record the game made of them and feeds it to
 * ReplayPlayer on a rebooted game. A matching replay has to reach the recorded outcome; a changed
 * rule or a changed check has to stop it at the move responsible. PlayEveryInput and PlayOut
 * produce the records, and Replay runs them to the end. The remaining tests cover a restart in
 * mid-round, inputs that arrive after the end, pausing and speed, and the save button on the
 * results page.
 */
#include <optional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewvMergesBoardsRules.h"
#include "game/core/ReplayLibrary.h"
#include "game/core/ReplayPlayer.h"
#include "game/core/RoundRecorder.h"
#include "tests/game/GameFixture.h"

namespace {

using Kind = RoundRecord::Kind;

// Rounds recorded as they are played on the real game, then played back on a fresh one.
class RoundReplayTest : public GameFixture {
 protected:
  // The player and the score factor are static and outlive a test. The player is stopped before
  // the game under it is torn down, and the factor goes back to 10 because one test sets it to 11.
  void TearDown() override {
    ReplayPlayer::Stop();
    NewvMergesBoardsRules::scoreFactor = 10;
    GameFixture::TearDown();
  }

  // 5000 diamonds are enough for both tools and the revive in PlayEveryInput.
  static Json Player() { return Json{{"FirstLogin", 0}, {"GameCourse", 1}, {"PlayerToken", 5000}}; }

  // True when the path resolves to an object active in the hierarchy whose button is enabled and
  // interactable. An unknown path gives false, so callers can poll before the page exists.
  static bool Pressable(const std::string& path) {
    std::string error;
    engine::GameObject* object = engine::UiConsoleCommands::Resolve(path, error);
    const auto* button = object && object->ActiveInHierarchy() ? object->GetComponent<engine::Button>() : nullptr;
    return button && button->IsActiveAndEnabled() && button->IsInteractable();
  }
  // Waits for the button, then clicks it.
  static void Press(const std::string& path) {
    // Gives up after 600 frames and clicks anyway, so a button that does not appear cannot hang
    // the test.
    for (int frame = 0; frame < 600 && !Pressable(path); ++frame) Frames(1);
    Click(path);
    Idle();
  }

  // The best drops until the round is lost, then one revive (when `revive`) and the decline.
  static void PlayOut(bool revive) {
    // Each pass answers whatever the game is showing: the revive offer first, then a possible
    // drop, then the tip page, and otherwise it lets one frame pass. The limit of 5000 passes ends
    // a round that does not finish.
    for (int step = 0; step < 5000 && !PageShown("NewvsUIsGamesResults"); ++step) {
      if (PageShown("NewvsUIsGamesResurrections")) {
        Press(revive ? "NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes"
                     : "NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close");
        // A second offer is then closed, which ends the round.
        revive = false;
      } else if (const auto place = NewGamesAutomations::BestDrop()) {
        Drop(place->column, place->line);
        Idle();
      } else if (PageShown("NewvsUIsGamesTipss")) {
        Click("NewvsUIsGamesTipss:Static_Image");
      } else {
        Frames(1);
      }
    }
    ASSERT_TRUE(PageShown("NewvsUIsGamesResults"));
  }
  // The button arms the tool and the tap picks its cell, so the order matters. The board must be
  // at rest again before the next input.
  static void UseTool(const char* button, int column, int line) {
    Press(std::string("NewvsUIsGamesRuns:Anchors_Right/") + button);
    Tap(column, line);
    ASSERT_TRUE(Idle());
  }

  // A round with every kind of input: a drop, a fill, both tools, drops to the loss, a revive, the decline.
  RoundRecord PlayEveryInput() {
    Reboot(Player());
    Play();
    // This drop takes a card from the hand first, which leaves the fill something to top up.
    EXPECT_TRUE(Drop(0, 4));
    Idle();
    Press("NewvsUIsGamesRuns:Anchors_Right/Button_FillUp");
    UseTool("Button_Hammer", 2, 2);
    UseTool("Button_Rainbow", 1, 1);
    PlayOut(true);
    EXPECT_TRUE(Game().finishedRecord);
    // A function returning a value cannot use ASSERT, so a missing record is reported above and an
    // empty one is returned.
    return Game().finishedRecord.value_or(RoundRecord());
  }

  // Plays `record` on a fresh game: the status it ends with.
  ReplayPlayer::Status Replay(const RoundRecord& record) {
    Reboot(Json{{"FirstLogin", 0}, {"GameCourse", 1}, {"PlayerToken", 1000000}});
    ReplayPlayer::Start(record);
    for (int frame = 0; frame < 400000 && ReplayPlayer::Running(); ++frame) Frames(1);
    return ReplayPlayer::CurrentStatus();
  }
};

TEST_F(RoundReplayTest, ARoundWithEveryKindOfInputReplaysToItsOutcome) {
  const RoundRecord record = PlayEveryInput();
  ASSERT_TRUE(record.outcome);
  std::vector<Kind> kinds;
  for (const auto& input : record.inputs) kinds.push_back(input.kind);
  for (const Kind kind : {Kind::Drop, Kind::Fill, Kind::Hammer, Kind::Rainbow, Kind::Revive, Kind::Decline}) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << RoundRecord::KindName(kind);
  }
  EXPECT_EQ(record.inputs.back().kind, Kind::Decline);
  EXPECT_EQ(record.outcome->score, Game().curScore);
  // Every input counts as one move, the fill, revive and decline included.
  EXPECT_EQ(record.outcome->moves, static_cast<int>(record.inputs.size()));

  EXPECT_EQ(Replay(record), ReplayPlayer::Status::Matched) << ReplayPlayer::Difference();
  EXPECT_EQ(ReplayPlayer::Given(), record.inputs.size());
}

TEST_F(RoundReplayTest, AChangedScoreRuleFailsAtTheFirstMoveThatScores) {
  const RoundRecord record = PlayEveryInput();
  std::size_t first = 0;  // the first input whose check shows a score: the move before it scored first
  while (first < record.inputs.size() && record.inputs[first].before.score == 0) ++first;
  ASSERT_LT(first, record.inputs.size());
  // Set after recording and before replaying, so the record holds scores made with factor 10.
  NewvMergesBoardsRules::scoreFactor = 11;
  EXPECT_EQ(Replay(record), ReplayPlayer::Status::Differs);
  // A check is taken before its input, so the difference belongs to the input before it. If the
  // fourth input is the first to show a score, the message names move 3.
  EXPECT_EQ(ReplayPlayer::Difference().rfind("move " + std::to_string(record.inputs[first - 1].move) + " differs: score", 0),
            0u)
      << ReplayPlayer::Difference();
}

TEST_F(RoundReplayTest, ATamperedInputIsNamedAsTheFirstMoveThatDiffers) {
  RoundRecord record = PlayEveryInput();
  ASSERT_GT(record.inputs.size(), 6u);
  RoundRecord::Input& third = record.inputs[2];
  third.before.table ^= 1;  // the round before move 3 is not what was recorded
  EXPECT_EQ(Replay(record), ReplayPlayer::Status::Differs);
  // The altered check belongs to move 3 and describes the table that move 2 left, so move 2 is
  // named and the third input is not given.
  EXPECT_EQ(ReplayPlayer::Difference(), "move 2 differs: the board, hand or diamonds are not the recorded ones");
  EXPECT_EQ(ReplayPlayer::Given(), 2u);
}

TEST_F(RoundReplayTest, ARoundQuitMidwayAndResumedAfterARestartReplaysExactly) {
  Reboot(Player());
  Play();
  for (int i = 0; i < 6; ++i) {
    const auto place = NewGamesAutomations::BestDrop();
    ASSERT_TRUE(place);
    Drop(place->column, place->line);
    Idle();
  }
  // The count must survive the restart: the unfinished record is restored with the round and later
  // inputs are appended to it.
  const std::size_t before = Game().roundRecord->inputs.size();
  Reboot();  // quit mid-round, start again
  Play();
  ASSERT_TRUE(Game().roundRecord);
  EXPECT_EQ(Game().roundRecord->inputs.size(), before);
  PlayOut(false);
  const RoundRecord record = *Game().finishedRecord;
  EXPECT_GT(record.inputs.size(), before);
  EXPECT_EQ(Replay(record), ReplayPlayer::Status::Matched) << ReplayPlayer::Difference();
}

TEST_F(RoundReplayTest, AnInputOfAnEndedRoundLandsInNoRecordAndTheNextRoundStartsEmpty) {
  Reboot(Player());
  Play();
  PlayOut(false);
  // finishedRecord holds the ended round, while roundRecord is empty until the next one starts.
  // The late inputs below must change neither, and must not bring the save entry back.
  const std::size_t recorded = Game().finishedRecord->inputs.size();
  // The ended round's offer answered late, and a drop reported after the round ended.
  RoundRecorder::Add(Kind::Revive);
  RoundRecorder::Add(Kind::Drop, 1, 1, 1);
  EXPECT_FALSE(Game().roundRecord);
  EXPECT_FALSE(StoredDocument().contains(RoundRecorder::SaveKey));
  EXPECT_EQ(Game().finishedRecord->inputs.size(), recorded);
  Click("NewvsUIsGamesResults:Static_Image_Bg/Button_Continue");
  ASSERT_TRUE(Idle());
  ASSERT_TRUE(Game().roundRecord);
  EXPECT_TRUE(Game().roundRecord->inputs.empty());
  // The new record carries the seed of the stream the new round draws from, without which it could
  // not be replayed.
  EXPECT_EQ(Game().roundRecord->seed, Game().roundRandom.Seed());
  EXPECT_NE(Game().roundRecord->seed, Game().finishedRecord->seed);
}

TEST_F(RoundReplayTest, APausedReplayGivesNothingUntilAStepGivesOneInputAndFasterSpeedsStillMatch) {
  Reboot(Player());
  Play();
  PlayOut(false);
  // Copied before the reboot below puts a fresh game behind Game().
  const RoundRecord record = *Game().finishedRecord;
  Reboot(Json{{"FirstLogin", 0}, {"GameCourse", 1}, {"PlayerToken", 1000000}});
  ReplayPlayer::Start(record);
  EXPECT_TRUE(ReplayPlayer::SetSpeed(4));
  // An unsupported speed is refused with false.
  EXPECT_FALSE(ReplayPlayer::SetSpeed(3));
  // Lets two inputs through first, so the pause falls inside a running replay.
  for (int frame = 0; frame < 2000 && ReplayPlayer::Given() < 2; ++frame) Frames(1);
  ReplayPlayer::SetPaused(true);
  const std::size_t given = ReplayPlayer::Given();
  Frames(600);
  EXPECT_EQ(ReplayPlayer::Given(), given);
  ReplayPlayer::Step();
  // Far more frames than one input needs, so a second input slipping through would show in the
  // count.
  Frames(600);
  EXPECT_EQ(ReplayPlayer::Given(), given + 1);
  ReplayPlayer::SetPaused(false);
  for (int frame = 0; frame < 400000 && ReplayPlayer::Running(); ++frame) Frames(1);
  EXPECT_EQ(ReplayPlayer::CurrentStatus(), ReplayPlayer::Status::Matched) << ReplayPlayer::Difference();
  // Leaves the shared player at normal speed for the next test.
  ReplayPlayer::SetSpeed(1);
}

TEST_F(RoundReplayTest, SaveReplayOnTheResultsWritesTheShownRoundOnceAndSaysWhere) {
  Reboot(Player());
  Play();
  PlayOut(false);
  const RoundRecord shown = *Game().finishedRecord;
  const std::string button = "NewvsUIsGamesResults:Static_Image_Bg/Button_SaveReplay";
  Press(button);
  std::string error;
  const auto* text = engine::UiConsoleCommands::Resolve("NewvsUIsGamesResults:Static_Image_Bg/Text_ReplaySaved", error)
                         ->GetComponent<engine::Text>();
  const std::string said = text->GetText();
  const std::string prefix = "Replay saved to ";
  ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
  // The path is read from the label itself, so the test loads the very file the player is told
  // about.
  const std::filesystem::path path = said.substr(prefix.size());
  EXPECT_EQ(path.parent_path(), ReplayLibrary::Folder());
  std::string reason;
  EXPECT_EQ(ReplayLibrary::Load(path, reason), shown) << reason;
  EXPECT_FALSE(Pressable(button));  // once a showing
  // The round is also among the kept ones, and the best.
  EXPECT_TRUE(std::filesystem::exists(ReplayLibrary::Folder() / "best.json"));
}

}  // namespace
