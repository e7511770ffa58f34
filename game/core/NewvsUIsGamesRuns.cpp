/*
 * Runs the play page: it resumes or starts a round, refreshes the counters each tick, handles
 * buttons and tools, and closes a lost round. Delayed steps of the round are stored in
 * pendingSteps under their due time, so that either their timer or animation runs them, or Settle
 * runs them early, but not both. Leaving the page or rebuilding the board settles those steps
 * first and then advances boardGeneration. Input is governed by flags on the shared game manager:
 * isDrag, isFinish, isHammer and isRainbow.
 */
#include "game/core/NewvsUIsGamesRuns.h"

#include <algorithm>
#include <any>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/NewCardController.h"
#include "game/core/NewDiamondsController.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/NewvUIsAttentionsPulses.h"
#include "game/screens/NewvUIsGamesLeveslUps.h"
#include "game/screens/NewvUIsGamesMasks.h"
#include "game/screens/NewvUIsGamesPauses.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/screens/NewvsUIsGamesResurrections.h"
#include "game/screens/NewvsUIsGamesTipss.h"
#include "game/ui/GameAudio.h"
#include "game/ui/NewvPlatsformUtils.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "game/ui/NewvsUIsManagers.h"

using engine::GameObject;
using Prefs = NewGamesPlayersPrefsManagers;
using Statics = NewGamesStaticsDatas;

namespace {

NewGamesManagers& Game() { return NewGamesManagers::Instance(); }

// Steps one settle may run before it gives up: far more than any chain of merges takes.
constexpr int MaxSettledSteps = 100000;

// The tools as the mask's hint names them.
constexpr const char* HammerName = "hammer";
constexpr const char* RainbowName = "rainbow";

// An empty handle is skipped, so a missing label costs only its display.
void SetNumber(const engine::Handle<engine::Text>& text, int value) {
  if (engine::Text* t = text.Get()) t->SetText(std::to_string(value));
}

}  // namespace

NewvsUIsGamesRuns::NewvsUIsGamesRuns()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, NewvsUIsPagesColliders::None),
      boards(*this),
      hands(*this) {}

template <typename T>
T* NewvsUIsGamesRuns::Widget(const char* path) const {
  // Yields null when the page, the path or the component is missing; users of the resulting handle
  // then skip that widget.
  GameObject* root = pageObject.Get();
  GameObject* found = root ? root->Find(path) : nullptr;
  return found ? found->GetComponent<T>() : nullptr;
}

engine::RectTransform* NewvsUIsGamesRuns::MergeFrame() const {
  GameObject* frame = mergeFrame.Get();
  return frame ? frame->rectTransform() : nullptr;
}

// Needs a live pageObject, because the direct Find calls on the root rely on it.
void NewvsUIsGamesRuns::OnCreate() {
  GameObject* root = pageObject.Get();
  curLevelText = Widget<engine::Text>("Anchors_Up/Level/Text_LevelNow");
  nextLevelText = Widget<engine::Text>("Anchors_Up/Level/Text_LevelNext");
  levelBar = Widget<engine::Image>("Anchors_Up/Level/Image_ProgressBar");
  maxScoreText = Widget<engine::Text>("Anchors_Up/Text_MaxScore");
  curScoreText = Widget<engine::Text>("Anchors_Up/Text_Score");
  tokenText = Widget<engine::Text>("Anchors_UpRight/Diamond/Text_Num");
  tokenGroup = Widget<engine::CanvasGroup>("Anchors_UpRight/Diamond");
  pauseBtn = Widget<engine::Button>("Anchors_Up/Button_Pause");
  deleteBtn = Widget<engine::Button>("Anchors_Center/Button_Delect");
  fillBtn = Widget<engine::Button>("Anchors_Right/Button_FillUp");
  tokenBtn = Widget<engine::Button>("Anchors_UpRight/Diamond/Button_Buy");
  hammerBtn = Widget<engine::Button>("Anchors_Right/Button_Hammer");
  hammerAni = Widget<NewvUIsAttentionsPulses>("Anchors_Right/Button_Hammer/Button_Image");
  rainbowBtn = Widget<engine::Button>("Anchors_Right/Button_Rainbow");
  rainbowAni = Widget<NewvUIsAttentionsPulses>("Anchors_Right/Button_Rainbow/Button_Image");
  diamondIcon = root->Find("Anchors_UpRight/Diamond/Static_Image_Diamond");
  mergeFrame = root->Find("Anchors_Center/MergeFrame");
  cardFrame = root->Find("Anchors_Center/CardFrame");
  mergeEffectFrame = root->Find("Anchors_Center/MergeEffectFrame");
  // Must follow the lookups above: a button whose handle is still empty gets no listener.
  BindButtons();
  // The price labels use the same constants that OnTool tests and Spend charges, so the shown and
  // the paid price agree.
  if (auto* price = Widget<engine::Text>("Anchors_Right/Button_Hammer/Button_Image/Text_DiamondNum")) {
    price->SetText(std::to_string(Statics::HammerPrice));
  }
  if (auto* price = Widget<engine::Text>("Anchors_Right/Button_Rainbow/Button_Image/Text_DiamondNum")) {
    price->SetText(std::to_string(Statics::RainbowPrice));
  }
}

void NewvsUIsGamesRuns::BindButtons() {
  auto bind = [this](const engine::Handle<engine::Button>& button, Action action) {
    if (engine::Button* b = button.Get()) {
      // The listener holds the page weakly, so it neither keeps the page alive nor acts after its
      // destruction; `action` carries a raw `this` and may run only once the lock succeeds. The
      // page must already be owned by a shared_ptr here, or the weak pointer stays empty and
      // clicks do nothing.
      b->OnClick().AddListener("NewvsUIsGamesRuns", [weak = weak_from_this(), action = std::move(action)] {
        if (weak.lock()) action();
      });
    }
  };
  bind(pauseBtn, [this] { OnPause(); });
  bind(tokenBtn, [this] { OnBuy(); });
  bind(fillBtn, [this] { OnFill(); });
  // The armed flag goes by reference, so OnTool flips the game's own flag and not a copy.
  bind(hammerBtn, [this] { OnTool(Game().isHammer, Statics::HammerPrice, hammerBtn.Get(), HammerName); });
  bind(rainbowBtn, [this] { OnTool(Game().isRainbow, Statics::RainbowPrice, rainbowBtn.Get(), RainbowName); });
}

void NewvsUIsGamesRuns::OnEnter() {
  NewGamesManagers& game = Game();
  SetNumber(maxScoreText, NewGamesDatas::MaxGameScore);
  SetNumber(curScoreText, game.curScore);
  SetNumber(tokenText, NewGamesDatas::GameToken);
  // The score counter starts from this game's score, not from where the previous game's counter stopped.
  game.updateScore = static_cast<float>(game.curScore);
  // Ends a run-up left from before, which OnTick would otherwise carry on with.
  game.isUpdateScore = false;
  if (engine::Button* b = deleteBtn.Get()) b->gameObject().SetActive(false);
  SetLevelInfo();
  SetMergeAndCardInfo();
}

void NewvsUIsGamesRuns::OnTick() {
  UpdateScore();
  UpdateLevel();
  UpdateToken();
  NewvsUIsGameShops::FadeCounterBeneath(tokenGroup.Get());
  ShowFillState();
}

// Pending steps finish before the base class hides the page.
void NewvsUIsGamesRuns::Hide() {
  Suspend();
  NewParentUIPage::Hide();
}

// A rebuild has already stopped every timer and may have swapped the save document: the round keeps what
// was stored at its last rest, and nothing of it runs or writes any more.
void NewvsUIsGamesRuns::OnRelease() {
  // Unlike Suspend, this drops the pending steps without running them.
  ++boardGeneration;
  pendingSteps.clear();
  namedSteps.clear();
}

// False during a settle as well, so steps pulled forward still finish their data but neither open
// the level-up page nor end the game.
bool NewvsUIsGamesRuns::InRound() const {
  return !settling && isActive() && NewGamesStatesManagers::Instance().CurrentState() == NewGamesStatesEnums::Run;
}

// The generation advances only after the settle, so the steps it runs still belong to the board
// being left.
void NewvsUIsGamesRuns::Suspend() {
  Settle();
  ++boardGeneration;
}

void NewvsUIsGamesRuns::SetMergeAndCardInfo() {
  // Must precede the clearing: pending steps may still work on the old cells and cards.
  Suspend();
  NewGamesManagers& game = Game();
  game.ClearMergeItems();
  game.ClearCards();
  // The marker, the board and the hand are tried in this order, and the first failure skips the
  // rest and leads to a new round.
  const bool resumed = Prefs::Instance().GetIntData(Prefs::HaveGame) == 1 && boards.CreateMergeItemsBaseInfo() &&
                       hands.CreateCardsBaseInfo();
  if (!resumed) {
    // A restore that failed halfway may have left cells or cards behind, hence the second
    // clearing.
    game.ClearMergeItems();
    game.ClearCards();
    // Seeded before the first cell or card is created, so that any draw made for them belongs to
    // the new round.
    game.StartRoundStream(RoundRandom::NewSeed());
    if (game.isCourse) {
      boards.CreateCourseMergeItems();
      hands.CreateCourseCards();
    } else {
      boards.CreateInitMergeItems();
      for (int i = 0; i < Statics::CardCount; ++i) hands.CreateCard();
    }
    // The marker and the round are saved together, so a stored marker of 1 comes with a round to
    // resume.
    Prefs::Instance().SaveTogether([&game] {
      Prefs::Instance().SaveData(Prefs::HaveGame, 1);
      game.SaveRound();
    });
  }
  // Reads the hand size, so it has to follow the restoring or dealing of the cards.
  SetToolAttention();
  boards.MergeItemsDrop();
}

// --- delays ---

NewvsUIsGamesRuns::StepKey NewvsUIsGamesRuns::Schedule(float seconds, const std::function<void(Action)>& start,
                                                       Action then) {
  // In a settle the clock is the due time of the step being run, not real time. A step due at 5.0
  // that schedules another 0.1 seconds later files it at 5.1, which keeps the order the steps
  // would have had on their timers.
  const double now = settling ? settleClock : engine::Time::TimeSinceStart();
  // The running number separates steps due at the same moment and puts the one scheduled first in
  // front.
  const StepKey key{now + seconds, ++stepOrder};
  pendingSteps.emplace(key, std::move(then));
  // The step is stored before `start` is called, so a `start` that reports completion at once
  // still finds it. A settle starts no timer or animation, because its own loop runs the step.
  if (!settling) start(Guard([this, key] { RunStep(key); }));
  return key;
}

// A step runs once: from its timer or animation, or from a settle that came first.
void NewvsUIsGamesRuns::RunStep(StepKey key) {
  const auto found = pendingSteps.find(key);
  // A missing key means that a settle, a newer timer of the same name or a release got there
  // first; the late callback then does nothing.
  if (found == pendingSteps.end()) return;
  const Action step = std::move(found->second);
  // Removed before it runs, because the step may schedule others or trigger a settle and must not
  // be found a second time.
  pendingSteps.erase(found);
  step();
}

void NewvsUIsGamesRuns::Settle() {
  settling = true;
  // A step may add new ones while it runs, so the front entry is read afresh on each pass until
  // none is left.
  for (int ran = 0; !pendingSteps.empty(); ++ran) {
    // Stops a chain of steps that keeps scheduling itself, which would otherwise hang the game
    // here.
    if (ran == MaxSettledSteps) {
      engine::Log::Error("The move being left did not come to rest; its remaining steps are dropped");
      pendingSteps.clear();
      break;
    }
    // Copied, because RunStep erases the entry that holds the key.
    const StepKey next = pendingSteps.begin()->first;
    settleClock = next.first;
    RunStep(next);
  }
  // The names still point at keys that have run or been dropped.
  namedSteps.clear();
  settling = false;
}

void NewvsUIsGamesRuns::AfterNamed(const std::string& name, float seconds, Action action) {
  GameObject* owner = pageObject.Get();
  // Without a page object there is nothing to own the timer, and the action is dropped, not run.
  if (!owner) return;
  // A newer timer of the name replaces the older one, and so does its step.
  if (const auto older = namedSteps.find(name); older != namedSteps.end()) pendingSteps.erase(older->second);
  // `name` can be captured by reference because Schedule calls `start`, if at all, before it
  // returns.
  namedSteps[name] = Schedule(
      seconds,
      [&name, owner, seconds](const Action& done) {
        NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(name, owner)->StartTimerForSecond(seconds, done);
      },
      std::move(action));
}

// Steps scheduled here have no name, so several can wait side by side without replacing one
// another. A null owner drops the action.
void NewvsUIsGamesRuns::After(GameObject* owner, float seconds, Action action) {
  if (!owner) return;
  Schedule(
      seconds,
      [owner, seconds](const Action& done) {
        NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(owner)->StartTimerForSecond(seconds, done);
      },
      std::move(action));
}

// For steps that end with an animation: `start` receives the callback to call when it is done.
// `seconds` does not delay anything in live play; it only places the step in the order of a
// settle.
void NewvsUIsGamesRuns::Await(float seconds, const std::function<void(Action)>& start, Action then) {
  Schedule(seconds, start, std::move(then));
}

// --- score, level and diamond counters ---

void NewvsUIsGamesRuns::SetLevelInfo() {
  SetNumber(curLevelText, NewGamesDatas::Level);
  SetNumber(nextLevelText, NewGamesDatas::Level + 1);
  if (engine::Image* bar = levelBar.Get()) bar->SetFillAmount(NewGamesManagers::LevelProgress());
  // Stops a run-up still under way, which would overwrite the fill just set.
  isUpdateLevel = false;
}

float NewvsUIsGamesRuns::LevelBarFill() const {
  const engine::Image* bar = levelBar.Get();
  return bar ? bar->FillAmount() : 0;
}

void NewvsUIsGamesRuns::SetUpdataLevel(float _targetValue) {
  engine::Image* bar = levelBar.Get();
  if (!bar) return;
  curValue = bar->FillAmount();
  // Progress beyond 1 is drawn as a full bar.
  const float target = std::min(_targetValue, 1.0f);
  // A target at or below the current fill is written directly, since the run-up only moves upward.
  if (curValue >= target) {
    bar->SetFillAmount(target);
    return;
  }
  targetValue = target;
  // The speed depends on the distance, so each run-up takes UpdateLevelTimes seconds: from 0.2 to
  // 0.7 it is 0.5 / UpdateLevelTimes per second.
  increaseValue = (target - curValue) / UpdateLevelTimes;
  isUpdateLevel = true;
}

void NewvsUIsGamesRuns::UpdateLevel() {
  if (!isUpdateLevel) return;
  if (curValue >= targetValue) {
    isUpdateLevel = false;
    return;
  }
  // The cap makes the value land exactly on the target, so the test above ends the run-up on the
  // next tick, even after a long frame.
  curValue = std::min(targetValue, curValue + increaseValue * engine::Time::DeltaTime());
  if (engine::Image* bar = levelBar.Get()) bar->SetFillAmount(curValue);
}

void NewvsUIsGamesRuns::UpdateScore() {
  if (Game().isUpdateScore) SetNumber(curScoreText, Game().UpdateScoreCounter());
}

void NewvsUIsGamesRuns::UpdateToken() {
  if (Game().isUpdateToken) SetNumber(tokenText, Game().UpdateTokenCounter());
}

void NewvsUIsGamesRuns::AddMergeScore(int score) {
  NewGamesManagers& game = Game();
  game.SetCurScore(game.curScore + score);
  const NewGamesManagers::ExpGain gain = game.AddExp(score);
  SetUpdataLevel(gain.progress);
  if (!gain.levelUp) return;
  // Waits as long as the bar's run-up, so the bar fills before the labels move on to the new
  // level. Because the timer is named, a second level-up within that time replaces the first and
  // only one page opens.
  AfterNamed("UpdateLevelTime", UpdateLevelTimes, [this] {
    SetLevelInfo();
    // The labels are updated in a settle too; the page and its sound need a round in play.
    if (!InRound()) return;
    NewvsUIsManagers::Instance().ShowPage<NewvUIsGamesLeveslUps>();
    GameAudio::Play("Game_Level");
  });
}

// --- buttons ---

void NewvsUIsGamesRuns::OnPause() {
  if (!Game().isCourse) NewvsUIsManagers::Instance().ShowPage<NewvUIsGamesPauses>();
}

void NewvsUIsGamesRuns::OnBuy() { NewvsUIsManagers::Instance().ShowPage<NewvsUIsGameShops>(); }

void NewvsUIsGamesRuns::OnFill() {
  const NewGamesManagers& game = Game();
  // isDrag is false while a tool is armed, which blocks filling then. A FillCount of 0 still
  // passes; only a negative one is refused.
  if (game.isCourse || !game.isDrag || game.FillCount < 0) return;
  if (static_cast<int>(game.NewCardControllers.size()) >= Statics::CardCount) {
    NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesTipss>(std::string(Statics::FillTips));
    return;
  }
  SupplyCardFull();
}

void NewvsUIsGamesRuns::ShowFillState() {
  if (engine::Button* b = fillBtn.Get()) {
    // Uses the same limit as OnFill, so the button looks disabled exactly when the hand is too
    // full for a press to supply cards.
    b->SetLooksDisabled(static_cast<int>(Game().NewCardControllers.size()) >= Statics::CardCount);
  }
}

void NewvsUIsGamesRuns::SupplyCardFull() { hands.SupplyCardFull(); }

void NewvsUIsGamesRuns::SetToolAttention() {
  // Two cards or fewer count as low. OnTick does not poll this, so it has to be called again after
  // the hand changes.
  const bool low = Game().NewCardControllers.size() < 3;
  for (const auto& pulse : {hammerAni, rainbowAni}) {
    if (NewvUIsAttentionsPulses* p = pulse.Get()) p->SetPlaying(low);
  }
}

// --- tools ---

// The second press disarms whatever the balance is now: the price only matters for arming.
void NewvsUIsGamesRuns::OnTool(bool& armed, int price, engine::Button* toolButton, const char* name) {
  NewGamesManagers& game = Game();
  if (game.isFinish) return;
  if (armed) {
    Disarm(armed, toolButton);
    game.isDrag = true;
    return;
  }
  if (!game.isDrag) return;  // the board is moving, or the other tool is armed
  // A balance equal to the price is enough. Below it the shop opens and nothing is armed.
  if (NewGamesDatas::GameToken < price) {
    NewvsUIsManagers::Instance().ShowPage<NewvsUIsGameShops>();
    return;
  }
  // Arming trades isDrag for the tool's flag, which is what keeps the other tool from being armed
  // too. Nothing is charged yet: Spend takes the price once a cell is picked.
  armed = true;
  game.isDrag = false;
  // The tool and its cancel go as page data: the mask's hint names the tool.
  const std::any shown = NewvUIsGamesMasks::ArmedTool{name, Guard([this] { CancelTool(); })};
  NewvsUIsManagers::Instance().ShowPage<NewvUIsGamesMasks>(shown);
  // The button and the board stay in use while the mask is shown: one cancels the tool, the other
  // takes the pick.
  if (toolButton) Lift(&toolButton->gameObject());
  Lift(mergeFrame.Get());
}

// OnTool receives a flag that is already set and so takes its disarming branch. With no tool
// armed, a late cancel does nothing.
void NewvsUIsGamesRuns::CancelTool() {
  NewGamesManagers& game = Game();
  if (game.isHammer) {
    OnTool(game.isHammer, Statics::HammerPrice, hammerBtn.Get(), HammerName);
  } else if (game.isRainbow) {
    OnTool(game.isRainbow, Statics::RainbowPrice, rainbowBtn.Get(), RainbowName);
  }
}

// isDrag is left to the caller: a cancel sets it back to true, while Spend keeps it false because
// the tool is about to change the board.
void NewvsUIsGamesRuns::Disarm(bool& armed, engine::Button* toolButton) {
  armed = false;
  NewvsUIsManagers::Instance().ClosePage<NewvUIsGamesMasks>();
  if (toolButton) Unlift(&toolButton->gameObject());
  Unlift(mergeFrame.Get());
}

void NewvsUIsGamesRuns::Lift(GameObject* object) {
  // An object that already has a canvas is left alone, so lifting twice adds nothing.
  if (!object || object->GetComponent<engine::Canvas>()) return;
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(2);
  object->AddComponent<engine::GraphicRaycaster>();
}

void NewvsUIsGamesRuns::Unlift(GameObject* object) {
  if (!object) return;
  // The components go in the reverse order of Lift, and at once, so that a Lift right afterwards
  // finds no canvas and builds a new one.
  if (auto* raycaster = object->GetComponent<engine::GraphicRaycaster>()) object->RemoveComponentImmediate(raycaster);
  if (auto* canvas = object->GetComponent<engine::Canvas>()) object->RemoveComponentImmediate(canvas);
}

void NewvsUIsGamesRuns::Spend(const char* analyticsEvent, int price, bool& armed, engine::Button* toolButton) {
  NewvPlatsformUtils::Instance().OnTDEvent(analyticsEvent);
  const int old = NewGamesDatas::GameToken;
  NewGamesDatas::GameToken -= price;
  Prefs::Instance().SaveData(Prefs::PlayerToken, NewGamesDatas::GameToken);
  // The counter is handed the balance from before the purchase: with 50 and a price of 20, 30 is
  // already stored while the counter starts from 50.
  Game().SetCurToken(old);
  Game().isDrag = false;
  Disarm(armed, toolButton);
}

void NewvsUIsGamesRuns::MergeClick(const Cell& _merge) {
  NewGamesManagers& game = Game();
  if (game.isFinish || !_merge) return;
  if (game.isHammer) {
    // Spend clears the armed flag before the tool acts, so a second click on the board matches
    // neither branch and is not charged.
    Spend("使用锤子道具", Statics::HammerPrice, game.isHammer, hammerBtn.Get());
    UseHammer(_merge);
  } else if (game.isRainbow) {
    Spend("使用彩虹道具", Statics::RainbowPrice, game.isRainbow, rainbowBtn.Get());
    UseRainbow(_merge);
  }
}

void NewvsUIsGamesRuns::UseHammer(const Cell& cell) {
  GameObject* hammer = NewGamesPoolsManagers::CreateHammer(mergeEffectFrame.Get());
  if (hammer) {
    hammer->transform().SetLocalScale(engine::Vec3::One());
    if (engine::Button* b = hammerBtn.Get()) hammer->transform().SetPosition(b->transform().Position());
    engine::Tweens::Move(hammer->transform(), cell->Position(), HammerMoveTime);
    // The hammer's flight runs on a plain timer outside pendingSteps because it changes nothing in
    // the round. A settle leaves it to finish by itself.
    NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(hammer)->StartTimerForSecond(
        HammerAniTime, [handle = engine::Handle<GameObject>(hammer)] {
          // The handle is empty if the hammer was destroyed while the timer ran.
          GameObject* h = handle.Get();
          if (!h) return;
          engine::Vec3 away = h->transform().LocalPosition();
          away.x = HammerAwayX;
          engine::Tweens::LocalMove(h->transform(), away, HammerMoveTime)->OnComplete([handle] {
            NewGamesPoolsManagers::RecoverHammer(handle.Get());
          });
        });
  }
  // Stands outside the test above: the tool is paid for, so the cell is eliminated even when the
  // pool gives no hammer.
  After(cell->CtrlObject(), HammerMergeTime, [this, cell] {
    GameAudio::Play("Game_Hammer");
    NewGamesEntitysManagers::Instance().CreateEliminate(mergeEffectFrame.Get(), cell->Position());
    boards.EliminateMerge(cell);
  });
}

void NewvsUIsGamesRuns::UseRainbow(const Cell& cell) {
  if (GameObject* rainbow = NewGamesPoolsManagers::CreateRainbow(mergeEffectFrame.Get())) {
    rainbow->transform().SetLocalScale(engine::Vec3::One());
    if (GameObject* root = pageObject.Get()) rainbow->transform().SetPosition(root->transform().Position());
    NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(rainbow)->StartTimerForSecond(
        RainbowTime, [handle = engine::Handle<GameObject>(rainbow)] { NewGamesPoolsManagers::RecoverRainbow(handle.Get()); });
  }
  // The number is read when the step runs, not at the click. Like the hammer's hit, this does not
  // depend on the visual effect.
  After(cell->CtrlObject(), RainbowEliminateTime, [this, cell] {
    GameAudio::Play("Game_Rainbow");
    EliminateMergesBaseNumber(cell->Number);
  });
}

void NewvsUIsGamesRuns::EliminateMergesBaseNumber(int _number) {
  // Matches are collected first, because erasing from a column while walking it would invalidate
  // the iterators.
  std::vector<Cell> removed;
  for (const auto& column : Game().NewvMergesItemControllerss) {
    for (auto cell = column.rbegin(); cell != column.rend(); ++cell) {
      if ((*cell)->Number == _number) removed.push_back(*cell);
    }
  }
  for (const Cell& cell : removed) {
    // Pays out a diamond while the cell still has its place, from which the flight starts.
    DetectionDiamond(cell);
    for (auto& column : Game().NewvMergesItemControllerss) std::erase(column, cell);
    NewGamesEntitysManagers::Instance().CreateEliminate(mergeEffectFrame.Get(), cell->Position());
    // The cell has left the columns already but is recycled only after its animation. Due at 0
    // seconds, it is recycled in a settle before the drop scheduled below.
    Await(0, [cell](const Action& done) { cell->RunAnimation("Eliminate", done); }, [cell] { cell->MergeRecovery(); });
  }
  // One drop serves all removed cells, and it is scheduled even when none matched.
  AfterNamed("EliminateMerges", EliminateTime, [this] { boards.SurplusMergeItemsDrop(); });
}

// --- board diamonds ---

void NewvsUIsGamesRuns::DetectionDiamond(const Cell& _merge) {
  if (!_merge || !_merge->isDiamond) return;
  NewGamesManagers& game = Game();
  // Clearing the mark first means that a second call for the same cell pays nothing.
  _merge->SetDiamond(false);
  // The count towards the next diamond starts over here, ahead of the save below, so the stored
  // round no longer holds the paid diamond.
  game.isHaveDiamond = false;
  game.mergeStep = 0;
  game.diamondNeedStep = game.DrawDiamondNeedStep();
  // Paid now, before the flight, in memory and on disk alike, and in one write with the marker and the count:
  // a round resumed after a kill neither pays the diamond again nor loses it, a spend during the flight cannot
  // lose it and a grant cannot double it. Only the counter waits for the flight; the round waits for its rest.
  NewGamesDatas::GameToken += 1;
  game.rewardDiamond += 1;
  Prefs& prefs = Prefs::Instance();
  prefs.SaveTogether([&game, &prefs] {
    prefs.SaveData(Prefs::PlayerToken, NewGamesDatas::GameToken);
    prefs.SaveData(Prefs::RewardDiamond, game.rewardDiamond);
    game.SaveDiamondMerge();
  });
  FlyDiamond(_merge);
}

void NewvsUIsGamesRuns::FlyDiamond(const Cell& cell) {
  // A move settled at once has no flight: the diamond arrives with it.
  auto diamond = settling ? nullptr : NewGamesEntitysManagers::Instance().CreateDiamond(mergeEffectFrame.Get(), cell->Position());
  // The counter runs up by the diamond that has landed.
  auto arrive = [diamond] {
    // The balance is read on landing: if it is 8 by then, the counter starts from 7. A purchase
    // made during the flight is thereby included.
    Game().SetCurToken(NewGamesDatas::GameToken - 1);
    if (diamond) NewGamesEntitysManagers::Instance().RecoveryEntity(diamond);
  };
  GameObject* icon = diamondIcon.Get();
  // With nothing to fly or nowhere to fly to, the counter still has to be updated, so the arrival
  // happens at once.
  if (!diamond || !icon) {
    arrive();
    return;
  }
  diamond->RunAnimation("Appear", [diamond, icon = engine::Handle<GameObject>(icon), arrive] {
    engine::Transform* pose = diamond->CtrlTransform();
    // The pose and the icon may be gone by the time the appearance ends, so both are tested again.
    // `arrive` must run on this path too, as it also hands the diamond back.
    if (!pose || !icon) {
      arrive();
      return;
    }
    engine::Tweens::Move(*pose, icon->transform().Position(), DiamondMoveTime)->OnComplete(arrive);
  });
}

// --- end of a game ---

void NewvsUIsGamesRuns::RecordBests() {
  NewGamesManagers& game = Game();
  NewvPlatsformUtils& platform = NewvPlatsformUtils::Instance();
  // Equalling the best is no record and causes neither a write nor an upload.
  if (game.curScore > NewGamesDatas::MaxGameScore) {
    Prefs::Instance().SaveData(Prefs::PlayerScore, game.curScore);
    platform.OnUploadGameCenter(Statics::ScoreGameCenter, game.curScore);
    // Set for a score record only; a new highest number leaves it as it was.
    game.isRecordStored = true;
  }
  if (game.curMaxNumber > NewGamesDatas::MaxNumber) {
    Prefs::Instance().SaveData(Prefs::PlayerMaxNumber, game.curMaxNumber);
    platform.OnUploadGameCenter(Statics::NumberGameCenter, game.curMaxNumber);
  }
}

void NewvsUIsGamesRuns::OpenRevive() {
  if (!InRound()) {
    engine::Log::Warning("A loss of a round that is no longer shown is ignored");
    return;
  }
  NewGamesManagers& game = Game();
  GameAudio::Play("Game_Failure");
  // From here on OnTool and MergeClick ignore input.
  game.isFinish = true;
  RecordBests();
  // With the marker at 0, the next entry deals a new round and does not resume the lost one.
  Prefs::Instance().SaveData(Prefs::HaveGame, 0);
  if (game.ReviveCount <= 0 || game.NewGamesTypes != NewGamesTypes::Normal) {
    NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Over);
  } else {
    NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesResurrections>();
  }
}
