/*
 * Drives a recorded round through the game, at most one decision a frame. Start registers Tick as
 * a frame system; Tick sits out the cooldown and calls Act, which lets ActOnPages answer the page
 * on screen and otherwise has GiveInput compare the round with the record and give the input at
 * next. A step that has to wait just returns, and the next frame decides afresh from what the game
 * then shows. Finish and Differ settle status and call Stop, which leaves status, difference and
 * next readable until another Start.
 */
#include "game/core/ReplayPlayer.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/RoundRandom.h"
#include "game/core/RoundRecorder.h"
#include "online/host/VeltoSdkHostErrorPanel.h"

namespace {

using Json = NewGamesAutomations::Json;
using Kind = RoundRecord::Kind;

// While one of these is shown the replay presses nothing and waits for it to go.
constexpr std::string_view SelfRunningPages[] = {"NewvUIsGamesLeveslUps", "NewvUIsGamesMaxsBoxs",
                                                 "NewvUIsGamesNewsRecords"};
constexpr const char* PlayButton = "NewvsUIsGamesStarts:Anchors_Down/Button_Start";
constexpr const char* TipsButton = "NewvsUIsGamesTipss:Static_Image";
constexpr const char* DeclineButton = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close";
constexpr const char* ReviveButtons[] = {"NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes",
                                         "NewvsUIsGamesResurrections:Static_Image_Bg/Button_SecondBuyRes"};
constexpr const char* HammerButton = "NewvsUIsGamesRuns:Anchors_Right/Button_Hammer";
constexpr const char* RainbowButton = "NewvsUIsGamesRuns:Anchors_Right/Button_Rainbow";
constexpr const char* FillButton = "NewvsUIsGamesRuns:Anchors_Right/Button_FillUp";
constexpr int ThinkFrames = 12;  // frames between two inputs in the window, so a watcher can follow

bool Press(const char* path) {
  return NewGamesAutomations::Pressable(path) && engine::UiConsoleCommands::Click(path).value("ok", false);
}

// A page that is active but not yet opened counts as moving, and Act holds back until there is
// none.
bool PagesMoving() {
  const Json pages = NewGamesAutomations::ActivePages();
  return std::any_of(pages.begin(), pages.end(),
                     [](const Json& page) { return !NewGamesAutomations::PageOpened(page.get<std::string>()); });
}

std::string Cell(const RoundRecord::Input& input) {
  return "(" + std::to_string(input.column) + ", " + std::to_string(input.line) + ")";
}

}  // namespace

// Stopping first removes the system of a replay still running, so two never tick at once. Pause
// and speed go back to their defaults, and a window that wants another speed sets it after Start.
void ReplayPlayer::Start(RoundRecord played) {
  Stop();
  record = std::move(played);
  next = 0;
  started = false;
  toolArmed = false;
  status = Status::Playing;
  difference.clear();
  cooldown = 0;
  paused = false;
  stepping = false;
  playSpeed = 1;
  engine::Time::SetTimeScale(1);
  systemId = engine::Engine::AddSystem(engine::FramePhase::PointerEvents, &ReplayPlayer::Tick).id;
}

// Status is left alone: a replay stopped midway still reads Playing, and only Running() tells that
// it is over.
void ReplayPlayer::Stop() {
  RoundRandom::PinNextSeed(std::nullopt);  // a replay stopped before its deal leaves no seed for the next round
  if (systemId) engine::Engine::RemoveSystem({engine::FramePhase::PointerEvents, systemId});
  systemId = 0;
}

// A speed chosen during a pause is only remembered; the time scale stays 0 until a step or the end
// of the pause applies it.
bool ReplayPlayer::SetSpeed(float speed) {
  if (speed != 1 && speed != 2 && speed != 4) return false;
  engine::Time::SetTimeScale(paused && !stepping ? 0 : speed);
  playSpeed = speed;
  return true;
}

void ReplayPlayer::SetPaused(bool pause) {
  paused = pause;
  stepping = false;
  engine::Time::SetTimeScale(paused ? 0 : playSpeed);
}

// Time has to run again here, since the round may still need to come to rest before GiveInput can
// use the step.
void ReplayPlayer::Step() {
  if (!paused) return;
  stepping = true;
  engine::Time::SetTimeScale(playSpeed);
}

void ReplayPlayer::Tick() {
  if (status != Status::Playing) return;
  // Counted in frames, not in game time: after an input with a cooldown of 12, twelve ticks only
  // count down and the thirteenth acts.
  if (cooldown > 0) {
    --cooldown;
    return;
  }
  Act();
}

void ReplayPlayer::Act() {
  if (!record || status != Status::Playing) return;
  if (Brambly::Sdk::VeltoSdkHostErrorPanel::IsVisible() || PagesMoving()) return;
  if (ActOnPages()) return;
  GiveInput(false);
}

// True means a page took this frame, even when its button could not be pressed yet; the press is
// then tried again on the next one.
bool ReplayPlayer::ActOnPages() {
  const Json pages = NewGamesAutomations::ActivePages();
  for (std::string_view name : SelfRunningPages) {
    if (NewGamesAutomations::PageShown(pages, name)) return true;
  }
  if (NewGamesAutomations::PageShown(pages, "NewvsUIsGamesTipss")) return Press(TipsButton), true;
  if (NewGamesAutomations::PageShown(pages, "NewvsUIsGamesResults")) return Finish(), true;
  if (NewGamesAutomations::PageShown(pages, "NewvsUIsGamesStarts")) {
    if (started) return Differ("the round left for the start page after " + MoveName(next)), true;
    // The seed must be pinned before Play is pressed, because the press leads to the deal. When
    // the press fails, started stays false and the next frame pins the same seed again.
    RoundRandom::PinNextSeed(record->seed);
    started = Press(PlayButton);
    return true;
  }
  if (!NewGamesAutomations::PageShown(pages, "NewvsUIsGamesResurrections")) return false;
  // With the revive offer up, only a recorded revive or decline fits; any other next input means
  // that the recorded round was not lost here.
  const bool answer = next < record->inputs.size() &&
                      (record->inputs[next].kind == Kind::Revive || record->inputs[next].kind == Kind::Decline);
  if (!answer) return Differ("the round was lost after " + MoveName(next) + ", the record goes on"), true;
  GiveInput(true);
  return true;
}

void ReplayPlayer::GiveInput(bool offer) {
  const NewGamesManagers& game = NewGamesManagers::Instance();
  // The offer comes up when the round is lost, so it does not wait for the board to rest. An armed
  // tool skips the wait too, as its tap is the second half of an input already begun.
  if (!offer && (!game.isDrag || !NewGamesAutomations::IsIdle()) && !toolArmed) return;
  if (paused && !stepping) return;
  if (next >= record->inputs.size()) {
    Differ("the record ends after " + MoveName(next) + " while the round goes on");
    return;
  }
  const RoundRecord::Input& input = record->inputs[next];
  if (!toolArmed) {
    const RoundRecord::Check now = RoundRecorder::CurrentCheck();
    // The score is compared apart from the table so that the message can give both numbers; a
    // checksum can only tell that something differs.
    if (now.score != input.before.score) {
      Differ(MoveName(next) + " differs: score " + std::to_string(input.before.score) + " recorded, " +
             std::to_string(now.score) + " replayed");
      return;
    }
    if (now.table != input.before.table) {
      Differ(MoveName(next) + " differs: the board, hand or diamonds are not the recorded ones");
      return;
    }
  }
  bool given = false;
  switch (input.kind) {
    case Kind::Drop:
      given = NewGamesAutomations::Drop(input.column, input.line).value("dropped", false);
      if (!given) return Differ("move " + std::to_string(input.move) + ": the drop on " + Cell(input) + " was refused");
      break;
    case Kind::Hammer:
    case Kind::Rainbow:
      if (!toolArmed) {
        // A tool takes two passes: this one presses the button and returns without advancing next,
        // the following one skips the check and taps the cell.
        toolArmed = Press(input.kind == Kind::Hammer ? HammerButton : RainbowButton);
        if (!toolArmed) return Differ("move " + std::to_string(input.move) + ": its tool could not be taken");
        return;
      }
      given = NewGamesAutomations::Tap(input.column, input.line).value("ok", false);
      toolArmed = false;
      break;
    case Kind::Fill:
      given = Press(FillButton);
      break;
    case Kind::Revive:
      // any_of stops at the first button that takes the press, so one revive is never paid for
      // twice.
      given = std::any_of(std::begin(ReviveButtons), std::end(ReviveButtons), [](const char* b) { return Press(b); });
      break;
    case Kind::Decline:
      given = Press(DeclineButton);
      if (!given) return;  // the decline shows a moment after the offer opens
      break;
  }
  if (!given) return Differ("move " + std::to_string(input.move) + ": its " +
                            std::string(RoundRecord::KindName(input.kind)) + " could not be given");
  // Reached only when the input was taken, so every wait above leaves the same input to be given.
  ++next;
  stepping = false;
  if (paused) engine::Time::SetTimeScale(playSpeed);  // the step plays out; the next input waits
  cooldown = engine::Engine::Options().headless ? 0 : ThinkFrames;
}

void ReplayPlayer::Finish() {
  if (next < record->inputs.size()) {
    return Differ("the round ended after " + MoveName(next) + ", the record goes on");
  }
  // The move count is handed over from the record, so it is not among the values compared below.
  const RoundRecord::Outcome replayed = RoundRecorder::CurrentOutcome(record->Moves());
  // The outcome must be there: RoundRecord::Parse refuses a record without one, but FromJson with
  // inProgress lets it through.
  const RoundRecord::Outcome& recorded = *record->outcome;
  std::string what;
  if (replayed.board != recorded.board) what = "the final board";
  else if (replayed.score != recorded.score)
    what = "the final score (" + std::to_string(recorded.score) + " recorded, " + std::to_string(replayed.score) + " replayed)";
  else if (replayed.highest != recorded.highest) what = "the highest number";
  else if (replayed.diamonds != recorded.diamonds) what = "the diamonds collected";
  if (!what.empty()) return Differ(MoveName(next) + " differs: " + what);
  status = Status::Matched;
  Stop();
}

void ReplayPlayer::Differ(std::string what) {
  difference = std::move(what);
  status = Status::Differs;
  Stop();
}

// With next at 3, the check shows what inputs[2] left, so "move 3" is named; at 0 no move was made
// yet and the deal itself is to blame. An index past the end is held to the last input.
std::string ReplayPlayer::MoveName(std::size_t index) {
  // The check before input `index` shows what the move before it left.
  const int move = index == 0 ? 0 : record->inputs[std::min(index, record->inputs.size()) - 1].move;
  return move == 0 ? std::string("the deal") : "move " + std::to_string(move);
}
