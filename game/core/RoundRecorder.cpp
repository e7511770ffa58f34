/*
 * Holds the round's record in an optional on the game manager and carries it from deal to end.
 * Begin or Resume fills or empties that optional, Add appends inputs to it, Store mirrors it into
 * the save document and Finish moves it out. An empty optional is a normal state meaning the round
 * is not recorded. The seed of the round's random stream ties a record to its round, so the stream
 * must be seeded before Begin or Resume runs.
 */
#include "game/core/RoundRecorder.h"

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/ReplayLibrary.h"

namespace {

using Prefs = NewGamesPlayersPrefsManagers;

NewGamesManagers& Game() { return NewGamesManagers::Instance(); }

RoundRecord::Columns BoardNumbers() {
  RoundRecord::Columns numbers;
  for (const auto& column : Game().NewvMergesItemControllerss) {
    auto& values = numbers.emplace_back();
    for (const auto& cell : column) values.push_back(cell->Number);
  }
  return numbers;
}

// The text is 20 characters plus the terminator, so it fits the 32-byte buffer.
std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

void RoundRecorder::Begin() {
  NewGamesManagers& game = Game();
  // Cleared before the tutorial test, so a tutorial round cannot inherit the previous round's
  // record.
  game.roundRecord.reset();
  if (game.isCourse) return;
  game.roundRecord.emplace();
  game.roundRecord->seed = game.roundRandom.Seed();
}

void RoundRecorder::Resume() {
  NewGamesManagers& game = Game();
  game.roundRecord.reset();
  const Prefs::Json stored = Prefs::Instance().GetData(SaveKey);
  if (stored.is_null()) {
    engine::Log::Info("The resumed round has no replay record; it is not recorded");
    return;
  }
  // Stored as its JSON text, so the document's readers see one plain value.
  const Prefs::Json json = stored.is_string() ? Prefs::Json::parse(stored.get<std::string>(), nullptr, false) : stored;
  // Text that does not parse arrives here as a discarded JSON value, because parsing runs with
  // exceptions off.
  std::string reason;
  std::optional<RoundRecord> record = RoundRecord::FromJson(json, reason, true);
  // A record that already has an outcome belongs to a finished round, so it is refused even when
  // the seed matches.
  if (record && (record->seed != game.roundRandom.Seed() || record->outcome)) {
    reason = "it belongs to another round";
    record.reset();
  }
  if (!record) {
    engine::Log::Warning("The resumed round's replay record is refused (" + reason + "); it is not recorded");
    return;
  }
  game.roundRecord = std::move(record);
}

void RoundRecorder::Add(RoundRecord::Kind kind, int column, int line, std::optional<int> droppedCard) {
  NewGamesManagers& game = Game();
  std::optional<RoundRecord>& record = game.roundRecord;
  if (!record || record->seed != game.roundRandom.Seed()) return;
  RoundRecord::Input input;
  // With Moves() at 7 the new input is stamped 8.
  input.move = record->Moves() + 1;
  input.kind = kind;
  // Other kinds keep the defaults of Input, whatever column and line the caller passed.
  if (RoundRecord::OnCell(kind)) {
    input.column = column;
    input.line = line;
  }
  // Reads the live board and score, so callers must add the input before they apply it.
  input.before = CurrentCheck(droppedCard);
  record->inputs.push_back(input);
}

void RoundRecorder::Store() {
  const std::optional<RoundRecord>& record = Game().roundRecord;
  Prefs& prefs = Prefs::Instance();
  if (record) {
    prefs.SaveData(SaveKey, record->ToJson().dump());
  } else if (!prefs.GetData(SaveKey).is_null()) {
    prefs.DelectData(SaveKey);  // a round without a record leaves no other round's behind
  }
}

void RoundRecorder::Finish() {
  NewGamesManagers& game = Game();
  if (!game.roundRecord) return;
  RoundRecord record = std::move(*game.roundRecord);
  game.roundRecord.reset();
  // Removed here as well, so a finished round cannot be resumed into its old record.
  if (!Prefs::Instance().GetData(SaveKey).is_null()) Prefs::Instance().DelectData(SaveKey);
  // Taken from the live board and score, so Finish has to run before these are cleared for another
  // round.
  record.outcome = CurrentOutcome(record.Moves());
  record.ended = UtcNow();
  ReplayLibrary::Keep(record);
  game.finishedRecord = std::move(record);
}

RoundRecord::Check RoundRecorder::CurrentCheck(std::optional<int> droppedCard) {
  const NewGamesManagers& game = Game();
  std::vector<int> hand;
  // A dropped 4 with 8 and 2 left in the hand gives 4, 8, 2, the order before the drop.
  if (droppedCard) hand.push_back(*droppedCard);
  for (const auto& card : game.NewCardControllers) hand.push_back(card->Number);
  std::vector<std::pair<int, int>> diamonds;
  for (const auto& column : game.NewvMergesItemControllerss) {
    for (const auto& cell : column) {
      if (cell->isDiamond) diamonds.emplace_back(cell->ColumnIndex, cell->LineIndex);
    }
  }
  return {game.curScore, RoundRecord::Checksum(BoardNumbers(), hand, diamonds)};
}

RoundRecord::Outcome RoundRecorder::CurrentOutcome(int moves) {
  const NewGamesManagers& game = Game();
  return {moves, BoardNumbers(), game.curScore, game.curMaxNumber, game.rewardDiamond};
}
