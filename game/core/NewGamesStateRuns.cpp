/*
 * Entering this state suspends the page's previous round, resets the run flags, resumes the stored
 * round or starts a new one, and then shows the page. The round's values live in NewGamesManagers:
 * a new game writes its starting values to the preferences, while a resume reads the same keys
 * back.
 */
#include "game/core/NewGamesStateRuns.h"

#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewvsUIsGamesRuns.h"
#include "game/ui/NewvPlatsformUtils.h"
#include "game/ui/NewvsUIsManagers.h"

namespace {
using Prefs = NewGamesPlayersPrefsManagers;
}

void NewGamesStateRuns::EnterState() {
  // A restart from the pause card leaves a move that may still be resolving: it ends on the old round's
  // data, before this entry resets them.
  if (NewvsUIsGamesRuns* run = NewvsUIsManagers::Instance().GetPage<NewvsUIsGamesRuns>()) run->Suspend();
  NewvPlatsformUtils::Instance().OnTDEvent("开始游戏");
  NewGamesManagers& game = NewGamesManagers::Instance();
  game.isFinish = false;
  game.isRecordStored = false;
  game.isRun = true;
  game.isDrag = false;
  game.isCourse = false;
  // An absent key reads as 0 too, and starts the tutorial at step 1. The same 0 makes
  // ResumesSavedGame false, so the tutorial gets a new game even when a round is stored.
  if (Prefs::Instance().GetIntData(Prefs::GameCourse) == 0) {
    game.isCourse = true;
    game.CourseStep = 1;
  }
  if (ResumesSavedGame()) {
    ResumeSavedGame();
  } else {
    StartNewGame();
  }
  game.isHammer = false;
  game.isRainbow = false;
  // Shown last, when the round's data and flags are already set for the page to read.
  NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesRuns>();
}

bool NewGamesStateRuns::ResumesSavedGame() {
  const Prefs& prefs = Prefs::Instance();
  return prefs.GetIntData(Prefs::HaveGame) != 0 && prefs.GetIntData(Prefs::GameCourse) != 0;
}

void NewGamesStateRuns::StartNewGame() {
  NewGamesManagers& game = NewGamesManagers::Instance();
  Prefs& prefs = Prefs::Instance();
  // Cleared before the other writes, since each SaveData stores the document: an interruption
  // between them leaves no half-reset round to resume.
  prefs.SaveData(Prefs::HaveGame, 0);
  game.ReviveCount = NewGamesStaticsDatas::ReviveCount;
  game.FillCount = NewGamesStaticsDatas::FillCount;
  game.curScore = 0;
  game.curMaxNumber = NewGamesStaticsDatas::InitNumberMax;
  game.rewardDiamond = 0;
  prefs.SaveData(Prefs::PlayerRevive, game.ReviveCount);
  prefs.SaveData(Prefs::PlayerFill, game.FillCount);
  prefs.SaveData(Prefs::GameScore, game.curScore);
  prefs.SaveData(Prefs::GameMaxNumber, game.curMaxNumber);
  prefs.SaveData(Prefs::RewardDiamond, game.rewardDiamond);
  game.isHaveDiamond = false;
}

void NewGamesStateRuns::ResumeSavedGame() {
  NewGamesManagers& game = NewGamesManagers::Instance();
  const Prefs& prefs = Prefs::Instance();
  game.ReviveCount = prefs.GetIntData(Prefs::PlayerRevive);
  game.FillCount = prefs.GetIntData(Prefs::PlayerFill);
  game.curScore = prefs.GetIntData(Prefs::GameScore);
  game.curMaxNumber = prefs.GetIntData(Prefs::GameMaxNumber);
  game.rewardDiamond = prefs.GetIntData(Prefs::RewardDiamond);
  // Derived from the stored diamond list, not from a flag of its own: an empty list means no
  // diamond.
  game.isHaveDiamond = !prefs.GetNewDiamondsMergeDatas().empty();
  game.ResumeRoundStream();
}
