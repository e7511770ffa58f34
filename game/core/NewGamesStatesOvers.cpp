#include "game/core/NewGamesStatesOvers.h"

#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/RoundRecorder.h"
#include "game/screens/NewvUIsGamesNewsRecords.h"
#include "game/screens/NewvsUIsGamesResults.h"
#include "game/ui/NewvPlatsformUtils.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkCloud.h"

namespace {
using Prefs = NewGamesPlayersPrefsManagers;
}

void NewGamesStatesOvers::EnterState() {
  RoundRecorder::Finish();
  NewGamesManagers& game = NewGamesManagers::Instance();
  game.isFinish = true;
  game.isRun = false;
  const bool newRecord = game.curScore > NewGamesDatas::MaxGameScore ||
                         (game.isRecordStored && game.curScore >= NewGamesDatas::MaxGameScore);
  game.isRecordStored = false;
  if (newRecord) {
    NewGamesDatas::MaxGameScore = game.curScore;
    Prefs::Instance().SaveData(Prefs::PlayerScore, NewGamesDatas::MaxGameScore);
    NewvPlatsformUtils::Instance().OnUploadGameCenter(NewGamesStaticsDatas::ScoreGameCenter,
                                                      NewGamesDatas::MaxGameScore);
    NewvsUIsManagers::Instance().ShowPage<NewvUIsGamesNewsRecords>();
  }
  if (game.curMaxNumber > NewGamesDatas::MaxNumber) {
    NewGamesDatas::MaxNumber = game.curMaxNumber;
    Prefs::Instance().SaveData(Prefs::PlayerMaxNumber, NewGamesDatas::MaxNumber);
    NewvPlatsformUtils::Instance().OnUploadGameCenter(NewGamesStaticsDatas::NumberGameCenter,
                                                      NewGamesDatas::MaxNumber);
  }
  Brambly::Sdk::VeltoSdkCloud::SaveNow("level_complete");
  if (!newRecord) NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesResults>();
}
