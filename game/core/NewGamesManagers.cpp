/*
 * Keeps a round going and carries it into and out of the save document. A round gets its random
 * stream from StartRoundStream or ResumeRoundStream before anything is drawn, and the draw methods
 * here share that stream, so the order of draws decides their results. SetCurScore and SetCurToken
 * aim a counter, which the matching update method then advances once per frame. SaveRound groups
 * the separate save methods so that numbers, diamonds, score and stream reach the store together.
 */
#include "game/core/NewGamesManagers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "game/core/NewvMergesBoardsRules.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/NewvMergesRaycasts.h"
#include "game/core/RoundRecorder.h"
#include "game/core/NewvPlatsformUtils.h"

namespace {

using Statics = NewGamesStaticsDatas;
using Prefs = NewGamesPlayersPrefsManagers;
using Rules = NewvMergesBoardsRules;

// A counter's step per frame: the whole distance spread over one second of frames, never below one unit.
float CounterStep(float distance) {
  // At 1/60 s per frame, a distance of 600 gives steps of 10, while a distance of 30 gives 0.5 and
  // is raised to 1.
  const float step = engine::Time::DeltaTime() * distance;
  if (std::fabs(step) >= 1) return step;
  return distance < 0 ? -1.0f : 1.0f;
}

// Moves `shown` one step towards `goal`; false once it has arrived.
bool StepCounter(float& shown, float& step, float goal) {
  // Tested before adding, so the last partial step lands on the goal instead of passing it: shown
  // 95, step 10, goal 100 goes straight to 100. The step must carry the sign of the remaining
  // distance.
  if (std::fabs(goal - shown) <= std::fabs(step)) {
    shown = goal;
    return false;
  }
  shown += step;
  return true;
}

}  // namespace

int NewGamesManagers::GetCardNumber() { return Rules::DrawCardNumber(roundRandom); }

// The result depends on curMaxNumber as well as on the stream, so both have to be restored for a
// resumed round to draw the same numbers.
int NewGamesManagers::GetMergeNumber() { return Rules::DrawCellNumber(roundRandom, curMaxNumber); }

int NewGamesManagers::DrawDiamondNeedStep() { return Rules::DrawDiamondNeedStep(roundRandom); }

int NewGamesManagers::DrawDiamondCell(int count) { return Rules::DrawDiamondCell(roundRandom, count); }

void NewGamesManagers::StartRoundStream(std::uint64_t seed) {
  // The stream is replaced first because the countdown below is itself drawn from it; drawing
  // earlier would use up a number of the old stream.
  roundRandom = RoundRandom(seed);
  mergeStep = 0;
  diamondNeedStep = DrawDiamondNeedStep();
}

void NewGamesManagers::ResumeRoundStream() {
  const Prefs& prefs = Prefs::Instance();
  const Prefs::Json stored = prefs.GetData(Prefs::RoundStream);
  const std::optional<RoundRandom> parsed =
      stored.is_string() ? RoundRandom::Parse(stored.get<std::string>()) : std::nullopt;
  const Prefs::Json step = prefs.GetData(Prefs::MergeStep);
  const Prefs::Json need = prefs.GetData(Prefs::DiamondNeedStep);
  // The range is checked on the 64-bit values, before they are narrowed to int below, so an
  // oversized number cannot wrap into a plausible countdown.
  const bool countdown = step.is_number_integer() && need.is_number_integer() && step.get<std::int64_t>() >= 0 &&
                         step.get<std::int64_t>() <= Statics::DiamondMaxStep && need.get<std::int64_t>() >= 0 &&
                         need.get<std::int64_t>() <= Statics::DiamondMaxStep;
  // Stream and countdown are taken over together or not at all; a stored stream with a fresh
  // countdown would place diamonds differently from the round that was left.
  if (parsed && countdown) {
    roundRandom = *parsed;
    mergeStep = step.get<int>();
    diamondNeedStep = need.get<int>();
    RoundRecorder::Resume();
    return;
  }
  // Only when all three keys are absent is this a save without a stream; one or two missing, or a
  // wrong type, counts as unreadable.
  if (stored.is_null() && step.is_null() && need.is_null()) {
    engine::Log::Info("The saved round has no random stream of its own; it goes on with a fresh seed");
  } else {
    engine::Log::Warning("The saved round's random stream or diamond countdown is unreadable; it goes on with a "
                         "fresh seed");
  }
  StartRoundStream(RoundRandom::NewSeed());
  roundRecord.reset();  // a round from before its stream was stored cannot be replayed
}

void NewGamesManagers::SetCurScore(int inputScore) {
  // A counter at 0 picks up from the current score. With curScore 100 and an input of 160 it runs
  // from 100 over a distance of 60, not from 0.
  if (updateScore == 0) updateScore = static_cast<float>(curScore);
  if (curScore == 0) updateScore = 0;
  isUpdateScore = false;
  if (static_cast<float>(inputScore) == updateScore) return;
  updateScoreInterval = CounterStep(static_cast<float>(inputScore) - updateScore);
  curScore = inputScore;
  isUpdateScore = true;
}

void NewGamesManagers::SetCurToken(int oldToken) {
  curToken = static_cast<float>(oldToken);
  isUpdateToken = false;
  if (oldToken == NewGamesDatas::GameToken) return;
  // The step is fixed here, while UpdateTokenCounter reads the goal from GameToken on each frame.
  interval = CounterStep(static_cast<float>(NewGamesDatas::GameToken) - curToken);
  isUpdateToken = true;
}

int NewGamesManagers::UpdateScoreCounter() {
  if (isUpdateScore) isUpdateScore = StepCounter(updateScore, updateScoreInterval, static_cast<float>(curScore));
  return static_cast<int>(std::floor(updateScore));
}

int NewGamesManagers::UpdateTokenCounter() {
  if (isUpdateToken) isUpdateToken = StepCounter(curToken, interval, static_cast<float>(NewGamesDatas::GameToken));
  return static_cast<int>(std::floor(curToken));
}

float NewGamesManagers::LevelProgress() {
  const NewLevelsDatas* level = NewGamesStaticsDatasManagers::GetNewLevelsDatasByIndex(NewGamesDatas::Level);
  // A missing level or a requirement of 0 returns full here, which also keeps the division below
  // from dividing by zero.
  if (!level || level->Exp <= 0) return 1;
  return std::min(1.0f, static_cast<float>(NewGamesDatas::Exp) / static_cast<float>(level->Exp));
}

NewGamesManagers::ExpGain NewGamesManagers::AddExp(int score) {
  ExpGain gain;
  NewGamesDatas::Exp += score;
  // Read before LevelUp, so the caller can still show how full the old level was.
  gain.progress = LevelProgress();
  Prefs& prefs = Prefs::Instance();
  prefs.SaveData(Prefs::PlayerExp, NewGamesDatas::Exp);
  const auto& table = NewGamesStaticsDatasManagers::NewLevelsDatasDic;
  if (!table || !table->LevelUp(NewGamesDatas::Level, NewGamesDatas::Exp)) return gain;
  gain.levelUp = true;
  NewvPlatsformUtils::Instance().OnTDLevel(NewGamesDatas::Level);
  prefs.SaveData(Prefs::PlayerLevel, NewGamesDatas::Level);
  // Overwrites the total stored a few lines above: reaching 130 where 120 is required stores 0,
  // not the 10 left over.
  prefs.SaveData(Prefs::PlayerExp, 0);
  return gain;
}

void NewGamesManagers::GetNewGamesDatas() {
  Prefs& prefs = Prefs::Instance();
  NewGamesDatas::MaxGameScore = prefs.GetIntData(Prefs::PlayerScore);
  NewGamesDatas::MaxNumber = prefs.GetIntData(Prefs::PlayerMaxNumber);
  NewGamesDatas::GameToken = prefs.GetBalance();
  // Turned on after the balance has been copied; from here on, a write that raises the stored
  // balance shows a toast.
  prefs.SetTokenNotificationsReady(true);
  NewGamesDatas::Level = prefs.GetIntData(Prefs::PlayerLevel);
  NewGamesDatas::Exp = prefs.GetIntData(Prefs::PlayerExp);
}

bool NewGamesManagers::DetectionCourse(const NewvMergesRaycasts* mergeObj) const {
  if (!mergeObj || !isCourse) return true;
  const auto cell = mergeObj->Cell();
  if (!cell) return false;
  // Past step 2 the column is -1, and board columns count from 0, so no cell is accepted.
  const int guidedColumn = CourseStep == 1 ? 1 : CourseStep == 2 ? 2 : -1;
  return cell->ColumnIndex == guidedColumn && cell->LineIndex == 2;
}

void NewGamesManagers::ClearMergeItems() {
  // The board is moved out before recycling starts, so the member is already empty while
  // RecoveryEntity runs, and the local copy keeps the cells alive until the loop ends.
  const Board board = std::move(NewvMergesItemControllerss);
  NewvMergesItemControllerss.clear();
  for (const auto& column : board) {
    for (const auto& cell : column) NewGamesEntitysManagers::Instance().RecoveryEntity(cell);
  }
}

void NewGamesManagers::ClearCards() {
  const Hand hand = std::move(NewCardControllers);
  NewCardControllers.clear();
  for (const auto& card : hand) NewGamesEntitysManagers::Instance().RecoveryEntity(card);
}

void NewGamesManagers::SaveMergeNumber() const {
  std::vector<std::vector<int>> columns;
  for (const auto& column : NewvMergesItemControllerss) {
    std::vector<int> numbers;
    for (const auto& cell : column) numbers.push_back(cell->Number);
    columns.push_back(std::move(numbers));
  }
  Prefs::Instance().SaveMergeNumberInfo(columns);
}

void NewGamesManagers::SaveCardNumber() const {
  std::vector<int> values;
  for (const auto& card : NewCardControllers) values.push_back(card->Number);
  Prefs::Instance().SaveCardNumberInfo(values);
}

void NewGamesManagers::SaveRound() const {
  Prefs& prefs = Prefs::Instance();
  // The lambda may capture by reference because SaveTogether runs it before returning.
  prefs.SaveTogether([this, &prefs] {
    SaveCardNumber();
    SaveMergeNumber();
    SaveDiamondMerge();
    prefs.SaveData(Prefs::GameScore, curScore);
    prefs.SaveData(Prefs::GameMaxNumber, curMaxNumber);
    prefs.SaveData(Prefs::RoundStream, roundRandom.State());
    prefs.SaveData(Prefs::MergeStep, mergeStep);
    prefs.SaveData(Prefs::DiamondNeedStep, diamondNeedStep);
    RoundRecorder::Store();
  });
}

void NewGamesManagers::SaveDiamondMerge() const {
  std::vector<NewDiamondsMergeDatas> diamonds;
  for (const auto& column : NewvMergesItemControllerss) {
    for (const auto& cell : column) {
      // The position comes from the cell's own indexes, not from the loop, so these must be
      // current when the round is saved.
      if (cell->isDiamond) diamonds.push_back({cell->ColumnIndex, cell->LineIndex});
    }
  }
  Prefs::Instance().SaveDiamondInfo(diamonds);
}
