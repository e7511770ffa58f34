/*
 * Closes a finished game. The recorder and the run page are told first, then the score and the
 * largest number are compared with the stored bests, and each one that is beaten is saved and
 * uploaded. The cloud save follows both writes, and exactly one page is requested: the record page
 * or the results.
 */
#include "game/core/NewGamesStatesOvers.h"

#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPageKeys.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewGamesRoundPage.h"
#include "game/core/NewvPlatsformUtils.h"
#include "game/core/RoundRecorder.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkCloud.h"

namespace {
using Prefs = NewGamesPlayersPrefsManagers;
}

void NewGamesStatesOvers::EnterState() {
  RoundRecorder::Finish();
  NewGamesManagers& game = NewGamesManagers::Instance();
  if (NewGamesRoundPage* run = NewGamesRoundPage::Find()) run->CountRoundOver(game.curScore, game.curMaxNumber);
  game.isFinish = true;
  game.isRun = false;
  // With isRecordStored set, a score equal to the stored best still counts as a record: best 120
  // and score 120 give true with the flag and false without it.
  const bool newRecord = game.curScore > NewGamesDatas::MaxGameScore ||
                         (game.isRecordStored && game.curScore >= NewGamesDatas::MaxGameScore);
  game.isRecordStored = false;
  if (newRecord) {
    NewGamesDatas::MaxGameScore = game.curScore;
    Prefs::Instance().SaveData(Prefs::PlayerScore, NewGamesDatas::MaxGameScore);
    NewvPlatsformUtils::Instance().OnUploadGameCenter(NewGamesStaticsDatas::ScoreGameCenter,
                                                      NewGamesDatas::MaxGameScore);
    NewvsUIsManagers::Instance().ShowPageByKey(NewGamesPageKeys::NewRecord);
  }
  if (game.curMaxNumber > NewGamesDatas::MaxNumber) {
    NewGamesDatas::MaxNumber = game.curMaxNumber;
    Prefs::Instance().SaveData(Prefs::PlayerMaxNumber, NewGamesDatas::MaxNumber);
    NewvPlatsformUtils::Instance().OnUploadGameCenter(NewGamesStaticsDatas::NumberGameCenter,
                                                      NewGamesDatas::MaxNumber);
  }
  // Comes after both bests are written, so that a save made here can include them.
  Brambly::Sdk::VeltoSdkCloud::SaveNow("level_complete");
  if (!newRecord) NewvsUIsManagers::Instance().ShowPageByKey(NewGamesPageKeys::Results);
}
