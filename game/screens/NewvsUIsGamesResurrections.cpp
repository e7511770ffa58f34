/*
 * Runs the offer to continue a lost game for diamonds. OnEnter resets the timers, picks the button
 * to show and remembers the game page's round; OnTick then unlocks the decline button. A paid
 * revive charges the balance and ends in ReviveCallback, while a refusal ends in the Over state.
 * Both paths first ask ForCurrentLoss, so an offer left over from another round changes nothing in
 * the game.
 */
#include "game/screens/NewvsUIsGamesResurrections.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/RoundRecorder.h"
#include "game/screens/NewGamesStatisticsRecorder.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/core/NewvPlatsformUtils.h"
#include "game/ui/NewvsUIsManagers.h"

using W = NewvUIsPagesWidgets;
using Prefs = NewGamesPlayersPrefsManagers;

NewvsUIsGamesResurrections::NewvsUIsGamesResurrections()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

void NewvsUIsGamesResurrections::OnCreate() {
  engine::Transform* root = PageTransform();
  revive2Btn = W::FindOptional<engine::Button>(root, "Static_Image_Bg/Button_FirstBuyRes");
  revive3Btn = W::FindOptional<engine::Button>(root, "Static_Image_Bg/Button_SecondBuyRes");
  refuseBtn = W::FindOptional<engine::Button>(root, "Static_Image_Bg/Button_Close");
  // Fills the label inside a button; for "Button_FirstBuyRes" the path is
  // "Static_Image_Bg/Button_FirstBuyRes/Button_Image/Text_Money". The labels and the handlers
  // below use the same constants, so the price shown is the price charged.
  const auto price = [root](const char* button, int value) {
    W::SetNumber(W::FindOptional<engine::Text>(root, std::string("Static_Image_Bg/") + button + "/Button_Image/Text_Money"),
                 value);
  };
  price("Button_FirstBuyRes", FirstPrice);
  price("Button_SecondBuyRes", SecondPrice);
  W::Bind(revive2Btn.Get(), *this, [](NewvsUIsGamesResurrections& page) { page.OnRevive(FirstPrice); });
  W::Bind(revive3Btn.Get(), *this, [](NewvsUIsGamesResurrections& page) { page.OnRevive(SecondPrice); });
  W::Bind(refuseBtn.Get(), *this, &NewvsUIsGamesResurrections::OnRefuse);
}

void NewvsUIsGamesResurrections::OnEnter() {
  W::SetShown(refuseBtn.Get(), true);
  W::SetInteractable(refuseBtn.Get(), false);
  curTime = 0;
  reviceCountdown = CountdownTime;
  curCountdown = 1;
  NewGamesManagers& game = NewGamesManagers::Instance();
  W::SetShown(revive2Btn.Get(), false);
  W::SetShown(revive3Btn.Get(), false);
  // A ReviveCount of 2 shows the 150 button and any other count the 250 one. ReviveCallback lowers
  // the count, so after a first revive it is 1 and the next loss offers 250.
  W::SetShown(game.ReviveCount == 2 ? revive2Btn.Get() : revive3Btn.Get(), true);
  game.isRevice = true;
  const NewvsUIsGamesRuns* run = NewvsUIsManagers::Instance().GetPage<NewvsUIsGamesRuns>();
  // Without a game page the round is -1, which matches no board, as the generations start at 0 and
  // go up.
  round = run ? run->Round() : -1;
}

bool NewvsUIsGamesResurrections::ForCurrentLoss() const {
  const NewvsUIsGamesRuns* run = NewvsUIsManagers::Instance().GetPage<NewvsUIsGamesRuns>();
  return run && run->Round() == round && NewGamesManagers::Instance().isFinish &&
         NewGamesStatesManagers::Instance().CurrentState() == NewGamesStatesEnums::Run;
}

void NewvsUIsGamesResurrections::OnTick() {
  if (!NewGamesManagers::Instance().isRevice || curCountdown <= 0) return;
  const float frame = engine::Time::DeltaTime();
  // curCountdown is the share of the countdown left: a frame of 0.03 s takes off 0.03 / 6 = 0.005.
  // After 2 s about 0.67 is left and the decline button unlocks. Ticks stop counting at 0, so
  // CloseDelay must stay below CountdownTime or the button might never unlock.
  curCountdown -= frame / reviceCountdown;
  curTime += frame;
  if (curTime >= CloseDelay) W::SetInteractable(refuseBtn.Get(), true);
}

void NewvsUIsGamesResurrections::OnRevive(int price) {
  if (!ForCurrentLoss()) return;
  // With too few diamonds the shop opens and nothing is charged; the offer is not closed here.
  if (NewGamesDatas::GameToken < price) {
    NewvsUIsManagers::Instance().ShowPage<NewvsUIsGameShops>();
    return;
  }
  NewvPlatsformUtils::Instance().OnTDEvent("使用" + std::to_string(price) + "钻石复活");
  // SetCurToken is given the balance from before the charge: with 400 diamonds and a price of 150,
  // 250 is stored and 400 is passed on.
  const int oldToken = NewGamesDatas::GameToken;
  NewGamesDatas::GameToken -= price;
  Prefs::Instance().SaveData(Prefs::PlayerToken, NewGamesDatas::GameToken);
  if (const auto* run = NewvsUIsManagers::Instance().GetPage<NewvsUIsGamesRuns>()) {
    NewGamesStatisticsRecorder::Spent(*run, price);
  }
  NewGamesManagers::Instance().SetCurToken(oldToken);
  ReviveCallback();
}

void NewvsUIsGamesResurrections::ReviveCallback() {
  // Checked again because this method is public and can be called without OnRevive.
  if (!ForCurrentLoss()) return;
  NewvsUIsManagers& pages = NewvsUIsManagers::Instance();
  pages.ClosePage<NewvsUIsGamesResurrections>();
  RoundRecorder::Add(RoundRecord::Kind::Revive);
  Prefs& prefs = Prefs::Instance();
  prefs.SaveData(Prefs::HaveGame, 1);
  NewGamesManagers& game = NewGamesManagers::Instance();
  game.ReviveCount -= 1;
  prefs.SaveData(Prefs::PlayerRevive, game.ReviveCount);
  // From here ForCurrentLoss is false, so a second call cannot use up another revive for the same
  // loss.
  game.isFinish = false;
  if (NewvsUIsGamesRuns* run = pages.GetPage<NewvsUIsGamesRuns>()) run->SupplyCardFull();
  game.isDrag = true;
}

void NewvsUIsGamesResurrections::OnRefuse() {
  // Asked before the close, so nothing the closing changes can alter the answer. An outdated offer
  // just closes, without recording a decline or entering Over.
  const bool current = ForCurrentLoss();
  NewvsUIsManagers::Instance().ClosePage<NewvsUIsGamesResurrections>();
  if (!current) return;
  RoundRecorder::Add(RoundRecord::Kind::Decline);
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Over);
}
